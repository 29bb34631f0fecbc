#pragma once
// A large university table with the bundled one's shape and ranges, for
// measuring the query where the row count matters.

#include <string>

namespace telvaro::bench {

inline constexpr int kGeneratedRows = 100000;

// Writes the table to `path` unless a complete one is there already (the
// same seed always gives the same rows). Throws std::runtime_error on failure.
void EnsureGeneratedDatabase(const std::string& path);

}  // namespace telvaro::bench
