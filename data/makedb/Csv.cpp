#include "Csv.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace telvaro::makedb {
namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

std::size_t StringSource::Read(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, text_.size() - position_);
    std::memcpy(buffer, text_.data() + position_, count);
    position_ += count;
    return count;
}

CsvReader::CsvReader(ByteSource& source) : source_(source), buffer_(kBufferBytes) {}

int CsvReader::Peek() {
    if (position_ == filled_) {
        if (ended_) return -1;
        filled_ = source_.Read(buffer_.data(), buffer_.size());
        position_ = 0;
        if (filled_ == 0) {
            ended_ = true;
            return -1;
        }
    }
    const auto byte = static_cast<unsigned char>(buffer_[position_]);
    // A NUL would cut the name short wherever it is shown; UTF-16 files are
    // full of them.
    if (byte == 0) {
        throw InputError(line_, "a NUL byte is not text (is the file UTF-16? save it as UTF-8)");
    }
    return byte;
}

char CsvReader::Take() {
    const int byte = Peek();
    ++position_;
    return static_cast<char>(byte);
}

bool CsvReader::AtLineEnd() {
    const int c = Peek();
    return c == '\n' || c == '\r';
}

void CsvReader::SkipLineEnd() {
    if (Take() == '\r' && Peek() == '\n') Take();
    ++line_;
}

// A comment line before the header, kept without its '#' and the one blank
// after it. The comments together are held to the limit of one record.
void CsvReader::ReadComment() {
    Take();  // the '#'
    if (Peek() == ' ') Take();
    const auto count = [this] {
        if (++commentBytes_ > kMaxRecordBytes) {
            throw InputError(line_, "the comment lines before the header are longer than " +
                                        std::to_string(kMaxRecordBytes >> 20) + " MiB in all");
        }
    };
    std::string comment;
    while (Peek() != -1 && !AtLineEnd()) {
        count();
        comment += Take();
    }
    count();  // the line's end: many empty comments are held to the limit too
    comments_.push_back(std::move(comment));
    if (Peek() != -1) SkipLineEnd();
}

void CsvReader::Grow(LineNumber recordLine) {
    if (++recordBytes_ > kMaxRecordBytes) {
        throw InputError(recordLine, "the line is longer than " +
                                         std::to_string(kMaxRecordBytes >> 20) +
                                         " MiB; this is no table of universities");
    }
}

// A byte-order mark from a spreadsheet. A pipe may hand out its three bytes
// one by one, so they are gathered first.
void CsvReader::SkipByteOrderMark() {
    while (filled_ < 3) {
        const std::size_t count = source_.Read(buffer_.data() + filled_, buffer_.size() - filled_);
        if (count == 0) {
            ended_ = true;
            break;
        }
        filled_ += count;
    }
    if (filled_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) position_ = 3;
}

std::optional<CsvRecord> CsvReader::Next() {
    if (!started_) {
        started_ = true;
        SkipByteOrderMark();
    }
    for (;;) {
        const int c = Peek();
        if (c == -1) return std::nullopt;
        if (c == '\n' || c == '\r') {
            SkipLineEnd();
            continue;
        }
        if (!seenRecord_ && c == '#') {
            ReadComment();
            continue;
        }
        break;
    }
    seenRecord_ = true;
    CsvRecord record;
    record.line = line_;
    recordBytes_ = 0;
    for (;;) {
        record.fields.push_back(Field(record.line));
        if (Peek() == -1) break;
        if (AtLineEnd()) {
            SkipLineEnd();
            break;
        }
        Take();  // the comma
        Grow(record.line);
    }
    return record;
}

std::string CsvReader::Field(LineNumber recordLine) {
    if (Peek() == '"') return QuotedField(recordLine);
    std::string field;
    for (int c = Peek(); c != -1 && c != '\n' && c != '\r' && c != ','; c = Peek()) {
        if (c == '"') {
            throw InputError(line_,
                             "a quote inside an unquoted field (quote the whole field "
                             "and double the quote)");
        }
        Grow(recordLine);
        field += Take();
    }
    return field;
}

std::string CsvReader::QuotedField(LineNumber recordLine) {
    Take();  // the opening quote
    Grow(recordLine);
    std::string field;
    for (;;) {
        const int c = Peek();
        if (c == -1) throw InputError(recordLine, "a quoted field is not closed");
        Take();
        Grow(recordLine);
        if (c == '"') {
            if (Peek() == '"') {
                Take();
                Grow(recordLine);
                field += '"';
                continue;
            }
            break;
        }
        // A line break inside the quotes still ends a line of the file:
        // LF, CR LF (counted at its LF) or a lone CR, as between records.
        if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
        field += static_cast<char>(c);
    }
    const int after = Peek();
    if (after != -1 && after != '\n' && after != '\r' && after != ',') {
        throw InputError(line_, "unexpected text after a closing quote");
    }
    return field;
}

std::vector<CsvRecord> ParseCsv(const std::string& text) {
    StringSource source(text);
    CsvReader reader(source);
    std::vector<CsvRecord> records;
    while (auto record = reader.Next()) records.push_back(std::move(*record));
    return records;
}

}  // namespace telvaro::makedb
