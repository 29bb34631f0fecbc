#pragma once
// Small databases and files made fresh by each test in a directory of its own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/SqliteScript.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::data::test {

using fixtures::ReadFile;
using fixtures::RunningAsRoot;
using fixtures::WriteFile;

// The bundled schema (data/universities/schema.sql).
std::string UniversitySchema();

// A database with the bundled schema and these rows of universitydatabase,
// each the SQL of a VALUES tuple, e.g. "('A', 3, 4, 700, 650, 0.3, 100)".
void MakeUniversityDatabase(const std::filesystem::path& path,
                            const std::vector<std::string>& rows);

}  // namespace telvaro::data::test
