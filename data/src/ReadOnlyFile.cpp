#include "ReadOnlyFile.h"

#include <sqlite3.h>

#include <string>

#include "FileKind.h"
#include "SqliteFailure.h"
#include "UniversityColumns.h"
#include "telvaro/data/Database.h"
#include "telvaro/text/FileUri.h"

namespace telvaro::data::detail {
namespace {

// How long a query waits for another program's write to end before it
// fails with the being-changed message.
constexpr int kBusyTimeoutMilliseconds = 2000;

void CloseQuietly(sqlite3* db) {
    sqlite3_close_v2(db);
}

[[noreturn]] void Fail(sqlite3* db, int code) {
    std::string message;
    try {
        message = FailureMessage(db, code);
    } catch (...) {
        CloseQuietly(db);
        throw;
    }
    CloseQuietly(db);
    throw DatabaseError(message);
}

void Execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
}

// Reading the schema is the first real read of the file: a file that is not
// a database fails here rather than at the first query. SQLite takes an empty
// file for an empty database; we never write, so an empty file can never
// become one and is refused the same way.
void RequireDatabase(sqlite3* db) {
    Execute(db, "SELECT count(*) FROM sqlite_master");
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &statement, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
    rc = sqlite3_step(statement);
    const bool empty = rc == SQLITE_ROW && sqlite3_column_int64(statement, 0) == 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) Fail(db, rc);
    if (empty) {
        CloseQuietly(db);
        throw DatabaseError(sqlite3_errstr(SQLITE_NOTADB));
    }
}

}  // namespace

sqlite3* OpenReadOnly(const std::string& path) {
    // SQLite would wait on a named pipe until someone writes into it, and
    // open a directory only to fail later with "disk I/O error".
    if (const auto reason = NotAFileReason(path)) {
        throw DatabaseError(std::string(sqlite3_errstr(SQLITE_CANTOPEN)) + ": " + *reason);
    }
    // Read-only with SQLite's usual locking: each query sees the data
    // committed when it starts, and waits a little for a writer to finish.
    const std::string uri = text::FileUri(path) + "?mode=ro";
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (the user-interface
    // thread), so SQLite need not lock it on every call.
    const int rc = sqlite3_open_v2(
        uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    // Belt and braces over the read-only open: refuse any write statement,
    // and keep sorting and temporary tables in memory so no temp file appears.
    Execute(db, "PRAGMA query_only = 1; PRAGMA temp_store = MEMORY;");
    RequireDatabase(db);
    try {
        RequireRealFigures(db);
    } catch (...) {  // a DatabaseError, or a shortage of memory inside SQLite
        CloseQuietly(db);
        throw;
    }
    return db;
}

}  // namespace telvaro::data::detail
