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

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "telvaro-data-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temp directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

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

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("fixture: cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("fixture: cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), {});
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

bool RunningAsRoot() {
    return geteuid() == 0;
}

}  // namespace telvaro::data::testing
