#pragma once
// Output on its way to the sink, held whole until the caller writes it: its
// last bytes in memory, the ones before them, once they pass a bound, in an
// unlinked temporary file in $TMPDIR (or /tmp). A reply that lists a large
// part of a large database is then held on disk, not in memory, and can
// still be taken back whole when it cannot be finished.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "eval/base/ByteStreams.h"

namespace telvaro::eval {

// Where temporary files go: $TMPDIR, or /tmp.
std::string TemporaryDirectory();

// The bytes kept in memory before they are moved to the file.
inline constexpr std::size_t kSpillMemoryBytes = std::size_t{1} << 18;

// The temporary file could not be made or written. Not a StreamFailure:
// the output itself is still sound, only this reply could not be held.
// Path() is the folder, Cause() the system's reason.
class SpillFailure : public failure::Failure {
  public:
    SpillFailure(const std::string& directory, const std::string& cause,
                 const char* doing = "write")
        : Failure(
              "cannot " + std::string(doing) + " a temporary file in " + directory + ": " + cause,
              directory, cause) {}
    const std::string& Directory() const { return Path(); }
};

class SpillBuffer {
  public:
    explicit SpillBuffer(std::size_t memoryBytes = kSpillMemoryBytes) : memoryBytes_(memoryBytes) {}
    ~SpillBuffer();  // closes the file, which takes its bytes with it
    SpillBuffer(const SpillBuffer&) = delete;
    SpillBuffer& operator=(const SpillBuffer&) = delete;

    // The bytes still in memory, the last ones: append to them freely.
    std::string& Text() { return text_; }
    // Every byte held, in the file and in memory.
    std::uint64_t Size() const { return spilled_ + text_.size(); }
    bool Empty() const { return Size() == 0; }
    // The bound on the bytes in memory.
    std::size_t MemoryBytes() const { return memoryBytes_; }

    // Once the bytes in memory have reached the bound, moves them to the end
    // of the file (made on first need). Throws SpillFailure; then nothing
    // has moved.
    void SpillIfFull();
    // Keeps only the first `size` bytes.
    void TakeBack(std::uint64_t size);
    // Writes every byte to `sink` in order, then holds none. Throws
    // StreamFailure, the sink's or the file's when it cannot be read back.
    void WriteTo(ByteSink& sink);
    // Up to `size` of the bytes held from `offset` on, leaving them held (0
    // past the end): a text read again from its start. Throws StreamFailure
    // when the file cannot be read back.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

  private:
    void Clear();

    std::size_t memoryBytes_;
    std::string text_;
    std::uint64_t spilled_ = 0;  // the file's bytes that count
    int fd_ = -1;
};

}  // namespace telvaro::eval
