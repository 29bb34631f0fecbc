#include "ReadOnlyFile.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "telvaro/data/Database.h"
#include "telvaro/data/FileUri.h"

namespace telvaro::data::detail {
namespace {

void CloseQuietly(sqlite3* db) {
    sqlite3_close_v2(db);
}

// SQLite's message, and for a file it could not open or read the system's
// reason too: "unable to open database file" alone does not say whether the
// file is missing, a directory or not readable.
[[noreturn]] void Fail(sqlite3* db, int code) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int primary = code & 0xFF;
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemError != 0) {
        message += " (" + std::string(std::strerror(systemError)) + ")";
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
    // SQLite would open a directory and then fail with "disk I/O error".
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        throw DatabaseError(std::string(sqlite3_errstr(SQLITE_CANTOPEN)) + " (" +
                            std::strerror(EISDIR) + ")");
    }
    const std::string uri = FileUri(path) + "?mode=ro&immutable=1";
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time (the user-interface
    // thread), so SQLite need not lock it on every call.
    const int rc = sqlite3_open_v2(
        uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
    // Belt and braces over the read-only open: refuse any write statement,
    // and keep sorting and temporary tables in memory so no temp file appears.
    Execute(db, "PRAGMA query_only = 1; PRAGMA temp_store = MEMORY;");
    RequireDatabase(db);
    return db;
}

}  // namespace telvaro::data::detail
