#pragma once
// Opening a database file so that SQLite can never write to it.

#include <string>

struct sqlite3;

namespace telvaro::data::detail {

// Opens `path` read-only with SQLite's normal locking (a rollback-journal
// database gets nothing beside it; a write-ahead-log database may get its
// -shm and -wal side files, which SQLite needs to read it), makes the
// connection refuse writes, reads the schema so that a file that is not a
// database fails here, and checks that the university figures hold
// fractions. A directory, named pipe or device is refused without opening it.
// Throws DatabaseError.
sqlite3* OpenReadOnly(const std::string& path);

}  // namespace telvaro::data::detail
