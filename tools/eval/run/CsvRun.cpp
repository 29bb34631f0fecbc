#include "eval/run/CsvRun.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <variant>

#include "eval/report/Page.h"
#include "eval/run/Interruption.h"
#include "eval/run/RunLines.h"
#include "eval/run/SerialRun.h"
#include "telvaro/csv/Reader.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::eval::run {
namespace {

// One thread reads pieces of this size; workers take pieces of fewer rows
// with the database, where each row takes long enough to share them out.
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
constexpr std::size_t kPieceRows = 1024, kDatabasePieceRows = 16;
// The rows read before the first is answered, for their number cells to tell
// the decimal mark: a class or a school's sheet whole, the start of a larger
// one (none at a terminal).
constexpr std::size_t kMarkLookAheadBytes = std::size_t{4} << 20;

std::string InputName(const EvalOptions& options) {
    return options.File == "-" ? "standard input" : options.File;
}

std::string_view TrimmedName(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return name;
}

// The input's start, up to its first line end (or the row limit): enough to
// tell the separator. The rest is read after it.
std::string ReadStart(ByteSource& in, std::size_t limit) {
    std::string start;
    char block[4096];
    while (start.size() <= limit && start.find_first_of("\r\n") == std::string::npos) {
        const std::size_t count = in.Read(block, sizeof block);
        if (count == 0) break;
        start.append(block, count);
    }
    return start;
}

// Reads on until `rest` holds the look-ahead or the input has ended.
void ReadAhead(ByteSource& in, std::string& rest) {
    char block[1 << 16];
    while (rest.size() < kMarkLookAheadBytes) {
        const std::size_t count = in.Read(block, sizeof block);
        if (count == 0) break;
        rest.append(block, count);
    }
}

// What the number cells of the rows in `text` say of the decimal mark (a row
// cut short at the end counts as far as it goes).
spreadsheet::MarkEvidence EvidenceOf(std::string_view text, const spreadsheet::CsvLayout& layout,
                                     std::size_t maxRowBytes) {
    csv::ReaderOptions options;
    options.MaxRecordBytes = maxRowBytes;
    options.SkipByteOrderMark = false;
    options.Separator = layout.Separator;
    csv::Reader reader(text, options);
    spreadsheet::MarkEvidence evidence;
    for (;;) {
        const csv::Reader::Result result = reader.Next();
        if (result == csv::Reader::Result::End || result == csv::Reader::Result::ReadFailed) break;
        if (result == csv::Reader::Result::Record)
            spreadsheet::AddMarkEvidence(layout, reader.Current(), evidence);
    }
    return evidence;
}

}  // namespace

bool AnswerPiece(LineHandler& handler, const spreadsheet::CsvLayout& layout,
                 const spreadsheet::CsvPiece& piece, std::size_t maxRowBytes, SpillBuffer& out,
                 std::string& failure, bool& anyInvalid) {
    csv::ReaderOptions options;
    options.MaxRecordBytes = maxRowBytes;
    options.FirstLine = piece.FirstLine;
    options.SkipByteOrderMark = false;
    options.Separator = layout.Separator;
    csv::Reader reader(piece.Text, options);
    // The header is row 1; the piece's first record comes after FirstRow others.
    std::int64_t row = piece.FirstRow + 1;
    for (;;) {
        const csv::Reader::Result result = reader.Next();
        if (result == csv::Reader::Result::End || result == csv::Reader::Result::ReadFailed) break;
        ++row;
        if (result == csv::Reader::Result::BadRecord) {
            if (reader.Error() == csv::TooLongMessage(maxRowBytes)) {
                handler.AnswerTooLongRow(layout, row, out);
            } else {
                handler.AnswerBadRow(layout, row, reader.Error(), out);
            }
            anyInvalid = true;
            continue;
        }
        if (spreadsheet::IsEmptyRow(reader.Current())) continue;
        const Reply::Kind kind = handler.AnswerRow(layout, reader.Current(), row, out, failure);
        if (kind == Reply::Kind::DatabaseFailed) return false;
        anyInvalid = anyInvalid || kind == Reply::Kind::Invalid;
    }
    if (piece.TooLongLine) {
        handler.AnswerTooLongRow(layout, row + 1, out);
        anyInvalid = true;
    }
    return true;
}

