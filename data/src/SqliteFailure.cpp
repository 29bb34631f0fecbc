#include "SqliteFailure.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <new>
#include <string>

namespace telvaro::data::detail {
namespace {

bool IsBeingChanged(int extended) {
    return (extended & 0xFF) == SQLITE_BUSY;
}

// A hot journal or a write-ahead log beside the file: a read-only connection
// may neither roll it back nor recover it. While another program holds a
// lock it is that program's change in progress; with none, a writer died
// mid-change and trying again never helps.
bool IsLeftUnfinished(int extended) {
    return extended == SQLITE_READONLY_ROLLBACK || extended == SQLITE_READONLY_RECOVERY;
}

// The file's header says WAL: its read and write versions (bytes 18 and 19)
// are both 2.
bool IsInWalMode(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[20] = {};
    if (!file.read(header, sizeof header)) return false;
    return header[18] == 2 && header[19] == 2;
}

// Whether another process holds one of SQLite's locks on the file: its
// lock bytes lie at 1 GiB (pending, reserved, then the shared range).
// Only asked once the open has failed: closing the descriptor again drops
// this process's own locks on the file.
bool IsLockedByAnother(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    lock.l_len = 512;
    const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

std::string FileOf(sqlite3* db) {
    const char* name = db != nullptr ? sqlite3_db_filename(db, "main") : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace

std::string FailureMessage(sqlite3* db, int code, std::string* namedFile) {
    const int extended = db != nullptr ? sqlite3_extended_errcode(db) : code;
    if ((extended & 0xFF) == SQLITE_NOMEM || (code & 0xFF) == SQLITE_NOMEM) throw std::bad_alloc();
    const std::string file = FileOf(db);
    const std::string shown = file.empty() ? "Uni.dat" : file;
    if (namedFile != nullptr) namedFile->clear();
    if ((IsLeftUnfinished(extended) || IsLeftUnfinished(code)) &&
        !(!file.empty() && IsLockedByAnother(file))) {
        if (namedFile != nullptr) *namedFile = shown;
        return "a change to it was left unfinished by a program that "
               "stopped halfway; roll it back by opening the file once with a program that can "
               "write it, for example: sqlite3 " +
               shown + " 'PRAGMA integrity_check'";
    }
    if (IsBeingChanged(extended) || IsBeingChanged(code) || IsLeftUnfinished(extended) ||
        IsLeftUnfinished(code))
        return kBeingChangedMessage;
    // Even a reader of a WAL database writes its shared-memory file beside it.
    const int primaryCode = extended & 0xFF;
    if ((primaryCode == SQLITE_READONLY || primaryCode == SQLITE_CANTOPEN) && !file.empty() &&
        IsInWalMode(file)) {
        if (namedFile != nullptr) *namedFile = shown;
        return "it is in WAL mode, which needs its folder to be writable; "
               "rebuild it with telvaro-makedb, which never writes WAL, or switch it with: "
               "sqlite3 " +
               shown + " 'PRAGMA journal_mode=DELETE'";
    }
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
