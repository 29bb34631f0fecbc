/*
 * Builds a test database by joining the schema file's SQL and one INSERT per row into a single
 * script.
 */
#include "Fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "telvaro/fixtures/SqliteScript.h"

namespace telvaro::data::test {

namespace fs = std::filesystem;

std::string UniversitySchema() {
    return ReadFile(TELVARO_SCHEMA_FILE);
}

void MakeUniversityDatabase(const fs::path& path, const std::vector<std::string>& rows) {
    std::string sql = UniversitySchema();
    // Without a column list, each tuple must give a value for every schema column, in order.
    for (const std::string& row : rows) sql += "INSERT INTO universitydatabase VALUES " + row + ";";
    fixtures::WriteSqliteDatabase(path, sql);
}

}  // namespace telvaro::data::test
