/*
 * Runs a table of rows from its header to an exit status. RunCsv reads the header row through a
 * CsvInput, writes the output's header and hands the same CsvInput to a row loop, so the loop goes
 * on with the row after the header. In the serial loop replies gather in one text, which goes out
 * when it has grown large enough, before a read and at the end. There, status 2 stands for
 * unreadable input or an invalid row, and 1 for a failed output or database.
 */
#include "CsvRun.h"

#include <ostream>
#include <string>
#include <variant>

#include "LineHandler.h"
#include "RunLines.h"

namespace telvaro::eval {
namespace {

// Answers are written once this much is waiting, and before every read that
// may wait.
constexpr std::size_t kOutputBlockBytes = std::size_t{1} << 17;

std::string InputName(const EvalOptions& options) {
    return options.File == "-" ? "standard input" : options.File;
}

}  // namespace

// The reader's callback holds `this` and so is tied to this one object, which must stay where it
// was built; copying is deleted for that reason.
CsvInput::CsvInput(ByteSource& bytes, std::size_t maxRowBytes)
    : Bytes(bytes),
      Reader(
          [this](char* buffer, std::size_t size) -> std::size_t {
              // Stands outside the try on purpose: the hook writes output, and a StreamFailure
              // from it must reach the loop's own handler as an output failure. Inside the try it
              // would be turned into a failure to read. While RunCsv reads the header no hook is
              // set yet.
              if (BeforeRead) BeforeRead();
              try {
                  return Bytes.Read(buffer, size);
              } catch (const StreamFailure& failure) {
                  throw csv::ReadFailure(failure.what());
              }
          },
          csv::ReaderOptions{maxRowBytes, false}) {}

int RunCsv(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    CsvInput input(in, options.MaxLineBytes);
    const std::string where = kProgramPrefix + InputName(options) + ": ";
    // Whatever goes wrong with the header ends the run with status 2 before anything is written to
    // `out`.
    switch (input.Reader.Next()) {
        case csv::Reader::Result::Record:
            break;
        case csv::Reader::Result::End:
            err << where << "no header row: the first row must name the columns (see --help)\n";
            return 2;
        case csv::Reader::Result::BadRecord:
            err << where << "the header row cannot be read: line " << input.Reader.ErrorLine()
                << ": " << input.Reader.Error() << '\n';
            return 2;
        case csv::Reader::Result::ReadFailed:
            err << kProgramPrefix << "cannot read the input: " << input.Reader.Error() << '\n';
            return 2;
    }
    auto header = ReadCsvHeader(input.Reader.Current());
    if (const auto* fault = std::get_if<std::string>(&header)) {
        err << where << *fault << '\n';
        return 2;
    }
    // Must be in place before either loop starts, since the loop passes this layout along with
    // every row it answers.
    input.Layout = std::move(std::get<CsvLayout>(header));

    std::string head;
    // A spreadsheet that wrote the mark gets it back, so it reads the output
    // as UTF-8 too.
    const OutputForm output = options.Output.value_or(OutputForm::Csv);
    if (output == OutputForm::Csv && input.Reader.HadByteOrderMark()) head = "\xEF\xBB\xBF";
    // This handler serves only to write the header; the serial loop builds its own. The names go
    // in after the byte order mark, if there is one, so the mark stays at the very front.
    LineHandler(options.Match, options.MaxLineBytes, output)
        .AppendHeader(head, input.Layout.CarriedNames);
    try {
        out.Write(head);
    } catch (const StreamFailure& failed) {
        err << kProgramPrefix << "cannot write the output: " << failed.what() << '\n';
        return 1;
    }
    if (options.Jobs <= 1) return RunCsvSerially(input, out, err, options);
    return RunCsvInParallel(input, out, err, options);
}

int RunCsvSerially(CsvInput& input, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Csv));
    std::string pending, failure;
    // Twice the writing threshold: text is written out once it reaches 131072 bytes, so a reply
    // must itself add more than that before the buffer has to grow.
    pending.reserve(kOutputBlockBytes * 2);
    bool anyInvalid = false;
    // Runs inside Reader.Next(), so someone who feeds rows slowly gets the earlier answers before
    // the program waits for more input.
    input.BeforeRead = [&] {
        if (pending.empty()) return;
        out.Write(pending);
        pending.clear();
    };
    // The hook refers to locals of this function while `input` belongs to the caller, so it is
    // removed before returning. Only then is the rest written, whether the run ended well or not.
    const auto finish = [&](int status) {
        input.BeforeRead = nullptr;
        out.Write(pending);
        return status;
    };
    try {
        for (;;) {
            switch (input.Reader.Next()) {
                case csv::Reader::Result::End:
                    return finish(anyInvalid ? 2 : 0);
                case csv::Reader::Result::ReadFailed:
                    // Only the writing matters here and the returned status is dropped. The
                    // answers already made go out before the message, and if that write throws,
                    // the output failure is reported instead with status 1.
                    finish(0);
                    err << kProgramPrefix << "cannot read the input: " << input.Reader.Error()
                        << '\n';
                    return 2;
                case csv::Reader::Result::BadRecord:
                    // A row that cannot be parsed still gets its reply in sequence, and the run
                    // goes on; it only turns the final status into 2.
                    handler.AnswerBadRow(input.Layout, input.Reader.ErrorLine(),
                                         input.Reader.Error(), pending);
                    anyInvalid = true;
                    break;
                case csv::Reader::Result::Record: {
                    if (IsEmptyRow(input.Reader.Current())) continue;
                    const Reply::Kind kind =
                        handler.AnswerRow(input.Layout, input.Reader.Current(), pending, failure);
                    // Unlike an invalid row, this ends the run: the replies to earlier rows are
                    // written, then the message, and no later row is read.
                    if (kind == Reply::Kind::DatabaseFailed) {
                        finish(1);
                        err << kProgramPrefix << failure << '\n';
                        return 1;
                    }
                    anyInvalid = anyInvalid || kind == Reply::Kind::Invalid;
                    break;
                }
            }
            if (pending.size() >= kOutputBlockBytes) {
                out.Write(pending);
                pending.clear();
            }
        }
    } catch (const StreamFailure& failed) {
        input.BeforeRead = nullptr;
        err << kProgramPrefix << "cannot write the output: " << failed.what() << '\n';
        return 1;
    }
}

}  // namespace telvaro::eval
