#pragma once
// A CSV reader that hands out one record at a time, so a file of any length
// is read in constant memory: fields separated by commas, fields in double
// quotes may hold commas, line breaks and doubled quotes (""). Lines end in
// LF, CR LF or a lone CR. Lines starting with '#' before the header are
// comments; blank lines are skipped. A NUL byte anywhere, and a record longer
// than kMaxRecordBytes, are refused at their line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    // Throws InputError.
    std::optional<CsvRecord> Next();

    // The comment lines before the header, without their '#' and the one
    // blank after it, in order: the file's own description of its data.
    // Complete once the header has been read.
    const std::vector<std::string>& LeadingComments() const { return comments_; }

  private:
    void SkipByteOrderMark();
    int Peek();  // the next byte (0 to 255), or -1 at the end
    char Take();
    bool AtLineEnd();
    void SkipLineEnd();
    void ReadComment();
    void Grow(LineNumber recordLine);
    std::string Field(LineNumber recordLine);
    std::string QuotedField(LineNumber recordLine);

    ByteSource& source_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool ended_ = false;
    bool started_ = false;
    bool seenRecord_ = false;
    LineNumber line_ = 1;
    std::size_t recordBytes_ = 0;
    std::size_t commentBytes_ = 0;
    std::vector<std::string> comments_;
};

// All records of `text`, the header first. Throws InputError.
std::vector<CsvRecord> ParseCsv(const std::string& text);

}  // namespace telvaro::makedb
