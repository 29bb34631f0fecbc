#include "eval/report/ReportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace telvaro::eval::report {
namespace {

std::string Cause() {
    return std::strerror(errno);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool IsSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

void PrepareReportDirectory(const std::string& directory, bool force) {
    if (::mkdir(directory.c_str(), 0777) == 0) return;
    if (errno != EEXIST) {
        throw ReportFailure("cannot make the report directory " + directory + ": " + Cause());
    }
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw ReportFailure("cannot make the report directory " + directory +
                            ": something else of that name is there");
    }
    if (!force) {
        throw ReportDirectoryExists(
            "the report directory " + directory +
            " exists already: choose another, or add --force to write into it");
    }
}

void WriteFileWhole(const std::string& directory, const std::string& name,
                    std::string_view content) {
    const std::string path = directory + "/" + name;
    std::string temporary = directory + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw ReportFailure("cannot write " + path + ": " + Cause());
    const bool written = WriteAll(fd, content) && ::fchmod(fd, 0644) == 0;
    const std::string writeCause = written ? std::string() : Cause();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const std::string cause = written ? Cause() : writeCause;
        ::unlink(temporary.c_str());
        throw ReportFailure("cannot write " + path + ": " + cause);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string cause = Cause();
        ::unlink(temporary.c_str());
        throw ReportFailure("cannot write " + path + ": " + cause);
    }
}

void WriteReportIndex(const std::string& directory, const std::vector<IndexEntry>& entries) {
    WriteFileWhole(directory, "index.html", IndexPage(entries));
}

std::string PageFileName(std::string_view firstColumn, std::string_view unit, std::int64_t number) {
    constexpr std::size_t kMostBytes = 48;
    std::string safe;
    for (const char c : firstColumn) {
        if (safe.size() >= kMostBytes) break;
        if (IsSafe(c)) {
            if (safe.empty() && c == '.') continue;
            safe += c;
        } else if (!safe.empty() && safe.back() != '_') {
            safe += '_';
        }
    }
    while (!safe.empty() && safe.back() == '_') safe.pop_back();
    const std::string numbered = std::string(unit) + "-" + std::to_string(number);
    return (safe.empty() ? numbered : safe + "-" + numbered) + ".html";
}

}  // namespace telvaro::eval::report
