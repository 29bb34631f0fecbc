/*
 * Turns the type bits of a file mode into a phrase that callers can put into a message; the path
 * overload fetches the mode with stat and hands it to the mode overload.
 */
#include "FileKind.h"

#include <sys/stat.h>

namespace telvaro::data::detail {

std::optional<std::string> NotAFileReason(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    // Stays as it is when none of the tests below match.
    const char* kind = "a special file";
    if (S_ISDIR(mode)) {
        kind = "a directory";
    } else if (S_ISFIFO(mode)) {
        kind = "a named pipe (FIFO)";
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        kind = "a device";
    } else if (S_ISSOCK(mode)) {
        kind = "a socket";
    }
    return std::string("it is ") + kind + ", not a file";
}

std::optional<std::string> NotAFileReason(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return NotAFileReason(info.st_mode);
}

}  // namespace telvaro::data::detail
