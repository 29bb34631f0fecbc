/*
 * Reads the input through plain system calls, and closes only a descriptor it opened itself, so
 * standard input stays open.
 */
#include "makedb/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace telvaro::makedb {

InputFile::InputFile(const std::string& path) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) throw ReadError(std::strerror(errno));
        owned_ = true;
    }
    struct stat info {};
    // Opening a directory read-only succeeds, so it is refused here. The destructor does not run
    // when a constructor throws, hence the close.
    if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        if (owned_) close(fd_);
        fd_ = -1;
        throw ReadError(std::strerror(EISDIR));
    }
}

InputFile::~InputFile() {
    if (owned_) close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = read(fd_, buffer, size);
        if (count >= 0) return static_cast<std::size_t>(count);
        // A read interrupted by a signal is simply tried again.
        if (errno != EINTR) throw ReadError(std::strerror(errno));
    }
}

}  // namespace telvaro::makedb
