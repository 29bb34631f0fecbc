#pragma once
// Where telvaro-eval's bytes come from and go to: a file descriptor read and
// written in large blocks, or a text in memory (tests and the fuzzer).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "telvaro/failure/Failure.h"

namespace telvaro::eval {

// Reading or writing failed; what() is the system's reason ("No space left on device").
class StreamFailure : public failure::Failure {
  public:
    using Failure::Failure;
};

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; 0 at the end. Throws StreamFailure.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // While `fd` is readable, Read gives up and returns 0: another thread
    // stops a read that waits on a terminal or a quiet pipe this way (-1: never).
    virtual void CancelWhenReadable(int /*fd*/) {}
    // A terminal: a person types the input, so nothing is read ahead of
    // what the run needs at once.
    virtual bool Typed() const { return false; }
};

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // All of `bytes`, or StreamFailure.
    virtual void Write(std::string_view bytes) = 0;
};

class FdSource final : public ByteSource {
  public:
    explicit FdSource(int fd) : fd_(fd) {}
    void CancelWhenReadable(int fd) override { cancelFd_ = fd; }
    std::size_t Read(char* buffer, std::size_t size) override;
    bool Typed() const override;

  private:
    int fd_;
    int cancelFd_ = -1;
};

// True once a write to an FdSink found its pipe closed by the reader (EPIPE).
bool OutputPipeClosed();
void NoteOutputPipeClosed();

class FdSink final : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    void Write(std::string_view bytes) override;

  private:
    int fd_;
};

// A text in memory, handed out at most `step` bytes a read: with a small
// step, reads end anywhere, as they may from a pipe.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view text, std::size_t step = SIZE_MAX)
        : text_(text), step_(step) {}
    std::size_t Read(char* buffer, std::size_t size) override;

  private:
    std::string_view text_;
    std::size_t step_;
};

class StringSink final : public ByteSink {
  public:
    void Write(std::string_view bytes) override { text_ += bytes; }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

// Writes all of `bytes` to `fd`; false with errno set when that failed.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace telvaro::eval
