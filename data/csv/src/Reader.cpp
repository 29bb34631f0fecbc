/*
 * Reads delimited text one record at a time from a pull source or from text already in memory.
 * Next() runs ReadRecord(), which passes over empty lines and leading comments, then appends the
 * unescaped bytes of the fields to one text with an end offset for each field. Fill() must have
 * returned true before Peek(), Take() or Keep() touches the buffer, because it alone replaces a
 * used-up block. A malformed record yields BadRecord and a later call reads on; a failed read is
 * final.
 */
#include "telvaro/csv/Reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace telvaro::csv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A NUL would cut a text short wherever it is shown; UTF-16 files are full of them.
constexpr const char* kNulMessage = "a NUL byte is not text (is the file UTF-16? save it as UTF-8)";

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    // 2097152 gives "2 MiB", 1500 gives "1500 bytes".
    if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string TooLongMessage(std::size_t maxRecordBytes) {
    return "the line is longer than " + SizeText(maxRecordBytes);
}

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

Source DescriptorSource(int fd) {
    // The descriptor is only borrowed: nothing here closes it, so it must stay open as long as the
    // source is used.
    return [fd](char* buffer, std::size_t size) -> std::size_t {
        for (;;) {
            const ssize_t count = read(fd, buffer, size);
            if (count >= 0) return static_cast<std::size_t>(count);
            // A signal may interrupt the read before any data arrives; only then is it tried
            // again.
            if (errno != EINTR) throw ReadFailure(std::strerror(errno));
        }
    };
}

Reader::Reader(Source source, ReaderOptions options)
    : source_(std::move(source)), options_(options), line_(options.FirstLine) {
    // SkipByteOrderMark() gathers the whole mark in one block. The minimum also keeps a block size
    // of 0 from asking for zero bytes, which would look like the end of input.
    options_.BlockBytes = std::max<std::size_t>(options_.BlockBytes, kByteOrderMark.size());
    ownBuffer_.resize(options_.BlockBytes);
    buffer_ = ownBuffer_.data();
}

// The text is read in place, not copied, so it must outlive the reader. With sourceDone_ set from
// the start, the empty source_ is never called.
Reader::Reader(std::string_view text, ReaderOptions options)
    : options_(options),
      buffer_(text.data()),
      size_(text.size()),
      sourceDone_(true),
      line_(options.FirstLine) {}

Reader::Result Reader::Next() {
    if (failed_) return Result::ReadFailed;
    try {
        return ReadRecord();
    } catch (const ReadFailure& failure) {
        // Makes the failure stick: later calls return at once and leave the message and line as
        // they are.
        failed_ = true;
        error_ = failure.what();
        errorLine_ = line_;
        return Result::ReadFailed;
    }
}

bool Reader::Fill() {
    if (position_ < size_) return true;
    if (sourceDone_) return false;
    // The old block is overwritten here, so whatever is needed from it must already have been
    // copied out.
    position_ = 0;
    size_ = source_(ownBuffer_.data(), ownBuffer_.size());
    if (size_ == 0) sourceDone_ = true;
    return size_ > 0;
}

void Reader::Take() {
    const char c = buffer_[position_++];
    // CR LF is one line end, counted at the CR.
    if (c == '\n' && !previousWasCr_) ++line_;
    if (c == '\r') ++line_;
    // Kept across blocks and records: in CR LF LF the CR counts one line, the first LF none and
    // the second LF one.
    previousWasCr_ = c == '\r';
    CountRecordBytes(1);
}

void Reader::Keep(std::size_t count) {
    // Once a fault is pending, bytes are still counted but no longer stored, so an overlong record
    // stops growing in memory. The run must hold no line end, since lines are not counted here.
    if (pendingFault_.empty()) record_.text_.append(buffer_ + position_, count);
    position_ += count;
    previousWasCr_ = false;
    CountRecordBytes(count);
}

void Reader::CountRecordBytes(std::size_t count) {
    recordBytes_ += count;
    // The first fault found stays; RecordFault() checks the size again for when a NUL came first.
    if (recordBytes_ > options_.MaxRecordBytes && pendingFault_.empty()) {
        pendingFault_ = TooLongMessage(options_.MaxRecordBytes);
    }
}

void Reader::SkipByteOrderMark() {
    // The mark may arrive split over reads.
    while (!sourceDone_ && size_ < kByteOrderMark.size()) {
        const std::size_t count = source_(ownBuffer_.data() + size_, ownBuffer_.size() - size_);
        if (count == 0) sourceDone_ = true;
        size_ += count;
    }
    if (std::string_view(buffer_, size_).starts_with(kByteOrderMark)) {
        position_ = kByteOrderMark.size();
        hadByteOrderMark_ = true;
    }
}

// Stops before the line end, which the next ReadRecord() takes as an empty line and counts. Bytes
// passed over still count, so a line that proves too long is reported as such.
void Reader::SkipRestOfLine() {
    while (Fill() && !IsLineEnd(Peek())) {
        ++position_;
        previousWasCr_ = false;
        CountRecordBytes(1);
    }
}

// Counts each byte kept and the line's end against the limit; past it the
// rest of the line is passed over and nothing more is kept.
bool Reader::ReadComment() {
    Take();  // the '#'
    if (Fill() && Peek() == ' ') Take();
    std::string comment;
    while (Fill() && !IsLineEnd(Peek())) {
        // The count runs on over all comment lines and is not reset between them.
        if (++commentBytes_ > options_.MaxRecordBytes) {
            SkipRestOfLine();
            return false;
        }
        comment += Peek();
        ++position_;
        previousWasCr_ = false;
    }
    // The line's end costs one byte even for an empty comment: with a limit of 3, "#ab" uses it up
    // and a following "#" fails.
    if (++commentBytes_ > options_.MaxRecordBytes) return false;
    comments_.push_back(std::move(comment));
    return true;
}

