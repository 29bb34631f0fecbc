#pragma once
// The CSV as telvaro-makedb reads it: the tools' shared reader (one record at
// a time, so a file of any length is read in constant memory), with lines
// starting with '#' before the header as comments, and the first fault ending
// the run at its line: a NUL byte anywhere, a record longer than
// kMaxRecordBytes, a quote out of place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "telvaro/csv/Reader.h"

namespace telvaro::makedb {

// Line numbers count past 2^31: a file of that many lines reads in
// constant memory.
using LineNumber = std::int64_t;

struct CsvRecord {
    LineNumber line = 0;  // where the record starts, counting from 1
    std::vector<std::string> fields;
};

// A fault in the input, at a line of the file.
class InputError : public std::runtime_error {
  public:
    InputError(LineNumber line, const std::string& message)
        : std::runtime_error(message), line_(line) {}
    LineNumber Line() const { return line_; }

  private:
    LineNumber line_;
};

// Where the bytes come from: Read fills up to `size` bytes and returns how
// many, 0 at the end. A source that cannot be read throws.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

// The bytes of a string, for tests and the fuzzer.
class StringSource : public ByteSource {
  public:
    explicit StringSource(std::string text) : text_(std::move(text)) {}
    std::size_t Read(char* buffer, std::size_t size) override;

  private:
    std::string text_;
    std::size_t position_ = 0;
};

// No university line comes near this; a file that does is not a table of
// universities, and is refused before it fills the memory.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

class CsvReader {
  public:
    explicit CsvReader(ByteSource& source);

    // The next record (the header first), or nullopt at the end of the file.
    // Throws InputError; what the source throws passes through.
    std::optional<CsvRecord> Next();

    // The comment lines before the header, without their '#' and the one
    // blank after it, in order: the file's own description of its data.
    // Complete once the header has been read.
    const std::vector<std::string>& LeadingComments() const { return reader_.LeadingComments(); }

  private:
    csv::Reader reader_;
};

// All records of `text`, the header first. Throws InputError.
std::vector<CsvRecord> ParseCsv(const std::string& text);

}  // namespace telvaro::makedb
