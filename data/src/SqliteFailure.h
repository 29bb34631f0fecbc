#pragma once
// The words the layer throws for a failure SQLite reported.

#include <string>

struct sqlite3;

namespace telvaro::data::detail {

// What the user sees while another program writes the database: a writer
// holds it past the busy timeout, or it left a half-done change (a hot
// journal) that only a writer may undo. Never other rows than the committed
// ones.
inline constexpr const char* kBeingChangedMessage =
    "the university database is being changed by another program; try again";

// The message for a failure with result `code` on `db` (null when the open
// itself got no handle): the being-changed message for a busy or half-changed
// database, else SQLite's own words, with the system's reason added for a
// file SQLite could not open or read. `namedFile`, when given, is set to the
// file the message names, or emptied when it names none. A shortage of
// memory has no message: it is thrown as std::bad_alloc, as a failed
// allocation of ours is.
std::string FailureMessage(sqlite3* db, int code, std::string* namedFile = nullptr);

}  // namespace telvaro::data::detail
