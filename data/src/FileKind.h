#pragma once
// Telling a plain file from a directory, a named pipe or a device before
// reading it: opening a named pipe waits until someone writes into it, so a
// pipe named as the database or the settings would hang the program.

#include <sys/types.h>

#include <optional>
#include <string>

namespace telvaro::data::detail {

// "it is a named pipe (FIFO), not a file" and the like for anything but a
// regular file; nullopt for a regular file.
std::optional<std::string> NotAFileReason(mode_t mode);

// The same for the file `path` names (links followed), looked at without
// opening it. nullopt too when it cannot be looked at (missing, no
// permission): the open that follows reports that in its own words.
std::optional<std::string> NotAFileReason(const std::string& path);

}  // namespace telvaro::data::detail
