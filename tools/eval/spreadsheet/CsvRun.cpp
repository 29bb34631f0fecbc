/*
 * Answers a CSV input row by row. One reader takes the header record from the stream, which
 * becomes the column layout, and the output's own header is written. A chunker then carries on in
 * the same stream from the reader's unused bytes, line and CR state, and cuts the rest into pieces
 * of whole records. The pieces are answered on this thread or by workers. A bad row is answered in
 * its place, and the rest of its piece is still read.
 */
#include "eval/spreadsheet/CsvRun.h"

#include <ostream>
#include <string>
#include <variant>

#include "eval/run/Interruption.h"
#include "eval/run/RunLines.h"
#include "eval/run/SerialRun.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {
namespace {

// One thread reads pieces of this size; workers take pieces of fewer rows
// with the database, where each row takes long enough to share them out.
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
// A piece ends at whichever limit comes first: rows averaging under 64 bytes stop at 1024 rows,
// longer ones at 65536 bytes.
constexpr std::size_t kPieceRows = 1024, kDatabasePieceRows = 16;

std::string InputName(const EvalOptions& options) {
    return options.File == "-" ? "standard input" : options.File;
}

}  // namespace

// Appends the answers for one piece to out in input order. False means the database failed: the
// rest of the piece, tooLongLine included, is then left unanswered, while out keeps the earlier
// answers. anyInvalid is only ever raised here, so the caller must clear it first.
bool AnswerPiece(LineHandler& handler, const CsvLayout& layout, std::string_view text,
                 std::int64_t firstLine, std::optional<std::int64_t> tooLongLine,
                 std::size_t maxRowBytes, std::string& out, std::string& failure,
                 bool& anyInvalid) {
    csv::ReaderOptions options;
    // A record a little over the limit still arrives in text and is refused by this reader. With a
    // limit of 1000, the chunker passes over only records beyond 2 * 1000 + 64 = 2064 bytes.
    options.MaxRecordBytes = maxRowBytes;
    // Makes the reported error lines those of the whole input, not of the piece.
    options.FirstLine = firstLine;
    // A piece starts in the middle of the input, where these bytes would be data.
    options.SkipByteOrderMark = false;
    csv::Reader reader(text, options);
    for (;;) {
        const csv::Reader::Result result = reader.Next();
        if (result == csv::Reader::Result::End || result == csv::Reader::Result::ReadFailed) break;
        if (result == csv::Reader::Result::BadRecord) {
            handler.AnswerBadRow(layout, reader.ErrorLine(), reader.Error(), out);
            anyInvalid = true;
            continue;
        }
        if (IsEmptyRow(reader.Current())) continue;
        const Reply::Kind kind = handler.AnswerRow(layout, reader.Current(), out, failure);
        if (kind == Reply::Kind::DatabaseFailed) return false;
        anyInvalid = anyInvalid || kind == Reply::Kind::Invalid;
    }
    // The passed-over record follows the text, so it is answered after the loop to keep the
    // input's order.
    if (tooLongLine) {
        handler.AnswerBadRow(layout, *tooLongLine, csv::TooLongMessage(maxRowBytes), out);
        anyInvalid = true;
    }
    return true;
}

// Returns 2 when the header cannot be read or used, 1 when interrupted or when the output header
// cannot be written, and otherwise the status of the serial or parallel run.
int RunCsv(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    // The header is read on its own; the rows go on from where it stopped.
    csv::ReaderOptions readerOptions;
    readerOptions.MaxRecordBytes = options.MaxLineBytes;
    csv::Reader header(
        [&in](char* buffer, std::size_t size) -> std::size_t {
            try {
                return in.Read(buffer, size);
            } catch (const StreamFailure& failure) {
                // Only the header's reads need this translation; the chunker lets StreamFailure
                // through as it is.
                throw csv::ReadFailure(failure.what());
            }
        },
        readerOptions);
    const std::string where = kProgramPrefix + InputName(options) + ": ";
    const csv::Reader::Result headerRead = header.Next();
    if (InterruptingSignal() != 0) return 1;  // the header may be cut short
    switch (headerRead) {
        case csv::Reader::Result::Record:
            break;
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
    auto read = ReadCsvHeader(header.Current());
    if (const auto* fault = std::get_if<std::string>(&read)) {
        err << where << *fault << '\n';
        return 2;
    }
    // Refers into read, which therefore has to live until the run has ended.
    const CsvLayout& layout = std::get<CsvLayout>(read);

    std::string head;
    // A spreadsheet that wrote the mark gets it back, so it reads the output
    // as UTF-8 too.
    const OutputForm output = options.Output.value_or(OutputForm::Csv);
    if (output == OutputForm::Csv && header.HadByteOrderMark()) head = "\xEF\xBB\xBF";
    LineHandler(options.Match, options.MaxLineBytes, output)
        .AppendHeader(head, layout.CarriedNames);
    try {
        out.Write(head);
    } catch (const StreamFailure& failed) {
        err << kProgramPrefix << "cannot write the output: " << failed.what() << '\n';
        return 1;
    }
    const std::size_t pieceRows =
        options.Jobs > 1 && !options.Match.QueryOnly ? kDatabasePieceRows : kPieceRows;
    // The header reader must not be asked for more after this, as both take bytes from the same
    // stream.
    CsvChunker rows(in, header.Buffered(), header.Line(), header.AfterCr(), options.MaxLineBytes,
                    kPieceBytes, pieceRows);
    if (options.Jobs <= 1) return RunCsvSerially(rows, layout, out, err, options);
    return RunCsvInParallel(rows, layout, in, out, err, options);
}

int RunCsvSerially(CsvChunker& rows, const CsvLayout& layout, ByteSink& out, std::ostream& err,
                   const EvalOptions& options) {
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Csv));
    std::string pending;
    pending.reserve(kOutputBlockBytes * 2);
    return RunSerially<CsvChunker, CsvPiece>(
        rows, out, err, pending, [&](const CsvPiece& piece, std::string& failure) {
            // Starts afresh for each piece, so one invalid row marks only its own piece; a
            // database failure outranks it.
            bool invalid = false;
            if (!AnswerPiece(handler, layout, piece.Text, piece.FirstLine, piece.TooLongLine,
                             options.MaxLineBytes, pending, failure, invalid)) {
                return ItemOutcome::Failed;
            }
            return invalid ? ItemOutcome::Invalid : ItemOutcome::Answered;
        });
}

}  // namespace telvaro::eval
