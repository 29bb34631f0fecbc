#pragma once
// One input line or spreadsheet row in, its reply out: the reader, the runner
// and the writer together. The command's loop and the tests call it alike.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "CsvAnswers.h"
#include "CsvWriter.h"
#include "Options.h"
#include "Runner.h"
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
    explicit LineHandler(MatchOptions options, OutputForm output = OutputForm::Json);
    // A JSON line.
    Reply Handle(std::string_view line);
    // A spreadsheet row laid out as `layout` says (any number of fields).
    Reply HandleRow(const CsvLayout& layout, const csv::Record& row);
    // A spreadsheet record the reader could not read.
    Reply HandleBadRow(const CsvLayout& layout, std::int64_t line, std::string_view what);

    // The first lines of CSV output (nothing for JSON).
    std::string Header(std::span<const std::string> carriedNames) const;

  private:
    Reply Answer(const RunOutcome& outcome, const CarriedColumns* carried);
    Reply Refuse(std::string_view what, const CarriedColumns* carried);

    Runner runner_;
    bool allTargets_;
    OutputForm output_;
    CsvWriter csv_;
};

// Reads every line of `in`, skipping blank ones, and writes each reply to
// `out`, flushed line by line. Stops at a database failure. Returns the exit
// status: 0, 1 (database) or 2 (an invalid line, or the input failed).
int RunLines(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options,
             OutputForm output = OutputForm::Json);

// The same for a spreadsheet: the header first (a missing answer column is
// exit 2 before any row), then every row; rows whose fields are all empty
// are skipped. `name` names the input in messages.
int RunCsv(std::istream& in, std::ostream& out, std::ostream& err, const MatchOptions& options,
           OutputForm output, const std::string& name);

// The whole command after its arguments were read: opens FILE or uses `in`.
int RunEval(const EvalOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace telvaro::eval
