#include "Fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "telvaro/fixtures/SqliteScript.h"

namespace telvaro::data::testing {

namespace fs = std::filesystem;

void MakeDatabase(const fs::path& path, const std::string& sql) {
    fixtures::WriteSqliteDatabase(path, sql);
}

std::string UniversitySchema() {
    return ReadFile(TELVARO_SCHEMA_FILE);
}

void MakeUniversityDatabase(const fs::path& path, const std::vector<std::string>& rows) {
    std::string sql = UniversitySchema();
    for (const std::string& row : rows) sql += "INSERT INTO universitydatabase VALUES " + row + ";";
    MakeDatabase(path, sql);
}

FileState StateOf(const fs::path& path) {
    FileState state;
    state.Bytes = ReadFile(path);
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        state.ModifiedNanoseconds =
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
    }
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        state.DirectoryEntries.push_back(entry.path().filename().string());
    }
    std::sort(state.DirectoryEntries.begin(), state.DirectoryEntries.end());
    return state;
}

}  // namespace telvaro::data::testing