std::optional<std::string> ClashingColumns(std::span<const std::string> carried,
                                           const std::vector<std::string>& output,
                                           ColumnsFrom from) {
    std::string names;
    std::size_t count = 0;
    for (const std::string& name : carried) {
        const std::string_view trimmed = TrimmedName(name);
        for (const std::string& taken : output) {
            if (!text::EqualsIgnoringCase(trimmed, taken)) continue;
            names += (count++ == 0 ? "" : ", ") + std::string(trimmed);
            break;
        }
    }
    if (count == 0) return std::nullopt;
    const bool sheet = from == ColumnsFrom::Sheet;
    return std::string(sheet ? "the sheet's column" : "the first line's column") +
           (count == 1 ? " " : "s ") + names +
           " would be written beside the output's own of the same name: rename " +
           (count == 1 ? "it" : "them") + " in the " + (sheet ? "sheet" : "lines");
}

namespace {

// Why the header row could not be read, written to `err`; its exit status.
std::optional<int> HeaderProblem(csv::Reader::Result headerRead, const csv::Reader& header,
                                 const std::string& where, std::ostream& err) {
    switch (headerRead) {
        case csv::Reader::Result::Record:
            return std::nullopt;
        case csv::Reader::Result::End:
            err << where << "no header row: the first row must name the columns (see --help)\n";
            return 2;
        case csv::Reader::Result::BadRecord:
            err << where << "the header row cannot be read: line " << header.ErrorLine() << ": "
                << header.Error() << '\n';
            return 2;
        case csv::Reader::Result::ReadFailed:
            err << kProgramPrefix << "cannot read the input: " << header.Error() << '\n';
            return 2;
    }
    return std::nullopt;
}

// The output's header, once the columns are known not to clash: nothing when
// it was written, else the exit status with the message written.
std::optional<int> WriteOutputHeader(const spreadsheet::CsvLayout& layout, bool byteOrderMark,
                                     const EvalOptions& options, const std::string& where,
                                     ByteSink& out, std::ostream& err) {
    std::string head;
    // A spreadsheet that wrote the mark gets it back, so it reads the output
    // as UTF-8 too.
    const OutputForm output = options.Output.value_or(OutputForm::Csv);
    if (output != OutputForm::Json && byteOrderMark) head = "\xEF\xBB\xBF";
    const LineHandler headerWriter(options.Match, options.MaxLineBytes, output, DialectOf(layout));
    if (output != OutputForm::Json) {
        if (const auto clash = ClashingColumns(layout.CarriedNames, headerWriter.ColumnNames(),
                                               ColumnsFrom::Sheet)) {
            err << where << *clash << '\n';
            return 2;
        }
    }
    if (const auto missing = report::MissingPageColumn(options.Match, layout.CarriedNames)) {
        err << where << *missing << '\n';
        return 2;
    }
    headerWriter.AppendHeader(head, layout.CarriedNames);
    try {
        out.Write(head);
    } catch (const StreamFailure& failed) {
        ReportWriteFailure(err, failed.what());
        return 1;
    }
    return std::nullopt;
}

}  // namespace

