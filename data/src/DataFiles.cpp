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
#include "telvaro/text/AsciiText.h"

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

// The site-wide directories: the absolute entries of XDG_DATA_DIRS, in
// order. Only an unset or empty variable gives the default; one whose entries
// are all relative names no directory.
std::vector<fs::path> SystemDataDirectories() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list =
        value == nullptr || *value == '\0' ? "/usr/local/share:/usr/share" : value;
    std::vector<fs::path> directories;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const fs::path entry(list.substr(start, end - start));
        if (entry.is_absolute()) directories.push_back(entry);
        start = end + 1;
    }
    return directories;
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

// A settings file holds a few lines; a large one is some other file.
constexpr off_t kMaxSettingsBytes = 64 << 10;

// The settings file's text. A missing or unreadable file is no fault (the
// values stay empty); anything but a regular file, or a file too large to be
// one, is refused without waiting on it, and `problem` says so.
bool ReadSettingsText(const std::string& path, std::istringstream& text, std::string& problem) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    std::optional<std::string> reason;
    if (fstat(fd, &info) != 0) {
        reason = std::string("cannot be looked at: ") + std::strerror(errno);
    } else if (!(reason = detail::NotAFileReason(info.st_mode)) &&
               info.st_size > kMaxSettingsBytes) {
        reason = "it is larger than " + std::to_string(kMaxSettingsBytes >> 10) +
                 " KiB, too large for a settings file";
    }
    if (reason) {
        close(fd);
        problem = "the settings file " + path + " was not read: " + *reason;
        return false;
    }
    std::string bytes;
    char buffer[4096];
    // A file that grows while it is read is cut at the limit.
    while (bytes.size() < static_cast<std::size_t>(kMaxSettingsBytes)) {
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

std::vector<std::string> DataDirectories() {
    std::vector<std::string> directories;
    if (auto user = UserDataDirectory()) directories.push_back((*user / "telvaro").string());
    for (const fs::path& system : SystemDataDirectories()) {
        directories.push_back((system / "telvaro").string());
    }
    if (auto installed = InstalledDataDirectory()) directories.push_back(installed->string());
    return directories;
}

std::vector<std::string> DataFileCandidates(const std::string& name) {
    std::vector<std::string> candidates;
    for (const std::string& directory : DataDirectories()) {
        candidates.push_back((fs::path(directory) / name).string());
    }
    return candidates;
}

std::string FindDataFile(const std::string& name) {
    const std::vector<std::string> candidates = DataFileCandidates(name);
    if (candidates.empty()) return name;
    for (const std::string& candidate : candidates) {
        // Whatever stands under the name is taken, a directory or a pipe
        // too: the open then refuses it with a message, rather than another
        // directory's database being used without a word.
        std::error_code error;
        if (fs::exists(candidate, error)) return candidate;
    }
    // Without /proc the installation is unknown; the last directory looked
    // in is then the one to name.
    return candidates.back();
}

std::string SettingsPath() {
    return SettingsPathBeside(UniversityDatabasePath());
}

std::string SettingsPathBeside(const std::string& databasePath) {
    return (fs::path(databasePath).parent_path() / "telvaro.ini").string();
}

namespace {

// An INI file: "[section]" lines, "key=value" lines, ';' or '#' comments.
// Section and key names match without regard to case, blanks around names
// and values are dropped, and a later key overrides an earlier one. Gives
// each key of the section, lowered, with its value; false with `problem`
// when the file was refused.
template <class Take>
bool ReadSection(const std::string& path, const std::string& wanted, std::string& problem,
                 Take take) {
    std::istringstream file;
    if (!ReadSettingsText(path, file, problem)) return false;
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
        if (section != wanted || equals == std::string::npos) continue;
        take(Lower(Trim(content.substr(0, equals))), Trim(content.substr(equals + 1)));
    }
    return true;
}

}  // namespace

ConnectSettings ReadConnectSettings(const std::string& path) {
    ConnectSettings settings;
    ReadSection(path, "database", settings.Problem, [&](const std::string& key, std::string value) {
        if (key == "username") {
            settings.UserName = std::move(value);
        } else if (key == "password") {
            settings.Password = std::move(value);
        }
    });
    return settings;
}

DisplaySettings ReadDisplaySettings(const std::string& path) {
    DisplaySettings settings;
    ReadSection(path, "display", settings.Problem, [&](const std::string& key, std::string value) {
        if (key != "high_contrast") return;
        const std::string word = Lower(value);
        if (word == "true" || word == "yes" || word == "on" || word == "1") {
            settings.HighContrast = true;
        } else if (word == "false" || word == "no" || word == "off" || word == "0") {
            settings.HighContrast = false;
        } else {
            settings.UnknownValue = value;
        }
    });
    return settings;
}

}  // namespace telvaro::data
