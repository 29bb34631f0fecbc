/*
 * Moves bytes through file descriptors with read, write and poll, and out of a text in memory.
 * WriteAll repeats until every byte is taken, and FdSink turns its failure into a StreamFailure
 * after recording a closed pipe in a flag shared by the whole process. FdSource likewise retries
 * interrupted and would-block reads, and can watch a second descriptor that ends a waiting read.
 */
#include "eval/base/ByteStreams.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace telvaro::eval {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor: wait until it takes more.
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
                continue;
            }
            return false;
        }
        // One write may take only part: with 4 of 10 bytes taken, the next turn starts at the
        // fifth.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FdSource::Typed() const {
    return fd_ >= 0 && ::isatty(fd_) == 1;
}

std::size_t FdSource::Read(char* buffer, std::size_t size) {
    // Standard input closed at start: poll would wait on it for ever.
    if (fd_ < 0) throw StreamFailure(std::strerror(EBADF), {}, std::strerror(EBADF));
    for (;;) {
        if (cancelFd_ >= 0) {
            pollfd ready[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                throw StreamFailure(std::strerror(errno), {}, std::strerror(errno));
            }
            // Tested before the input is read, so a cancel wins even when data is ready.
            if (ready[1].revents != 0) return 0;
        }
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                throw StreamFailure(std::strerror(errno), {}, std::strerror(errno));
            continue;
        }
        throw StreamFailure(std::strerror(errno), {}, std::strerror(errno));
    }
}

namespace {
std::atomic<bool> outputPipeClosed{false};
}  // namespace

bool OutputPipeClosed() {
    return outputPipeClosed.load();
}

void NoteOutputPipeClosed() {
    outputPipeClosed = true;
}

void FdSink::Write(std::string_view bytes) {
    if (WriteAll(fd_, bytes)) return;
    // Kept at once, because later calls may change errno before the message is built.
    const int cause = errno;
    if (cause == EPIPE) NoteOutputPipeClosed();
    throw StreamFailure(std::strerror(cause), {}, std::strerror(cause));
}

std::size_t MemorySource::Read(char* buffer, std::size_t size) {
    // With 10 bytes left, a step of 4 and a size of 8, reads give 4, 4, 2 and then 0, the end.
    const std::size_t count = std::min({step_, size, text_.size()});
    std::memcpy(buffer, text_.data(), count);
    text_.remove_prefix(count);
    return count;
}

}  // namespace telvaro::eval
