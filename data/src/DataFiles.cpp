#include "telvaro/data/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileKind.h"
#include "telvaro/data/AsciiText.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> AbsoluteFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    // The XDG rules say a relative path in these variables is invalid and is
    // to be ignored.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> UserDataDirectory() {
    if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *xdg;
    if (auto home = AbsoluteFromEnvironment("HOME")) return *home / ".local" / "share";
    return std::nullopt;
}

std::optional<fs::path> InstalledDataDirectory() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return std::nullopt;
    return executable.parent_path().parent_path() / "share" / "telvaro";
}

std::string Trim(const std::string& text) {
    return text::Trim(text, text::IsAsciiBlank);
}

using text::Lower;

// The settings file's text. A missing or unreadable file is no fault (the
// values stay empty); anything but a regular file is refused without
// waiting on it, and `problem` says so.
bool ReadSettingsText(const std::string& path, std::istringstream& text, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    std::optional<std::string> reason;
    if (fstat(fd, &info) != 0) {
        reason = std::string("cannot be looked at: ") + std::strerror(errno);
    } else {
        reason = detail::NotAFileReason(info.st_mode);
    }
    if (reason) {
        close(fd);
        problem = "the settings file " + path + " was not read: " + *reason;
        return false;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    text.str(std::move(bytes));
    return true;
}

}  // namespace

std::string FindDataFile(const std::string& name) {
    std::vector<fs::path> candidates;
    if (auto user = UserDataDirectory()) candidates.push_back(*user / "telvaro" / name);
    if (auto installed = InstalledDataDirectory()) candidates.push_back(*installed / name);
    if (candidates.empty()) return name;
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate.string();
    }
    return candidates.back().string();
}

// An INI file: "[section]" lines, "key=value" lines, ';' or '#' comments.
// Section and key names match without regard to case, blanks around names
// and values are dropped, and a later key overrides an earlier one.
ConnectSettings ReadConnectSettings(const std::string& path) {
    ConnectSettings settings;
    std::istringstream file;
    if (!ReadSettingsText(path, file, settings.Problem)) return settings;
    std::string section;
    std::string line;
    while (std::getline(file, line)) {
        const std::string content = Trim(line);
        if (content.empty() || content.front() == ';' || content.front() == '#') continue;
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            section = close == std::string::npos ? std::string()
                                                 : Lower(Trim(content.substr(1, close - 1)));
            continue;
        }
        const std::size_t equals = content.find('=');
        if (section != "database" || equals == std::string::npos) continue;
        const std::string key = Lower(Trim(content.substr(0, equals)));
        std::string value = Trim(content.substr(equals + 1));
        if (key == "username") {
            settings.UserName = std::move(value);
        } else if (key == "password") {
            settings.Password = std::move(value);
        }
    }
    return settings;
}

}  // namespace telvaro::data
