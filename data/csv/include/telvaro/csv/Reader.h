#pragma once
// The CSV reader of telvaro-makedb and telvaro-eval: comma-separated fields
// (or another separator);
// a field in double quotes may hold commas, line breaks and doubled quotes
// (""). A line ends at LF, CR LF or a lone CR. A UTF-8 byte-order mark at the
// start is skipped; empty lines are skipped.
//
// It streams: bytes come from a source in blocks, one record is held at a
// time, and a record may be at most a fixed number of bytes, so memory stays
// bounded whatever the input. A bad record is reported with its line and the
// reader goes on at the next line, so one fault loses one record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "telvaro/failure/Failure.h"

namespace telvaro::csv {

// Thrown by a source that cannot read; the reader reports its message.
class ReadFailure : public failure::Failure {
  public:
    using Failure::Failure;
};

// Fills up to `size` bytes of `buffer` and returns how many; 0 at the end.
using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

// A source that reads a file descriptor (EINTR retried); throws ReadFailure
// with the system's message.
Source DescriptorSource(int fd);

struct ReaderOptions {
    // The most bytes one record may take in the file, quotes and line breaks
    // included; a longer one is a bad record, skipped without being held.
    std::size_t MaxRecordBytes = std::size_t{1} << 20;
    // Lines starting with '#' before the first record are comments: kept
    // (LeadingComments), not records. Together they may hold MaxRecordBytes.
    bool CommentsBeforeFirstRecord = false;
    std::size_t BlockBytes = std::size_t{1} << 16;
    // For a piece of a file: the number of its first line, and no mark to skip.
    std::int64_t FirstLine = 1;
    bool SkipByteOrderMark = true;
    // Between fields: a comma, or what a spreadsheet exported instead (';',
    // a tab).
    char Separator = ',';
};

// The fault of a record longer than the limit. It wins over any other fault
// of the same record, so a reader that passes such a record over unread
// reports it the same way.
std::string TooLongMessage(std::size_t maxRecordBytes);

// One record's fields; valid until the next call of Reader::Next.
class Record {
  public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    std::int64_t Line = 0;  // the line where the record starts, counting from 1

  private:
    friend class Reader;
    std::string text_;               // the fields' bytes one after another
    std::vector<std::size_t> ends_;  // where each field ends in text_
};

class Reader {
  public:
    enum class Result {
        Record,     // Current() holds the next record
        BadRecord,  // Error() and ErrorLine() say what is wrong; reading may go on
        End,        // no more records
        ReadFailed  // the source failed (Error() says why); reading is over
    };

    explicit Reader(Source source, ReaderOptions options = {});
    // Reads `text`, which must outlive the reader.
    explicit Reader(std::string_view text, ReaderOptions options = {});

    Result Next();
    const Record& Current() const { return record_; }
    const std::string& Error() const { return error_; }
    std::int64_t ErrorLine() const { return errorLine_; }
    // Whether the input started with a byte-order mark (known after the first Next).
    bool HadByteOrderMark() const { return hadByteOrderMark_; }

    // Where the reader stands, to go on from there another way: the bytes
    // read from the source but not yet used, the current line, and whether
    // the last byte used was a CR (whose LF may follow).
    std::string_view Buffered() const {
        return std::string_view(buffer_ + position_, size_ - position_);
    }
    std::int64_t Line() const { return line_; }
    bool AfterCr() const { return previousWasCr_; }

    // The comment lines before the first record, without their '#' and the
    // one blank after it, in order; complete once the first record is read.
    const std::vector<std::string>& LeadingComments() const { return comments_; }

  private:
    Result ReadRecord();
    bool ReadQuotedField();  // false when the input ends inside the quotes
    void ReadUnquotedRun();
    bool Fill();  // false at the end of the input
    char Peek() const { return buffer_[position_]; }
    void Take();  // consumes Peek(), counting line ends
    // Consumes the next `count` bytes, none of them a line end, and keeps them
    // as field bytes.
    void Keep(std::size_t count);
    void CountRecordBytes(std::size_t count);
    void SkipByteOrderMark();
    void SkipRestOfLine();
    bool ReadComment();  // false when the comments outgrow the limit
    Result Fault(std::int64_t line, std::string message);
    Result RecordFault(std::int64_t line, std::string message);

    Source source_;
    ReaderOptions options_;
    std::string ownBuffer_;
    const char* buffer_ = nullptr;
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    bool sourceDone_ = false;
    bool started_ = false;
    bool anyRecord_ = false;
    bool hadByteOrderMark_ = false;
    bool previousWasCr_ = false;
    std::int64_t line_ = 1;
    std::size_t recordBytes_ = 0;
    // A fault found inside a record whose end is still well defined (too
    // long, a NUL byte): the rest is read without being kept, then reported.
    std::string pendingFault_;
    std::vector<std::string> comments_;
    std::size_t commentBytes_ = 0;
    bool failed_ = false;
    Record record_;
    std::string error_;
    std::int64_t errorLine_ = 0;
};

}  // namespace telvaro::csv
