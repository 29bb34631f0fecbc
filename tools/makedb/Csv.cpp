/*
 * Reads CSV records for telvaro-makedb by passing a ByteSource's bytes to the shared csv::Reader.
 * Each record is copied into a CsvRecord of its own, and a fault the reader reports becomes an
 * InputError with its line. ParseCsv runs the same path over a string until Next returns nullopt.
 */
#include "makedb/Csv.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace telvaro::makedb {
namespace {

csv::ReaderOptions MakedbOptions() {
    csv::ReaderOptions options;
    options.MaxRecordBytes = kMaxRecordBytes;
    options.CommentsBeforeFirstRecord = true;
    return options;
}

}  // namespace

std::size_t StringSource::Read(char* buffer, std::size_t size) {
    // Once the text is used up this is 0, which is how a source reports its end.
    const std::size_t count = std::min(size, text_.size() - position_);
    std::memcpy(buffer, text_.data() + position_, count);
    position_ += count;
    return count;
}

// The callback keeps a reference to `source`, so the source must outlive this reader.
CsvReader::CsvReader(ByteSource& source)
    : reader_([&source](char* buffer, std::size_t size) { return source.Read(buffer, size); },
              MakedbOptions()) {}

std::optional<CsvRecord> CsvReader::Next() {
    switch (reader_.Next()) {
        case csv::Reader::Result::End:
            return std::nullopt;
        case csv::Reader::Result::Record:
            break;
        case csv::Reader::Result::BadRecord: {
            std::string message = reader_.Error();
            // Recognises the fault by the reader's wording; if that wording changes, the hint is
            // no longer added.
            if (message.starts_with("the line is longer")) {
                message += "; this is no table of universities";
            }
            throw InputError(reader_.ErrorLine(), message);
        }
        case csv::Reader::Result::ReadFailed:
            throw InputError(reader_.ErrorLine(), "cannot read the file: " + reader_.Error());
    }
    const csv::Record& read = reader_.Current();
    CsvRecord record;
    record.line = read.Line;
    record.fields.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) record.fields.emplace_back(read[i]);
    return record;
}

std::vector<CsvRecord> ParseCsv(const std::string& text) {
    StringSource source(text);
    CsvReader reader(source);
    std::vector<CsvRecord> records;
    while (auto record = reader.Next()) records.push_back(std::move(*record));
    return records;
}

}  // namespace telvaro::makedb
