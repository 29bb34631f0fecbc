/*
 * Owns a uniquely named directory that is created on construction and removed with its contents on
 * destruction.
 */
#include "telvaro/fixtures/TemporaryDirectory.h"

#include <stdlib.h>

#include <stdexcept>
#include <utility>

namespace telvaro::fixtures {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "telvaro-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("fixture: cannot make a temporary directory");
    path_ = pattern;
}

// Leaves the source with an empty path, which tells its destructor to do nothing; otherwise both
// objects would remove the directory.
TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    // A test may have taken permissions away to make a file unreadable.
    std::error_code ignored;
    // The top directory comes first, since it must be accessible before its entries can be listed.
    // Errors are collected and dropped because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

}  // namespace telvaro::fixtures
