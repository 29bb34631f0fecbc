/*
 * Turns SQL text into rows through SQLite's prepare, bind, step and finalize calls. RunStatement
 * and StreamStatement both start in PrepareOne, which insists on exactly one statement, then step
 * until SQLITE_DONE and convert cells with ColumnValue. The first also binds parameters and keeps
 * the rows; the second passes them on and keeps none. A StatementPtr owns the prepared statement,
 * so it is finalized on every way out, exceptions included.
 */
#include "Statement.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <variant>

#include "SqliteFailure.h"

namespace telvaro::data::detail {
namespace {

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Call this before any other SQLite call on the connection, finalizing included, since it reads
// the connection's latest error. When memory ran out, FailureMessage throws std::bad_alloc and no
// DatabaseError is built.
[[noreturn]] void FailWithMessageOf(sqlite3* db) {
    std::string namedFile;
    const std::string message = FailureMessage(db, sqlite3_extended_errcode(db), &namedFile);
    throw DatabaseError(message, namedFile, message);
}

// Returns null without an error when the text holds only blanks or comments; both callers test for
// that. `tail` is set to the first byte after the compiled statement.
StatementPtr Prepare(sqlite3* db, const char* begin, const char* end, const char** tail) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, begin, static_cast<int>(end - begin), &raw, tail);
    StatementPtr statement(raw);
    if (rc != SQLITE_OK) FailWithMessageOf(db);
    return statement;
}

// A second statement after the first would be silently dropped by SQLite;
// refuse it instead. Blanks and comments after the statement are fine.
void RequireNothingAfter(sqlite3* db, const char* tail, const char* end) {
    if (tail == nullptr || tail == end) return;
    const char* ignored = nullptr;
    // "SELECT 1; -- done" leaves a comment that compiles to null and passes, while "SELECT 1;
    // SELECT 2" leaves a real statement and throws. A tail that does not compile throws from
    // Prepare with SQLite's message.
    if (Prepare(db, tail, end, &ignored) != nullptr) {
        throw DatabaseError("the command text holds more than one SQL statement");
    }
}

void Bind(sqlite3* db, sqlite3_stmt* statement, std::span<const Parameter> parameters) {
    // This is the highest parameter number, not the number of places used: "a = ?1 OR b = ?1"
    // expects one value.
    const int expected = sqlite3_bind_parameter_count(statement);
    if (static_cast<std::size_t>(expected) != parameters.size()) {
        throw DatabaseError("the command text expects " + std::to_string(expected) +
                            " parameter(s) but " + std::to_string(parameters.size()) +
                            " were given");
    }
    for (int i = 0; i < expected; ++i) {
        const Value& data = parameters[static_cast<std::size_t>(i)].Data;
        // SQLite numbers parameters from 1, the span from 0.
        const int position = i + 1;
        int rc = SQLITE_OK;
        if (const auto* whole = std::get_if<std::int64_t>(&data)) {
            rc = sqlite3_bind_int64(statement, position, *whole);
        } else if (const auto* real = std::get_if<double>(&data)) {
            rc = sqlite3_bind_double(statement, position, *real);
        } else if (const auto* text = std::get_if<std::string>(&data)) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // the caller's string staying alive.
            rc = sqlite3_bind_text64(statement, position, text->data(), text->size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            rc = sqlite3_bind_null(statement, position);
        }
        if (rc != SQLITE_OK) FailWithMessageOf(db);
    }
}

// The type is that of the cell in this row, not the column's declared one, so a column may yield
// different alternatives from row to row. Text and blobs both become std::string and cannot be
// told apart afterwards.
Value ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return std::int64_t{sqlite3_column_int64(statement, column)};
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, column);
        case SQLITE_TEXT: {
            const auto* text = sqlite3_column_text(statement, column);
            // Asked after sqlite3_column_text, because that call may convert the value to UTF-8
            // and so change its length.
            const int bytes = sqlite3_column_bytes(statement, column);
            return std::string(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(bytes));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
            const int bytes = sqlite3_column_bytes(statement, column);
            // SQLite gives a null pointer for a blob of zero length; it becomes an empty string,
            // not the monostate that stands for NULL.
            return data == nullptr ? std::string()
                                   : std::string(data, static_cast<std::size_t>(bytes));
        }
        default:
            return std::monostate{};
    }
}

}  // namespace

sqlite3* OpenHandleOf(const std::shared_ptr<Connection>& connection) {
    if (!connection) throw DatabaseError("no database connection was given");
    if (!connection->IsOpen()) {
        std::string message = "the database connection is not open";
        if (!connection->DataSource().empty()) message += " (" + connection->DataSource() + ")";
        throw DatabaseError(message);
    }
    return connection->Handle();
}

namespace {

StatementPtr PrepareOne(sqlite3* db, const std::string& text) {
    // Prepare casts the length to int for SQLite, so longer text must be stopped here.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw DatabaseError("the command text is too long");
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    const char* tail = nullptr;
    StatementPtr statement = Prepare(db, begin, end, &tail);
    if (!statement) throw DatabaseError("the command text holds no SQL statement");
    RequireNothingAfter(db, tail, end);
    return statement;
}

}  // namespace

std::int64_t StreamStatement(sqlite3* db, const std::string& text,
                             const std::function<void(std::span<const Value>)>& each) {
    StatementPtr statement = PrepareOne(db, text);
    const int columnCount = sqlite3_column_count(statement.get());
    // One buffer is refilled for each row, so a callback must copy any values it wants to keep
    // after it returns.
    std::vector<Value> row(static_cast<std::size_t>(columnCount));
    std::int64_t count = 0;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FailWithMessageOf(db);
        ++count;
        // Without a callback the rows are still stepped through and counted, but no cell is
        // converted.
        if (!each) continue;
        for (int column = 0; column < columnCount; ++column) {
            row[static_cast<std::size_t>(column)] = ColumnValue(statement.get(), column);
        }
        each(row);
    }
    return count;
}

Rows RunStatement(sqlite3* db, const std::string& text, std::span<const Parameter> parameters) {
    StatementPtr statement = PrepareOne(db, text);
    Bind(db, statement.get(), parameters);

    Rows result;
    const int columnCount = sqlite3_column_count(statement.get());
    result.columns.reserve(static_cast<std::size_t>(columnCount));
    for (int column = 0; column < columnCount; ++column) {
        const char* name = sqlite3_column_name(statement.get(), column);
        if (name == nullptr) throw std::bad_alloc();  // SQLite could not allocate it
        result.columns.emplace_back(name);
    }
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) FailWithMessageOf(db);
        // Checked before the new row is stored: 2147483647 rows fit and the next one throws.
        // Recordset::RecordCount relies on this limit when it narrows the size to 32 bits.
        if (result.rows.size() >= static_cast<std::size_t>(INT32_MAX)) {
            throw DatabaseError("the query returns more rows than a record set can count");
        }
        std::vector<Value>& row = result.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int column = 0; column < columnCount; ++column) {
            row.push_back(ColumnValue(statement.get(), column));
        }
    }
    return result;
}

}  // namespace telvaro::data::detail
