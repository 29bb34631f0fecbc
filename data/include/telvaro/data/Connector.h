#pragma once
// The one connector of the program: opens the university database, reports
// whether it is open and hands its connection to whoever runs a query.
//
// The program opens the data with OpenUniversityData and asks for the
// connection with GetCurrentConnection: the class's first part. Its second
// part, ConnectToDataBase (2 or 0), GetSessionStatus, FillText, SetupTest,
// RollBackTransaction and the `place` query, is the connector's public
// shape, kept as it was designed; nothing in the program calls it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/data/Database.h"
#include "telvaro/model/Records.h"

namespace telvaro::data {

// Where the multi-line text of FillText goes; the screens adapt a text box.
class TextSink {
  public:
    virtual ~TextSink() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
};

// What OpenUniversityData did.
struct DataOpening {
    std::string DatabasePath;           // the file opened, or the one that could not be
    std::vector<std::string> Searched;  // where the lookup looked, in order; empty when named
    // Why the database is not open; empty when it is. When the lookup found no
    // database, it names every place searched.
    std::optional<std::string> Failure;
    bool SettingsRefused = false;  // the Failure is the settings file's (a directory, a pipe)

    bool Opened() const { return !Failure; }
};

class DataConnector {
  public:
    DataConnector();
    ~DataConnector();  // closes an open connection
    DataConnector(const DataConnector&) = delete;
    DataConnector& operator=(const DataConnector&) = delete;

    // What the program calls.

    // The program's one way to open its data: the database at `databasePath`,
    // or the one SetDatabasePath named, or the one the lookup of DataFiles.h
    // finds; the settings are read beside the file actually opened, and a
    // settings file that is no file (a directory, a pipe) refuses the open.
    // Throws only std::bad_alloc, for a shortage of memory.
    DataOpening OpenUniversityData(const std::optional<std::string>& databasePath = {});
    std::shared_ptr<Connection> GetCurrentConnection() const;  // empty before any connect
    model::Flag GetConnectStatus() const;                      // -1 connected, 0 not

    // What the last open did, by either way in (never shown here), and the
    // file it tried; the results screen names them when the query cannot run.
    const DataOpening& LastOpening() const;
    const std::string& DatabasePath() const;

    // Tests point the connector at a fixture; the program uses the lookup of
    // DataFiles.h.
    void SetDatabasePath(std::string path);

    // The connector's designed surface, kept as it was designed; nothing in
    // the program calls it.

    const std::string& UserName() const;
    void SetUserName(std::string name);
    const std::shared_ptr<Command>& SQLTest() const;
    void SetSQLTest(std::shared_ptr<Command> command);  // SetupTest prepares this one
    model::Int16 GetSessionStatus() const;              // always 1
    void CloseConnection();                             // harmless when not connected
    // 2 when the database opened, 0 otherwise. Only the user name is used.
    model::Int16 ConnectToDataBase(const std::string& user, const std::string& password,
                                   const std::string& server);
    void FillText(TextSink& sink, const std::string& query);
    void RollBackTransaction();
    void SetupTest();

  private:
    void OnConnectComplete(long status);  // the connection's open finished
    // Opens the file; on failure, throws DatabaseError with the cause.
    void OpenFile(const std::string& path, const std::string& user);

    std::string userName_;
    std::shared_ptr<Command> sqlTest_;
    std::shared_ptr<Connection> connection_;
    bool isConnected_ = false;
    std::string openError_;  // what the connection said of its last failed open
    DataOpening lastOpening_;
    std::string databasePath_;  // set by SetDatabasePath; empty: the lookup decides
};

}  // namespace telvaro::data
