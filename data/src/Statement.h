#pragma once
// Runs one SQL statement on an open connection and keeps every row, for the
// record set and the command alike.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "telvaro/data/Database.h"

namespace telvaro::data::detail {

struct Rows {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

// The connection's handle; throws DatabaseError when there is no connection
// or it is not open.
sqlite3* OpenHandleOf(const std::shared_ptr<Connection>& connection);

// Prepares `text` (exactly one statement), binds `parameters` in order and
// reads all rows. Throws DatabaseError with SQLite's message.
Rows RunStatement(sqlite3* db, const std::string& text, std::span<const Parameter> parameters);

// Runs `text` (exactly one statement, no parameters) and hands each row to
// `each` as it is read (none when `each` is empty), keeping none: the
// number of rows. Throws DatabaseError with SQLite's message.
std::int64_t StreamStatement(sqlite3* db, const std::string& text,
                             const std::function<void(std::span<const Value>)>& each);

}  // namespace telvaro::data::detail
