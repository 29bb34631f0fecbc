#pragma once
// Opening a database file so that SQLite can never write to it or beside it.

#include <string>

struct sqlite3;

namespace telvaro::data::detail {

// Opens `path` read-only and immutable (no journal, no -wal/-shm, no lock
// file), makes the connection refuse writes, and reads the schema so that a
// file that is not a database fails here. Throws DatabaseError with SQLite's
// message.
sqlite3* OpenReadOnly(const std::string& path);

}  // namespace telvaro::data::detail
