#pragma once
// Small databases and files made fresh by each test in a directory of its own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::data::testing {

using fixtures::ReadFile;
using fixtures::RunningAsRoot;
using fixtures::WriteFile;
using TempDir = fixtures::TemporaryDirectory;

// Creates a SQLite file at `path` and runs `sql` in it.
void MakeDatabase(const std::filesystem::path& path, const std::string& sql);

// The bundled schema (data/universities/schema.sql).
std::string UniversitySchema();

// A database with the bundled schema and these rows of universitydatabase,
// each the SQL of a VALUES tuple, e.g. "('A', 3, 4, 700, 650, 0.3, 100)".
void MakeUniversityDatabase(const std::filesystem::path& path,
                            const std::vector<std::string>& rows);

// A file's bytes and modification time, and every name in its directory.
struct FileState {
    std::string Bytes;
    long long ModifiedNanoseconds = 0;
    std::vector<std::string> DirectoryEntries;
    bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::filesystem::path& path);

}  // namespace telvaro::data::testing
