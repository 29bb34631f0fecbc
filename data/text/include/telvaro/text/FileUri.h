#pragma once
// Naming a file to SQLite as a URI, so that URI options can be added safely.

#include <string>

namespace telvaro::text {

// The SQLite URI (without a query part) that names exactly `path`: every byte
// outside the plain path characters is percent-encoded, so '?', '#' and '%'
// in a user's path stay part of the file name instead of starting options.
std::string FileUri(const std::string& path);

}  // namespace telvaro::text