int RunCsv(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    // The header is read on its own; the rows go on from where it stopped.
    // Its first line tells the separator.
    std::string start;
    try {
        start = ReadStart(in, options.MaxLineBytes);
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    csv::ReaderOptions readerOptions;
    readerOptions.MaxRecordBytes = options.MaxLineBytes;
    readerOptions.Separator = spreadsheet::DetectSeparator(start);
    std::size_t startUsed = 0;
    csv::Reader header(
        [&in, &start, &startUsed](char* buffer, std::size_t size) -> std::size_t {
            if (startUsed < start.size()) {
                const std::size_t count = std::min(size, start.size() - startUsed);
                std::memcpy(buffer, start.data() + startUsed, count);
                startUsed += count;
                return count;
            }
            try {
                return in.Read(buffer, size);
            } catch (const StreamFailure& failure) {
                throw csv::ReadFailure(failure.what(), failure.Path(), failure.Cause());
            }
        },
        readerOptions);
    const std::string where = kProgramPrefix + InputName(options) + ": ";
    const csv::Reader::Result headerRead = header.Next();
    if (InterruptingSignal() != 0) return 1;  // the header may be cut short
    if (const auto status = HeaderProblem(headerRead, header, where, err)) return *status;
    auto read = spreadsheet::ReadCsvHeader(header.Current(), readerOptions.Separator);
    if (const auto* fault = std::get_if<std::string>(&read)) {
        err << where << *fault << '\n';
        return 2;
    }
    spreadsheet::CsvLayout& layout = std::get<spreadsheet::CsvLayout>(read);
    // What the header reader holds unused: what it read past the header, or
    // what of the input's start it had not yet taken; then the look-ahead.
    std::string rest(header.Buffered());
    rest.append(start, startUsed, std::string::npos);
    try {
        // Typed at a terminal, each row is answered as it comes: the mark is
        // then told by what has come with the header.
        if (!in.Typed()) ReadAhead(in, rest);
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    if (InterruptingSignal() != 0) return 1;
    layout.FromWorkbook = options.Workbook.has_value();
    spreadsheet::SettleDecimalMark(layout, EvidenceOf(rest, layout, options.MaxLineBytes),
                                   options.Mark);
    // A workbook's numbers are typed: its output takes a point unless told.
    if (layout.FromWorkbook) {
        layout.DecimalComma = options.Mark == spreadsheet::DecimalMark::Comma;
    }

    if (const auto status =
            WriteOutputHeader(layout, header.HadByteOrderMark(), options, where, out, err))
        return *status;
    const std::size_t pieceRows =
        options.Jobs > 1 && !options.Match.QueryOnly ? kDatabasePieceRows : kPieceRows;
    spreadsheet::CsvChunker rows(in, rest, header.Line(), header.AfterCr(), options.MaxLineBytes,
                                 kPieceBytes, pieceRows, layout.Separator);
    if (options.Jobs <= 1) return RunCsvSerially(rows, layout, out, err, options);
    return RunCsvInParallel(rows, layout, in, out, err, options);
}

int RunCsvSerially(spreadsheet::CsvChunker& rows, const spreadsheet::CsvLayout& layout,
                   ByteSink& out, std::ostream& err, const EvalOptions& options) {
    // With the database a row's reply can be large (every university it
    // lists): one thread writes after each row, so it holds one reply, not a
    // piece's worth of them.
    if (!options.Match.QueryOnly) rows.SetPieceRows(1);
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Csv), DialectOf(layout));
    SpillBuffer pending;
    pending.Text().reserve(kOutputBlockBytes * 2);
    const int status = RunSerially<spreadsheet::CsvChunker, spreadsheet::CsvPiece>(
        rows, out, err, pending, [&](const spreadsheet::CsvPiece& piece, std::string& failure) {
            bool invalid = false;
            if (!AnswerPiece(handler, layout, piece, options.MaxLineBytes, pending, failure,
                             invalid)) {
                return ItemOutcome::Failed;
            }
            return invalid ? ItemOutcome::Invalid : ItemOutcome::Answered;
        });
    if (status == 1) return status;
    if (!FinishReport(options, handler.TakeReportEntries(), err)) return 1;
    ReportTally(err, handler.Tally(), true);
    return status;
}

}  // namespace telvaro::eval::run
