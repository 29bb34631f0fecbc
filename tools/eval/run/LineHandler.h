#pragma once
// One input line or spreadsheet row in, its reply out: the reader, the runner
// and the writer together. The command's loops, the tests and the fuzzer call
// it alike; each worker of a parallel run has its own.

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eval/base/SpillBuffer.h"
#include "eval/json/LineSplitter.h"
#include "eval/report/StudentReport.h"
#include "eval/run/Options.h"
#include "eval/run/Runner.h"
#include "eval/spreadsheet/CsvAnswers.h"
#include "eval/write/CsvWriter.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::run {

struct Reply {
    enum class Kind { Answered, Invalid, DatabaseFailed };
    Kind What = Kind::Answered;
    // The output, one or more lines without the last newline; for
    // DatabaseFailed the message for standard error instead, and nothing goes
    // to standard output.
    std::string Text;
};

// What a run's lines came to, for the closing count on standard error.
struct RunTally {
    std::uint64_t Answered = 0;
    std::uint64_t Refused = 0;  // by a screen's check
    std::uint64_t Invalid = 0;
    std::int64_t FirstNonUtf8Row = 0;  // 0: every row was UTF-8

    void Add(const RunTally& other);
};

// "150 rows: 144 answered, 4 refused by a screen's check, 2 invalid" (lines
// for JSON input), and that the sheet is not UTF-8; nothing when all is well.
void ReportTally(std::ostream& err, const RunTally& tally, bool rows);

// The column that CSV output from JSON Lines starts with: the input line.
std::span<const std::string> LineColumnNames();

class LineHandler {
  public:
    LineHandler(MatchOptions options, std::size_t maxLineBytes = json::kDefaultMaxLineBytes,
                OutputForm output = OutputForm::Json, write::CsvDialect dialect = {});

    // Appends the line's reply and a newline (CSV with every target at once:
    // a line per university) to `out`, which moves a long reply's text to
    // its file as the reply is written. For DatabaseFailed it appends nothing
    // and leaves the message in `failure`.
    Reply::Kind Answer(const json::InputLine& line, SpillBuffer& out, std::string& failure);
    // The same for a spreadsheet row laid out as `layout` says (any number of
    // fields), and for a record the CSV reader could not read.
    // `rowNumber` counts records as the sheet does, the header being row 1.
    Reply::Kind AnswerRow(const spreadsheet::CsvLayout& layout, const csv::Record& row,
                          std::int64_t rowNumber, SpillBuffer& out, std::string& failure);
    void AnswerBadRow(const spreadsheet::CsvLayout& layout, std::int64_t rowNumber,
                      std::string_view what, SpillBuffer& out);
    // A row longer than the limit, in the words a JSON line gets.
    void AnswerTooLongRow(const spreadsheet::CsvLayout& layout, std::int64_t rowNumber,
                          SpillBuffer& out);

    // JSON Lines to CSV: the lines' own "columns" that the header names after
    // the line column, set once the first line is read (before any line is
    // answered); a later line with another column is invalid. The names
    // must outlive the handler.
    void UseLineColumnNames(const std::vector<std::string>* names) { lineColumnNames_ = names; }
    // "line" and those names: the carried part of the CSV header.
    std::vector<std::string> LineCarriedNames() const;

    // The output's header: CSV's first line (with carriedNames first); nothing for JSON.
    void AppendHeader(std::string& out, std::span<const std::string> carriedNames) const;
    // The output columns after the carried ones (CSV output).
    std::vector<std::string> ColumnNames() const { return csv_.ColumnNames(); }

    // The report's index lines of the students answered so far; Take hands
    // them over and starts afresh.
    std::vector<report::IndexEntry> TakeReportEntries() {
        return std::exchange(reportEntries_, {});
    }

    // The count so far; Take hands it over and starts afresh.
    const RunTally& Tally() const { return tally_; }
    RunTally TakeTally() { return std::exchange(tally_, RunTally{}); }

    // One line given whole (tests and the fuzzer).
    Reply Handle(std::string_view line);

    // The records of the last line, as far as it went.
    const model::Records& LastRecords() const { return runner_.LastRecords(); }

  private:
    void AppendAnswer(SpillBuffer& out, const RunOutcome& outcome, const CarriedColumns* carried,
                      const FaultPlace& place);
    void AppendRefusal(SpillBuffer& out, std::string_view what, const CarriedColumns* carried,
                       const FaultPlace& place = {});
    // `name`: how a message names the line or row. `placeOf` says where a
    // screen's refusal is at fault.
    template <typename Request, typename PlaceOf>
    Reply::Kind AnswerRequest(Request& request, const CarriedColumns* carried,
                              const std::string& name, SpillBuffer& out, std::string& failure,
                              PlaceOf placeOf);
    // How far the output and the index had come before a reply.
    struct WrittenSoFar {
        std::uint64_t Output = 0;
        std::size_t Entries = 0;
    };
    WrittenSoFar Written(const SpillBuffer& out) const;
    void TakeBack(SpillBuffer& out, const WrittenSoFar& written);
    void StartUnreadRow(std::int64_t rowNumber);
    // The student's page, when a report is asked for.
    void ReportStudent(const RunOutcome* outcome, std::string_view message,
                       const CarriedColumns* carried, const FaultPlace& place);
    // A JSON line's carried columns: in CSV output the line column and the
    // header's names; in JSON output the line's own. Null when there are none;
    // `unknown` names a column the CSV header lacks.
    const CarriedColumns* LineCarried(std::int64_t number, const LineColumns& columns,
                                      std::string& unknown);

    Runner runner_;
    ReadResult read_;  // the last line's request, kept so its storage serves every line
    std::size_t maxLineBytes_;
    MatchOptions options_;
    OutputForm output_;
    write::CsvWriter csv_;
    RunTally tally_;
    std::string lineText_;
    CarriedColumns lineCarried_;
    std::vector<std::string> lineCleaned_;  // carried values that needed cleaning
    const std::vector<std::string>* lineColumnNames_ = nullptr;
    std::vector<std::string> lineCarriedNames_;
    std::string placeColumn_, placeValue_, placeCell_, placeAlso_;
    std::vector<std::string> warnings_;           // the last answers'
    report::StudentRow reportRow_;                // the row or line being answered, for its page
    std::optional<report::PageFacts> pageFacts_;  // read for the first page
    std::vector<report::IndexEntry> reportEntries_;
};

// Lines made only of blanks get no reply.
bool IsBlankLine(std::string_view line);

}  // namespace telvaro::eval::run
