/*
 * Holds output that may outgrow memory: callers append to text_, SpillIfFull moves it to a
 * temporary file, and WriteTo sends the file's bytes and then the memory's to the sink. spilled_
 * joins the two parts, being both the count of valid bytes in the file and the position at which
 * text_ begins; TakeBack and ReadAt split there. Appending alone moves nothing, so the caller has
 * to call SpillIfFull as it goes.
 */
#include "eval/base/SpillBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace telvaro::eval {

std::string TemporaryDirectory() {
    const char* directory = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset.
    return directory && *directory ? directory : "/tmp";
}

namespace {

// An unlinked file in `directory`: gone with its descriptor, whatever ends
// the run. File systems without O_TMPFILE get a named file, unlinked at once.
int OpenUnlinkedFile(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that can mean O_TMPFILE is not supported lead to the second attempt; others,
    // such as denied access, go back with errno still set for the caller's message.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = directory + "/telvaro-eval-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

bool WriteAllAt(int fd, const char* bytes, std::size_t size, std::uint64_t offset) {
    while (size > 0) {
        // pwrite may take fewer bytes than asked, so the loop moves on by what it reports.
        const ssize_t written = ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

}  // namespace

SpillBuffer::~SpillBuffer() {
    if (fd_ >= 0) ::close(fd_);
}

void SpillBuffer::SpillIfFull() {
    if (text_.size() < memoryBytes_) return;
    if (fd_ < 0) {
        const std::string directory = TemporaryDirectory();
        fd_ = OpenUnlinkedFile(directory);
        if (fd_ < 0) throw SpillFailure(directory, std::strerror(errno));
    }
    if (!WriteAllAt(fd_, text_.data(), text_.size(), spilled_)) {
        // ftruncate may change errno, so the reason of the failed write is kept first.
        const int cause = errno;
        // Whatever part was written is past the bytes that count: its room
        // on a full disk is given back.
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(spilled_));
        throw SpillFailure(TemporaryDirectory(), std::strerror(cause));
    }
    // Reached only after the whole write, so a throw above leaves Size() and the held bytes as
    // they were.
    spilled_ += text_.size();
    text_.clear();
}

void SpillBuffer::TakeBack(std::uint64_t size) {
    // With 100 bytes in the file and 20 in memory, TakeBack(110) keeps 10 of the 20, while
    // TakeBack(60) drops them all and cuts the file to 60. A size past the end changes nothing.
    if (size >= spilled_) {
        text_.resize(std::min<std::uint64_t>(size - spilled_, text_.size()));
        return;
    }
    text_.clear();
    spilled_ = size;
    // Only to give the disk back: the bytes past spilled_ never count.
    [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(size));
}

void SpillBuffer::WriteTo(ByteSink& sink) {
    if (spilled_ > 0) {
        // Read back in blocks of the memory part's size.
        const std::size_t blockBytes = static_cast<std::size_t>(
            std::min<std::uint64_t>(spilled_, std::max<std::size_t>(memoryBytes_, 1)));
        const auto block = std::make_unique<char[]>(blockBytes);
        for (std::uint64_t at = 0; at < spilled_;) {
            const auto want =
                static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, spilled_ - at));
            const ssize_t got = ::pread(fd_, block.get(), want, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                const char* cause = got < 0 ? std::strerror(errno) : "it ended early";
                throw StreamFailure(std::string("cannot read back the temporary file in ") +
                                        TemporaryDirectory() + ": " + cause,
                                    {}, cause);
            }
            sink.Write(std::string_view(block.get(), static_cast<std::size_t>(got)));
            at += static_cast<std::uint64_t>(got);
        }
    }
    // If a write throws, Clear is not reached and the bytes stay held.
    sink.Write(text_);
    Clear();
}

std::size_t SpillBuffer::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (offset >= spilled_) {
        if (offset - spilled_ >= text_.size()) return 0;
        const auto at = static_cast<std::size_t>(offset - spilled_);
        const std::size_t count = std::min(size, text_.size() - at);
        std::memcpy(buffer, text_.data() + at, count);
        return count;
    }
    // A read stops where the file part ends: with 100 bytes there and 20 in memory, 50 asked from
    // offset 90 give 10, and the caller asks again from 100.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, spilled_ - offset));
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, want, static_cast<off_t>(offset));
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && errno == EINTR) continue;
        const char* cause = got < 0 ? std::strerror(errno) : "it ended early";
        throw StreamFailure(std::string("cannot read back the temporary file in ") +
                                TemporaryDirectory() + ": " + cause,
                            {}, cause);
    }
}

void SpillBuffer::Clear() {
    text_.clear();
    if (spilled_ > 0) {
        spilled_ = 0;
        // The descriptor stays open, so a later spill uses the same file.
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, 0);
    }
}

}  // namespace telvaro::eval
