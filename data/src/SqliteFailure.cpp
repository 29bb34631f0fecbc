#include "SqliteFailure.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace telvaro::data::detail {
namespace {

bool IsBeingChanged(int extended) {
    // A read-only connection can neither roll back a hot journal nor
    // recover a write-ahead log a writer left behind.
    return (extended & 0xFF) == SQLITE_BUSY || extended == SQLITE_READONLY_ROLLBACK ||
           extended == SQLITE_READONLY_RECOVERY;
}

}  // namespace

std::string FailureMessage(sqlite3* db, int code) {
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    if (IsBeingChanged(extended) || IsBeingChanged(code)) return kBeingChangedMessage;
    // "unable to open database file" alone does not say whether the file is
    // missing or not readable.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int primary = extended & 0xFF;
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemError != 0) {
        message += " (" + std::string(std::strerror(systemError)) + ")";
    }
    return message;
}

}  // namespace telvaro::data::detail
