#pragma once
// One input line or spreadsheet row in, its reply out: the reader, the runner
// and the writer together. The command's loops, the tests and the fuzzer call
// it alike; each worker of a parallel run has its own.

#include <span>
#include <string>
#include <string_view>

#include "eval/json/LineSplitter.h"
#include "eval/run/Options.h"
#include "eval/run/Runner.h"
#include "eval/spreadsheet/CsvAnswers.h"
#include "eval/write/CsvWriter.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {

struct Reply {
    enum class Kind { Answered, Invalid, DatabaseFailed };
    Kind What = Kind::Answered;
    // The output, one or more lines without the last newline; for
    // DatabaseFailed the message for standard error instead, and nothing goes
    // to standard output.
    std::string Text;
};

class LineHandler {
  public:
    LineHandler(MatchOptions options, std::size_t maxLineBytes = kDefaultMaxLineBytes,
                OutputForm output = OutputForm::Json);

    // Appends the line's reply and a newline (CSV with every target at once:
    // a line per university) to `out`. For DatabaseFailed it appends nothing
    // and leaves the message in `failure`.
    Reply::Kind Answer(const InputLine& line, std::string& out, std::string& failure);
    // The same for a spreadsheet row laid out as `layout` says (any number of
    // fields), and for a record the CSV reader could not read.
    Reply::Kind AnswerRow(const CsvLayout& layout, const csv::Record& row, std::string& out,
                          std::string& failure);
    void AnswerBadRow(const CsvLayout& layout, std::int64_t line, std::string_view what,
                      std::string& out);

    // The output's header: CSV's first line (with carriedNames first); nothing for JSON.
    void AppendHeader(std::string& out, std::span<const std::string> carriedNames) const;

    // One line given whole (tests and the fuzzer).
    Reply Handle(std::string_view line);

    // The records of the last line, as far as it went.
    const Records& LastRecords() const { return runner_.LastRecords(); }

  private:
    void AppendAnswer(std::string& out, const RunOutcome& outcome, const CarriedColumns* carried);
    void AppendRefusal(std::string& out, std::string_view what, const CarriedColumns* carried);
    // `lineNumber`: 0 when the line has none (one line given whole).
    template <typename Request>
    Reply::Kind AnswerRequest(Request& request, const CarriedColumns* carried,
                              std::int64_t lineNumber, std::string& out, std::string& failure);

    Runner runner_;
    ReadResult read_;  // the last line's request, kept so its storage serves every line
    std::size_t maxLineBytes_;
    bool allTargets_;
    OutputForm output_;
    CsvWriter csv_;
};

// Lines made only of blanks get no reply.
bool IsBlankLine(std::string_view line);

}  // namespace telvaro::eval
