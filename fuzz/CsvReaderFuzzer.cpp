// The tools' one CSV reader fed arbitrary bytes: whole, from a source that
// hands out a few bytes at a time, and cut into pieces of whole records by
// telvaro-eval's chunker with each piece read on its own (as its workers
// do). All three readings must give the same records and faults at the same
// lines; no field holds a NUL byte or outgrows the record limit; and every
// spreadsheet row built from them gets its reply without a crash or an
// escaping exception.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "eval/base/ByteStreams.h"
#include "eval/run/LineHandler.h"
#include "eval/spreadsheet/CsvAnswers.h"
#include "eval/spreadsheet/CsvChunker.h"
#include "telvaro/csv/Reader.h"

namespace {

using telvaro::csv::Reader;

void Require(bool condition) {
    if (!condition) std::abort();
}

struct Step {
    Reader::Result Result;
    std::int64_t Line;
    std::vector<std::string> Fields;  // the record's, or the fault's message
    bool operator==(const Step&) const = default;
};

std::vector<Step> ReadAll(Reader& reader, std::size_t limit) {
    std::vector<Step> steps;
    for (;;) {
        const Reader::Result result = reader.Next();
        if (result == Reader::Result::End) return steps;
        Require(result != Reader::Result::ReadFailed);
        if (result == Reader::Result::BadRecord) {
            Require(!reader.Error().empty());
            steps.push_back({result, reader.ErrorLine(), {reader.Error()}});
            continue;
        }
        const telvaro::csv::Record& record = reader.Current();
        Require(!record.empty());
        std::vector<std::string> fields;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < record.size(); ++i) {
            Require(record[i].find('\0') == std::string_view::npos);
            bytes += record[i].size();
            fields.emplace_back(record[i]);
        }
        Require(bytes <= limit);
        steps.push_back({result, record.Line, std::move(fields)});
    }
}

// The chunker's pieces, each read by a reader of its own from its first line.
std::vector<Step> ReadInPieces(std::string_view text, std::size_t chunk, std::size_t limit) {
    telvaro::eval::MemorySource source(text, chunk * 3);  // a few bytes at a time
    telvaro::eval::spreadsheet::CsvChunker chunker(source, {}, 1, false, limit, 1 + chunk * 5,
                                                   chunk);
    std::vector<Step> steps;
    telvaro::eval::spreadsheet::CsvPiece piece;
    for (;;) {
        const auto step = chunker.Next(piece);
        if (step == telvaro::eval::spreadsheet::CsvChunker::Step::End) return steps;
        if (step == telvaro::eval::spreadsheet::CsvChunker::Step::NeedInput) {
            chunker.Fill();
            continue;
        }
        telvaro::csv::ReaderOptions options;
        options.MaxRecordBytes = limit;
        options.FirstLine = piece.FirstLine;
        options.SkipByteOrderMark = false;
        Reader reader(piece.Text, options);
        for (Step& found : ReadAll(reader, limit)) steps.push_back(std::move(found));
        if (piece.TooLongLine) {
            steps.push_back({Reader::Result::BadRecord,
                             *piece.TooLongLine,
                             {telvaro::csv::TooLongMessage(limit)}});
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the size of the pieces and the record limit.
    const std::size_t chunk = 1 + data[0] % 7;
    const std::size_t limit = data[0] & 0x80 ? 16 + data[0] % 64 : std::size_t{1} << 20;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    telvaro::csv::ReaderOptions options;
    options.MaxRecordBytes = limit;
    options.CommentsBeforeFirstRecord = (data[0] & 0x40) != 0;
    Reader whole{std::string_view(text), options};
    const std::vector<Step> steps = ReadAll(whole, limit);

    std::size_t offset = 0;
    options.BlockBytes = 4;
    Reader pieces(
        [&](char* buffer, std::size_t room) {
            const std::size_t count = std::min({chunk, room, text.size() - offset});
            std::memcpy(buffer, text.data() + offset, count);
            offset += count;
            return count;
        },
        options);
    Require(ReadAll(pieces, limit) == steps);
    Require(pieces.HadByteOrderMark() == whole.HadByteOrderMark());
    if (!options.CommentsBeforeFirstRecord) {
        telvaro::csv::ReaderOptions unmarkedOptions = options;
        unmarkedOptions.SkipByteOrderMark = false;  // a piece has no mark to skip
        Reader unmarked{std::string_view(text), unmarkedOptions};
        Require(ReadInPieces(text, chunk, limit) == ReadAll(unmarked, limit));
    }

    // Lines only grow, and never past the input's line count.
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++lines;
    }
    std::int64_t previous = 0;
    for (const Step& step : steps) {
        Require(step.Line >= previous && step.Line >= 1 && step.Line <= lines);
        previous = step.Line;
    }

    // The first record as a spreadsheet's header, the rest as its rows.
    if (steps.empty() || steps[0].Result != Reader::Result::Record) return 0;
    Reader rows{std::string_view(text), options};
    Require(rows.Next() == Reader::Result::Record);
    const auto header = telvaro::eval::spreadsheet::ReadCsvHeader(rows.Current());
    if (!std::holds_alternative<telvaro::eval::spreadsheet::CsvLayout>(header)) return 0;
    const auto& layout = std::get<telvaro::eval::spreadsheet::CsvLayout>(header);
    telvaro::eval::MatchOptions match;
    match.QueryOnly = true;
    match.AllTargets = (data[0] & 0x20) != 0;
    telvaro::eval::run::LineHandler handler(match, limit, telvaro::eval::run::OutputForm::Csv);
    std::int64_t row = 1;  // the header is row 1, as the tool counts
    for (Reader::Result result = rows.Next(); result != Reader::Result::End; result = rows.Next()) {
        telvaro::eval::SpillBuffer out;
        std::string failure;
        ++row;
        if (result == Reader::Result::Record) {
            const auto kind = handler.AnswerRow(layout, rows.Current(), row, out, failure);
            Require(kind != telvaro::eval::run::Reply::Kind::DatabaseFailed);
        } else {
            handler.AnswerBadRow(layout, row, rows.Error(), out);
        }
        Require(!out.Empty() && out.Text().back() == '\n');
    }
    return 0;
}