Reader::Result Reader::Fault(std::int64_t line, std::string message) {
    error_ = std::move(message);
    errorLine_ = line;
    return Result::BadRecord;
}

Reader::Result Reader::RecordFault(std::int64_t line, std::string message) {
    // Excess length outranks any other fault and is reported at the record's first line.
    if (recordBytes_ > options_.MaxRecordBytes) {
        return Fault(record_.Line, TooLongMessage(options_.MaxRecordBytes));
    }
    return Fault(line, std::move(message));
}

Reader::Result Reader::ReadRecord() {
    if (!started_) {
        // Set before the first read, so a mark is looked for only at the very start of the input.
        started_ = true;
        if (options_.SkipByteOrderMark) SkipByteOrderMark();
    }
    record_.text_.clear();
    record_.ends_.clear();
    for (;;) {
        if (!Fill()) return Result::End;
        if (IsLineEnd(Peek())) {
            Take();  // an empty line
        } else if (Peek() == '#' && options_.CommentsBeforeFirstRecord && !anyRecord_) {
            const std::int64_t line = line_;
            const std::size_t kept = comments_.size();
            if (!ReadComment()) {
                return Fault(line_, "the comment lines before the header are longer than " +
                                        SizeText(options_.MaxRecordBytes) + " in all");
            }
            if (comments_.size() > kept && comments_.back().find('\0') != std::string::npos) {
                comments_.pop_back();
                return Fault(line, kNulMessage);
            }
        } else {
            break;
        }
    }
    // Set before the fields are parsed, so even a faulty first record ends the comments; from then
    // on a leading '#' is data.
    anyRecord_ = true;
    record_.Line = line_;
    // Counted afresh from here: the empty lines before belong to no record.
    recordBytes_ = 0;
    // Empty lines and comments also pass through CountRecordBytes() and may have left a fault
    // behind.
    pendingFault_.clear();

    for (;;) {
        if (Fill() && Peek() == '"') {
            if (!ReadQuotedField())
                return RecordFault(record_.Line, "a quoted field is not closed");
            if (Fill() && Peek() != options_.Separator && !IsLineEnd(Peek())) {
                const std::int64_t line = line_;
                SkipRestOfLine();
                return RecordFault(line, "unexpected text after a closing quote");
            }
        } else {
            // At the end of input this loop does not run and the field is empty, so "a," gives two
            // fields.
            while (Fill() && Peek() != options_.Separator && !IsLineEnd(Peek())) {
                if (Peek() == '"') {
                    const std::int64_t line = line_;
                    SkipRestOfLine();
                    return RecordFault(line,
                                       "a quote inside an unquoted field (quote the whole field "
                                       "and double the quote)");
                }
                ReadUnquotedRun();
            }
        }
        // Ends are offsets into the joined text: ab,"c,d" stores "abc,d" with ends 2 and 5. An
        // empty field repeats the previous end.
        if (pendingFault_.empty()) record_.ends_.push_back(record_.text_.size());
        if (!Fill()) break;  // the input's end ends the record
        const char separator = Peek();
        // The line end counts towards the limit: with a limit of 10, ten bytes pass at the end of
        // input but not before a newline. Of a CR LF only the CR is taken; the LF is left for the
        // next call, which skips it as an empty line.
        Take();
        if (separator != options_.Separator) break;  // a line end
    }
    // A pending fault is reported only now, with the record read to its end, so the next call
    // starts at a fresh record.
    if (!pendingFault_.empty()) return RecordFault(record_.Line, std::move(pendingFault_));
    return Result::Record;
}

// Bytes up to the next separator, quote or line end (Fill() has been called).
void Reader::ReadUnquotedRun() {
    const char* begin = buffer_ + position_;
    const char* end = buffer_ + size_;
    const char* stop = begin;
    while (stop != end && *stop != options_.Separator && *stop != '"' && *stop != '\0' &&
           !IsLineEnd(*stop)) {
        ++stop;
    }
    // The caller has ruled out a separator, quote or line end here, so an empty run leaves only
    // this case.
    if (stop == begin) {  // a NUL byte
        if (pendingFault_.empty()) pendingFault_ = kNulMessage;
        Take();
        return;
    }
    Keep(static_cast<std::size_t>(stop - begin));
}

bool Reader::ReadQuotedField() {
    Take();  // the opening quote
    for (;;) {
        if (!Fill()) return false;
        const char c = Peek();
        if (c == '"') {
            Take();
            // The next byte may lie in a new block, hence Fill() before the look ahead. "a""b"
            // yields a"b: the first quote of the pair is dropped, the second kept.
            if (!Fill() || Peek() != '"') return true;
            Keep(1);  // a doubled quote stands for one
        } else if (c == '\0') {
            if (pendingFault_.empty()) pendingFault_ = kNulMessage;
            Take();
        } else if (IsLineEnd(c)) {
            // Line breaks inside quotes are stored as written, CR LF as both bytes. Take() moves
            // past them because Keep() would not count the line.
            if (pendingFault_.empty()) record_.text_ += c;
            Take();
        } else {
            // A run also stops at the block's end; the loop then refills and appends the rest.
            const char* begin = buffer_ + position_;
            const char* end = buffer_ + size_;
            const char* stop = begin;
            while (stop != end && *stop != '"' && *stop != '\0' && !IsLineEnd(*stop)) ++stop;
            Keep(static_cast<std::size_t>(stop - begin));
        }
    }
}

}  // namespace telvaro::csv
