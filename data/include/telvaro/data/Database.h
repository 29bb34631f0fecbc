#pragma once
// A small database layer over SQLite: a connection, a record set held wholly
// in memory (so its row count is exact as soon as it is open), and a prepared
// command with parameters. It offers just what the connector, the matching
// query and the results grid use. Every failure is thrown as DatabaseError
// carrying SQLite's own message.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "telvaro/failure/Failure.h"

struct sqlite3;

namespace telvaro::data {

class DatabaseError : public failure::Failure {
  public:
    using Failure::Failure;
};

// Values as the layer's callers know them.
inline constexpr int adUseServer = 2;
inline constexpr int adUseClient = 3;
inline constexpr long adStatusOK = 1;
inline constexpr long adStatusErrorsOccurred = 2;
inline constexpr int adOpenUnspecified = -1;
inline constexpr int adOpenForwardOnly = 0;
inline constexpr int adLockUnspecified = -1;
inline constexpr int adLockReadOnly = 1;
inline constexpr long adOptionUnspecified = -1;
inline constexpr long adCmdText = 1;
inline constexpr int adVarChar = 200;
inline constexpr int adParamInput = 1;

// A field's value: null, an integer, a real or a text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

bool IsNull(const Value& value);
// The value as text, as the record set delivers it: null is "", integers in
// decimal, reals in the shortest form that reads back the same, text as is.
std::string ValueText(const Value& value);

// What the completion callback gets when an open failed (null on success).
struct ErrorInfo {
    std::string Description;
};

class Connection {
  public:
    using ConnectCompleteHandler =
        std::function<void(const ErrorInfo* error, long status, Connection& connection)>;

    Connection();
    ~Connection();  // closes an open connection
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void SetCursorLocation(int location);
    int CursorLocation() const;

    // Called when an open completes, successfully or not, before Open returns.
    void SetConnectCompleteHandler(ConnectCompleteHandler handler);

    // connectionString: "Provider=...;Data Source=<path>;". The file is opened
    // read-only and nothing is ever written beside it. Synchronous. A failure
    // is told one way: to the handler (status adStatusErrorsOccurred, the
    // error's description) when one is set, else by a DatabaseError.
    void Open(const std::string& connectionString, const std::string& userId,
              const std::string& password, long options);
    void Close();  // harmless when not open
    bool IsOpen() const;

    // The file named by the last Open's connection string ("" before any).
    const std::string& DataSource() const;

    sqlite3* Handle() const;  // for the layer's own record sets and commands

  private:
    sqlite3* db_ = nullptr;
    int cursorLocation_ = adUseServer;
    std::string dataSource_;
    ConnectCompleteHandler onConnectComplete_;
};

// Every query on `connection` from its start to its end reads one committed
// state of the file, however another program writes it meanwhile: the first
// query takes SQLite's read lock (or WAL snapshot) and it is held until the
// end, so a writer's commit waits for it. Keep it short and never across a
// wait for input. Throws DatabaseError when the connection is missing or
// closed, or the transaction cannot start.
class ReadTransaction {
  public:
    explicit ReadTransaction(const std::shared_ptr<Connection>& connection);
    ~ReadTransaction();  // ends the transaction
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // How many times another connection has changed the file, as this one
    // saw it when the transaction's reading began: equal numbers, equal data.
    std::int64_t DataVersion() const;

  private:
    std::shared_ptr<Connection> connection_;
};

// Runs the SQL text `source` on `connection` and hands each row to `each`
// as SQLite reads it, keeping none, so a query over any number of rows
// takes the memory of one: the number of rows. With an empty `each` it only
// counts them. Throws DatabaseError as Recordset::Open does.
std::int64_t ForEachRow(const std::string& source, const std::shared_ptr<Connection>& connection,
                        const std::function<void(std::span<const Value>)>& each);

// Pulls the path out of "...;Data Source=<path>;": everything after the key
// (matched without regard to case, at the start or after a ';') up to the
// string's final ';', so a path that itself holds ';' survives. Data Source is
// therefore the last key of the string. Throws DatabaseError when the string
// names no data source or an empty one.
std::string DataSourceOf(const std::string& connectionString);

class Recordset {
  public:
    Recordset() = default;

    // Runs the SQL text `source` on `activeConnection` and keeps every row.
    // Throws DatabaseError when the connection is missing or closed, or when
    // SQLite refuses the text (bad SQL, missing table or column).
    void Open(const std::string& source, const std::shared_ptr<Connection>& activeConnection,
              int cursorType, int lockType, long options);
    void Close();
    bool IsOpen() const;

    bool EndOfSet() const;  // past the last row (or no rows)
    void MoveNext();
    void MoveFirst();

    // The current row's value of a column. Names match without regard to case,
    // as SQL names do ("reputation" finds the alias "Reputation"); when two
    // columns share a name the first wins. Throws DatabaseError for an unknown
    // name, a closed set or when the set is at its end.
    const Value& Field(const std::string& name) const;

    // Exact number of rows, known as soon as Open returns; throws DatabaseError
    // on a closed set.
    std::int32_t RecordCount() const;

    const std::vector<std::string>& ColumnNames() const;
    // Where a column stands among ColumnNames(), matched as Field matches it.
    std::optional<std::size_t> ColumnIndex(std::string_view name) const;
    const std::vector<std::vector<Value>>& Rows() const;

  private:
    friend class Command;  // a command's Execute hands its rows over here
    void Load(std::vector<std::string> columns, std::vector<std::vector<Value>> rows);

    bool open_ = false;
    std::size_t position_ = 0;
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
};

struct Parameter {
    std::string Name;
    int Type = adVarChar;
    int Direction = adParamInput;
    int Size = 0;
    Value Data;  // null until set
};

class Command {
  public:
    void SetActiveConnection(std::shared_ptr<Connection> connection);
    const std::shared_ptr<Connection>& ActiveConnection() const;
    void SetCommandType(long type);
    long CommandType() const;
    void SetCommandText(std::string text);
    const std::string& CommandText() const;

    static Parameter CreateParameter(std::string name, int type, int direction, int size);
    std::vector<Parameter>& Parameters();
    void DeleteParameter(std::size_t index);  // throws DatabaseError when there is none
    void AppendParameter(Parameter parameter);

    // Runs the command text with the parameters bound in order (values are
    // bound, never spliced into the text) and returns the rows. The number of
    // parameters must match the text's placeholders; Size is kept for callers
    // and a value is bound whole.
    Recordset Execute();

  private:
    std::shared_ptr<Connection> connection_;
    long commandType_ = adCmdText;
    std::string commandText_;
    std::vector<Parameter> parameters_;
};

}  // namespace telvaro::data
