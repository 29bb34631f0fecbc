#include "telvaro/fixtures/Files.h"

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

bool RunningAsRoot() {
    return geteuid() == 0;
}

}  // namespace telvaro::fixtures
