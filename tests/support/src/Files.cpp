/*
 * File helpers for the tests: whole-file reading and writing that throws on failure, and a
 * snapshot of a path with its surroundings. Comparing snapshots taken before and after an action
 * shows whether it touched the file or left anything beside it.
 */
#include "telvaro/fixtures/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace telvaro::fixtures {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    if (!file) throw std::runtime_error("fixture: cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("fixture: cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Root can read files regardless of their permission bits, so a test that takes read permission
// away cannot count on a failure then.
bool RunningAsRoot() {
    return geteuid() == 0;
}

FileSnapshot Snapshot(const std::filesystem::path& path) {
    FileSnapshot snapshot;
    struct stat info {};
    // lstat describes a symbolic link itself, not its target. A missing path leaves Exists at its
    // default.
    if (lstat(path.c_str(), &info) == 0) {
        snapshot.Exists = true;
        snapshot.IsDirectory = S_ISDIR(info.st_mode);
        snapshot.ModifiedNanoseconds =
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec;
        // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
        snapshot.Permissions = info.st_mode & 07777;
    }
    if (snapshot.Exists && S_ISREG(info.st_mode)) {
        // Read as the owner would; the permissions are part of the snapshot.
        std::ifstream file(path, std::ios::binary);
        snapshot.Bytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    // With an error code, a parent directory that cannot be listed yields no neighbours instead of
    // an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        std::error_code sizeError;
        // Directories are recorded as -1, and so is a file whose size cannot be read, since
        // file_size then returns the all-ones value.
        const auto size =
            entry.is_directory() ? -1LL : static_cast<long long>(entry.file_size(sizeError));
        snapshot.Neighbours[entry.path().filename().string()] = size;
    }
    return snapshot;
}

}  // namespace telvaro::fixtures
