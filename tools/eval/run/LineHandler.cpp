/*
 * Makes one reply out of one input line or spreadsheet row and writes it as JSON or CSV into the
 * caller's SpillBuffer, with a page for the report when a report directory is set. Answer and
 * AnswerRow read the input and meet in AnswerRequest, which runs the request and passes the
 * outcome to AppendAnswer, or a failure that concerns this reply alone to AppendRefusal; a
 * database failure goes back to the caller instead. The carried columns, the report row, the
 * warnings and the fault's place live in members that the next reply overwrites, so a handler
 * makes one reply at a time.
 */
#include "eval/run/LineHandler.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <utility>
#include <variant>

#include "eval/base/Utf8.h"
#include "eval/json/LineReader.h"
#include "eval/report/ReportFiles.h"
#include "eval/run/AnswerNotes.h"
#include "eval/run/RunLines.h"
#include "eval/write/JsonWriter.h"

namespace telvaro::eval::run {
namespace {

// The order of the tests decides: a summary stays a summary even with AllTargets set, and
// QueryOnly counts only when neither of the first two applies. JSON output gets a form too, since
// csv_ is built in any case, but none of its replies are written with it.
write::CsvWriter::Form CsvFormOf(const MatchOptions& options, OutputForm output) {
    if (output == OutputForm::Summary) return write::CsvWriter::Form::Summary;
    if (options.AllTargets) return write::CsvWriter::Form::UniversityPerRow;
    return options.QueryOnly ? write::CsvWriter::Form::Figures
                             : write::CsvWriter::Form::FiguresAndCount;
}

// How a message names the line (0: a line given whole, without a number).
std::string LineName(std::int64_t line) {
    return line > 0 ? "line " + std::to_string(line) : std::string("the line");
}

// A sheet's rows are named as the sheet numbers them.
std::string RowName(std::int64_t row) {
    return "row " + std::to_string(row);
}

// One wording for a line and a spreadsheet row over the limit.
std::string TooLongText(const std::string& name, std::size_t maxBytes) {
    return name + " is longer than " + std::to_string(maxBytes) + " bytes";
}

// A row of another width keeps the carried columns that it has.
CarriedColumns CarriedOf(const spreadsheet::CsvLayout& layout, const csv::Record* row) {
    // Values has a slot for each carried field from the start, so names and values stay paired by
    // index. With carried fields 0 and 5, a row of three cells fills the first slot and leaves the
    // second empty. The values are views, so the row's text must outlive the result.
    CarriedColumns carried{layout.CarriedNames,
                           std::vector<std::string_view>(layout.CarriedFields.size())};
    if (!row) return carried;
    for (std::size_t i = 0; i < layout.CarriedFields.size(); ++i) {
        if (layout.CarriedFields[i] < row->size())
            carried.Values[i] = (*row)[layout.CarriedFields[i]];
    }
    return carried;
}

// ASCII bytes are stepped over one at a time without decoding; any other byte must begin a valid
// sequence, whose length then moves the index. Empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = Utf8At(text, i);
        if (!step.Valid) return false;
        i += step.Length;
    }
    return true;
}

bool IsUtf8(const csv::Record& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!IsUtf8(row[i])) return false;
    }
    return true;
}

// A database failure hands back its reason and leaves the buffer unread. The other kinds need at
// least the closing newline in the buffer, because pop_back on an empty string is undefined.
Reply ReplyOf(Reply::Kind kind, SpillBuffer& out, std::string failure) {
    if (kind == Reply::Kind::DatabaseFailed) return Reply{kind, std::move(failure)};
    StringSink text;
    out.WriteTo(text);
    std::string reply = text.Text();
    reply.pop_back();  // the last newline
    return Reply{kind, std::move(reply)};
}

// The entry behind a screen's control in JSON answers, as read.
std::string EntryOf(const AnswersRequest& request, const ScreenError& error) {
    const checks::CheckFailure& failure = error.Failure;
    // A negative index counts as 0, so the size checks below compare unsigned numbers and -1
    // cannot turn into a huge position.
    const auto index = static_cast<std::size_t>(failure.Index < 0 ? 0 : failure.Index);
    // A position outside the captions, such as -1 for no choice, gives an empty text instead of
    // reading past the list.
    const auto caption = [](int position, const auto& captions) -> std::string {
        if (position < 0 || static_cast<std::size_t>(position) >= captions.size()) return {};
        return captions[static_cast<std::size_t>(position)];
    };
    if (error.Screen == "Form2") {
        if (failure.Group == "Text1" && index < request.Step1.Texts.size())
            return request.Step1.Texts[index];
        return caption(request.Step1.GreChoice, checks::kYesNoCaptions);
    }
    if (error.Screen == "Form3" && index < request.Step2.Texts.size())
        return request.Step2.Texts[index];
    if (error.Screen == "Form5" && failure.Group == "Combo2" && index < request.Step4.YesNo.size())
        return caption(request.Step4.YesNo[index], checks::kYesNoCaptions);
    return {};
}

}  // namespace

// Zero stands for "no such row", so it must not win the comparison: 0 and 12 give 12, 12 and 7
// give 7, 7 and 0 stay 7. The result does not depend on the order in which tallies are added.
void RunTally::Add(const RunTally& other) {
    Answered += other.Answered;
    Refused += other.Refused;
    Invalid += other.Invalid;
    if (other.FirstNonUtf8Row > 0 &&
        (FirstNonUtf8Row == 0 || other.FirstNonUtf8Row < FirstNonUtf8Row))
        FirstNonUtf8Row = other.FirstNonUtf8Row;
}

// The note on UTF-8 is printed even when every row was answered; the counts appear only if
// something was refused or invalid. Eight answered, one refused and one invalid row begin with "10
// rows: 8 answered".
void ReportTally(std::ostream& err, const RunTally& tally, bool rows) {
    if (tally.FirstNonUtf8Row > 0) {
        err << kProgramPrefix << RowName(tally.FirstNonUtf8Row)
            << " is not UTF-8: export the sheet as UTF-8\n";
    }
    if (tally.Refused == 0 && tally.Invalid == 0) return;
    const std::uint64_t all = tally.Answered + tally.Refused + tally.Invalid;
    err << kProgramPrefix << all
        << (rows ? (all == 1 ? " row: " : " rows: ") : (all == 1 ? " line: " : " lines: "))
        << tally.Answered << " answered, " << tally.Refused << " refused by a screen's check, "
        << tally.Invalid << " invalid\n";
}

// The array is static because the span returned here only points at it. LineCarried relies on
// "line" being the first name.
std::span<const std::string> LineColumnNames() {
    static const std::string names[] = {"line"};
    return names;
}

// An empty line is blank as well, since the search finds nothing in it. A newline is not among the
// skipped characters, so the line is expected without its terminator.
bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

namespace {

// The CSV forms that write only counts (one target's, or each category's
// and its best few by reputation) keep no rows, unless --sort names the
// summary's best by another key.
MatchOptions WithRowsAsNeeded(MatchOptions options, OutputForm output) {
    const write::CsvWriter::Form form = CsvFormOf(options, output);
    // JSON and the every-target CSV list their rows as they are read again
    // (another order than the queries' through a sort in bounded memory),
    // and so does the summary for its best few by the --sort figure; the
    // summary by reputation and one target's CSV need only counts.
    const bool sorted = options.AllTargets && options.Order != UniversityOrder::Query;
    // One target's CSV with QueryOnly is neither streamed nor counts only, so it alone keeps its
    // rows. A summary sorted by another key meets both conditions, and a summary in query order
    // only the second; neither keeps rows.
    const bool streamed = output == OutputForm::Json ||
                          form == write::CsvWriter::Form::UniversityPerRow ||
                          (form == write::CsvWriter::Form::Summary && sorted);
    const bool countsOnly =
        output != OutputForm::Json && (form == write::CsvWriter::Form::Summary ||
                                       form == write::CsvWriter::Form::FiguresAndCount);
    options.StreamRows = streamed;
    // The report reads its lists and figures again itself.
    options.KeepRows = !(streamed || countsOnly);
    return options;
}

}  // namespace

// The runner and the CSV writer must agree on which rows are kept or streamed, so both get the
// adjusted options. csv_ is built from options_, which therefore has to be declared before it in
// the class.
LineHandler::LineHandler(MatchOptions options, std::size_t maxLineBytes, OutputForm output,
                         write::CsvDialect dialect)
    : runner_(WithRowsAsNeeded(options, output)),
      maxLineBytes_(maxLineBytes),
      options_(WithRowsAsNeeded(options, output)),
      output_(output),
      csv_(CsvFormOf(options, output), dialect, options_) {}

// Writes nothing for JSON output, so a caller need not ask for the form first.
void LineHandler::AppendHeader(std::string& out, std::span<const std::string> carriedNames) const {
    if (output_ != OutputForm::Json) csv_.AppendHeader(out, carriedNames);
}

namespace {

// How many universities each category holds: counted by the run, or of the
// rows it kept.
std::array<std::int64_t, 3> CategoryCounts(const Evaluated& evaluated) {
    // The run's own counts come first, because a streamed or counted run keeps no rows to go
    // through. In the loop, code 1 counts in slot 0 and code 3 in slot 2, the last one.
    if (evaluated.Categories) return evaluated.Categories->Counts;
    std::array<std::int64_t, 3> counts{};
    for (const ClassifiedUniversity& u :
         ClassifiedUniversitiesOf(evaluated, UniversityOrder::Query))
        ++counts[static_cast<std::size_t>(matching::CodeOf(u.Category) - 1)];
    return counts;
}

}  // namespace

// A null outcome means that the request gave no result, and `message` then says why. The caller
// must have set the report row's Unit, Number and Answers beforehand; everything else in the row
// is set here, since it still holds the last reply's values.
void LineHandler::ReportStudent(const RunOutcome* outcome, std::string_view message,
                                const CarriedColumns* carried, const FaultPlace& place) {
    report::StudentRow& row = reportRow_;
    row.Carried.clear();
    // The line column is the page's number already.
    if (carried) {
        // Comparing the pointer tells a line's columns from a sheet's. In CSV output a line's slot
        // 0 is its number, so "line", "id", "group" puts only "id" and "group" on the page; a
        // sheet's columns, and a line's in JSON output, are taken from the first.
        const bool lineFirst = carried == &lineCarried_ && output_ != OutputForm::Json;
        for (std::size_t i = lineFirst ? 1 : 0; i < carried->Names.size(); ++i) {
            row.Carried.emplace_back(carried->Names[i], std::string(carried->Values[i]));
        }
    }
    row.Column = place.Column;
    row.Value = place.Value;
    const Evaluated* evaluated = nullptr;
    if (!outcome) {
        row.Status = "invalid";
        row.Message = message;
        row.Focus.clear();
    } else if (const auto* error = std::get_if<ScreenError>(outcome)) {
        row.Status = "error";
        row.Message = error->Failure.Message;
        row.Focus = error->Screen + " " + error->Failure.Control;
    } else {
        row.Status = "ok";
        row.Message.clear();
        row.Focus.clear();
        evaluated = &std::get<Evaluated>(*outcome);
    }
    report::PageSources sources;
    if (evaluated) {
        // The two callbacks below go back to the runner while the page is being written. The
        // reading must therefore still be open here, and AnswerRequest ends it only after the
        // reply is made.
        const Runner::ChartFigures& chart = runner_.ReportFigures();
        sources.Spread = &chart.Spread;
        sources.Drawn = chart.Kept ? &chart.Drawn : nullptr;
        sources.EachFigure = [this](const auto& each) {
            runner_.ReadFigures([&](matching::UniversityFigures&& u) { each(u); });
        };
        sources.EachInCategory = [this](matching::Target category, const auto& each) {
            runner_.ReadCategory(category, each);
        };
        sources.Counts = CategoryCounts(*evaluated);
        sources.SpillDirectory = *options_.ReportDirectory;
    }
    report::IndexEntry entry;
    entry.FileName =
        report::PageFileName(row.Carried.empty() ? std::string_view() : row.Carried.front().second,
                             row.Unit, row.Number);
    // Read for the first page only and then kept, so all the pages of this handler show the same
    // date and database.
    if (!pageFacts_) {
        const DatabaseFacts database = ReadDatabaseFacts(options_);
        pageFacts_ = report::PageFacts{report::RunDate(), database.Path, database.FictionalSample};
    }
    // The entry joins the index list only after Commit has returned, so a page that fails on the
    // way gets no index line.
    report::PageFile page(*options_.ReportDirectory, entry.FileName);
    report::WriteStudentPage(row, evaluated, sources, options_, *pageFacts_, entry, page);
    page.Commit();
    reportEntries_.push_back(std::move(entry));
}

// Writes the page first, then the reply, and counts it last. If either of the first two throws,
// both the buffer and the index list go back to their state at the start, and the exception
// travels on to AnswerRequest, which chooses the reply's fate.
void LineHandler::AppendAnswer(SpillBuffer& out, const RunOutcome& outcome,
                               const CarriedColumns* carried, const FaultPlace& place) {
    const WrittenSoFar written = Written(out);
    // A reply that lists many universities goes to the buffer's file as
    // its rows are written, not all into memory. When there is no file to
    // be had, only a reply that is long itself fails: the replies before it
    // may fill the memory part too, and they are whole.
    runner_.AfterEachListedRow([&out, start = written.Output] {
        try {
            out.SpillIfFull();
        } catch (const SpillFailure&) {
            // The reply's own length decides, not the buffer's. With a memory part of 1000 bytes
            // and a reply that starts at 900, a failed spill is passed over at size 1200 (300
            // bytes of reply) and thrown on at 1900 (1000 bytes).
            if (out.Size() - start >= out.MemoryBytes()) throw;
        }
    });
    // The callback refers to this call's buffer, while the runner lives on. Removing it in a
    // destructor covers the throwing paths too, so a later run cannot call into a buffer that is
    // gone.
    struct Unhook {
        Runner& runner;
        ~Unhook() { runner.AfterEachListedRow({}); }
    } unhook{runner_};
    try {
        if (options_.ReportDirectory) ReportStudent(&outcome, {}, carried, place);
        if (output_ != OutputForm::Json) {
            csv_.AppendOutcome(out.Text(), carried ? *carried : CarriedColumns{}, outcome, place);
        } else {
            write::AppendOutcome(out.Text(), outcome, options_, carried, place);
            out.Text() += '\n';
        }
    } catch (...) {
        TakeBack(out, written);
        throw;
    }
    // Many short replies add up as well; whole, they may stay in memory
    // when there is no file.
    try {
        out.SpillIfFull();
    } catch (const SpillFailure&) {
    }
    // Counted by what was written, once it is.
    ++(std::holds_alternative<ScreenError>(outcome) ? tally_.Refused : tally_.Answered);
}

// Follows AppendAnswer's pattern without a run: page, text, count, and everything taken back on a
// throw. AnswerRequest also calls it from its catch blocks, after removing the partial reply, so
// the refusal stands in that reply's place.
void LineHandler::AppendRefusal(SpillBuffer& out, std::string_view what,
                                const CarriedColumns* carried, const FaultPlace& place) {
    const WrittenSoFar written = Written(out);
    try {
        if (options_.ReportDirectory) ReportStudent(nullptr, what, carried, place);
        if (output_ != OutputForm::Json) {
            csv_.AppendInvalid(out.Text(), carried ? *carried : CarriedColumns{}, what, place);
        } else {
            write::AppendInvalid(out.Text(), what, carried, place);
            out.Text() += '\n';
        }
    } catch (...) {
        TakeBack(out, written);
        throw;
    }
    ++tally_.Invalid;
}

// Two sizes are enough to undo a reply, because replies and index entries are only ever added at
// the end. With 4 entries noted and 5 present, TakeBack erases the fifth.
LineHandler::WrittenSoFar LineHandler::Written(const SpillBuffer& out) const {
    return {out.Size(), reportEntries_.size()};
}

// A reply that could not be made whole leaves neither output nor an index
// line behind (its page, if written, is replaced by the one that follows).
void LineHandler::TakeBack(SpillBuffer& out, const WrittenSoFar& written) {
    out.TakeBack(written.Output);
    reportEntries_.erase(reportEntries_.begin() + static_cast<std::ptrdiff_t>(written.Entries),
                         reportEntries_.end());
}

std::vector<std::string> LineHandler::LineCarriedNames() const {
    std::vector<std::string> names(LineColumnNames().begin(), LineColumnNames().end());
    if (lineColumnNames_)
        names.insert(names.end(), lineColumnNames_->begin(), lineColumnNames_->end());
    return names;
}

// The result points to lineCarried_ and holds until the next call; its values are views of the
// line's columns and of other members, so `columns` must live as long. `unknown` receives the
// first column that the CSV output has no place for and is left alone for JSON, where each line
// brings its own names.
const CarriedColumns* LineHandler::LineCarried(std::int64_t number, const LineColumns& columns,
                                               std::string& unknown) {
    if (output_ == OutputForm::Json) {
        // JSON output needs no line column: its replies are in input order, one a line.
        if (columns.empty()) return nullptr;
        lineCarriedNames_.clear();
        lineCarried_.Values.clear();
        for (const auto& [name, value] : columns) {
            lineCarriedNames_.push_back(name);
            lineCarried_.Values.emplace_back(value);
        }
        // Set only when the list is complete: adding a name can move the vector's storage and
        // leave an earlier span pointing at freed memory.
        lineCarried_.Names = lineCarriedNames_;
        return &lineCarried_;
    }
    // The names are settled by the first CSV reply and not looked up again, so lineColumnNames_
    // has to be filled before that.
    if (lineCarriedNames_.empty()) lineCarriedNames_ = LineCarriedNames();
    lineText_ = number > 0 ? std::to_string(number) : std::string();
    lineCarried_.Names = lineCarriedNames_;
    // Every slot starts out empty, so a column that this line leaves out does not show the
    // previous line's value.
    lineCarried_.Values.assign(lineCarriedNames_.size(), std::string_view());
    lineCleaned_.resize(lineCarriedNames_.size());
    lineCarried_.Values[0] = lineText_;
    for (const auto& [name, value] : columns) {
        // The search starts after slot 0, so a column from the line cannot overwrite the line
        // number. Among "line", "id", "group", a value for "group" is found at index 2.
        const auto at = std::find(lineCarriedNames_.begin() + 1, lineCarriedNames_.end(), name);
        if (at == lineCarriedNames_.end()) {
            if (unknown.empty()) unknown = name;
            continue;
        }
        // A value the line escaped (\u0000) is cleaned as the database's
        // texts are: the output must read back.
        const auto index = static_cast<std::size_t>(at - lineCarriedNames_.begin());
        lineCarried_.Values[index] = write::CleanText(value, lineCleaned_[index]);
    }
    return &lineCarried_;
}

// Runs the request and turns each kind of failure into the matching reply. `placeOf` is called
// once the outcome is known, with the screen's error or null, so the work of finding the faulty
// entry is done for refusals only.
template <typename Request, typename PlaceOf>
Reply::Kind LineHandler::AnswerRequest(Request& request, const CarriedColumns* carried,
                                       const std::string& name, SpillBuffer& out,
                                       std::string& failure, PlaceOf placeOf) {
    const WrittenSoFar written = Written(out);
    // The reply, its page included, reads one state of the database; the
    // read lock goes once it is made.
    struct EndReading {
        // This guard stands outside the try block, so the reading also ends after the catch
        // blocks, whichever return is taken.
        Runner& runner;
        ~EndReading() { runner.EndReading(); }
    } endReading{runner_};
    try {
        const RunOutcome& outcome = runner_.Run(request);
        const FaultPlace place = placeOf(std::get_if<ScreenError>(&outcome));
        AppendAnswer(out, outcome, carried, place);
        // A refusal by a screen's check is returned as Answered too; only the tally tells the two
        // apart.
        return Reply::Kind::Answered;
    } catch (const DatabaseFailure& databaseFailure) {
        // Nothing is written or counted for this request: the partial reply goes, and the reason
        // travels in `failure`.
        TakeBack(out, written);
        failure = databaseFailure.what();
        return Reply::Kind::DatabaseFailed;
    } catch (const std::bad_alloc&) {
        // One line that needs more memory than there is: that line is
        // answered as invalid and the run goes on.
        TakeBack(out, written);
        // Cutting a string keeps its capacity. The request to release it comes before the refusal,
        // which needs memory itself.
        out.Text().shrink_to_fit();
        AppendRefusal(out, "not enough memory to handle " + name, carried);
        return Reply::Kind::Invalid;
    } catch (const SpillFailure& spill) {
        // The same for a reply too long for memory that has nowhere else to go.
        TakeBack(out, written);
        // The shift turns bytes into KiB: 1048576 >> 10 is 1024.
        AppendRefusal(out,
                      name + ": its reply (over " + std::to_string(out.MemoryBytes() >> 10) +
                          " KiB) needs a temporary file, and none could be written in " +
                          spill.Directory() + " (" + spill.Cause() +
                          "): set TMPDIR to a folder with room",
                      carried);
        return Reply::Kind::Invalid;
    }
}

// The carried columns are built twice: first with the number alone, so that a line too long or
// unreadable still names itself in CSV output, then with the line's own columns once it has been
// read.
Reply::Kind LineHandler::Answer(const json::InputLine& line, SpillBuffer& out,
                                std::string& failure) {
    const auto number = static_cast<std::int64_t>(line.Number);
    static const LineColumns kNoColumns;
    std::string unknown;
    const CarriedColumns* carried = LineCarried(number, kNoColumns, unknown);
    // Set before anything can be refused, since a refusal writes a page as well. Clearing the
    // answers keeps the previous line's off that page.
    reportRow_.Unit = "line";
    reportRow_.Number = number;
    reportRow_.Answers.clear();
    try {
        if (line.TooLong) {
            AppendRefusal(out, TooLongText(LineName(number), maxLineBytes_), carried);
            return Reply::Kind::Invalid;
        }
        json::ReadLine(line.Text, read_);
        if (const auto* invalid = std::get_if<InvalidLine>(&read_)) {
            FaultPlace place;
            place.Column = invalid->Column;
            place.Value = invalid->Value;
            AppendRefusal(out, invalid->What, carried, place);
            return Reply::Kind::Invalid;
        }
        // InvalidLine has been dealt with above, so a line that holds no AnswersRequest must hold
        // a ProfileRequest.
        const LineColumns& columns = std::holds_alternative<AnswersRequest>(read_)
                                         ? std::get<AnswersRequest>(read_).Columns
                                         : std::get<ProfileRequest>(read_).Columns;
        carried = LineCarried(number, columns, unknown);
        if (!unknown.empty()) {
            AppendRefusal(out,
                          LineName(number) + ": the column \"" + unknown +
                              "\" is not among the first line's, which name the CSV output's "
                              "columns",
                          carried);
            return Reply::Kind::Invalid;
        }
        if (auto* answers = std::get_if<AnswersRequest>(&read_)) {
            // Noted before the run, as the page is to show what the line said.
            if (options_.ReportDirectory) reportRow_.Answers = spreadsheet::AnswersAsRead(*answers);
            const auto pathOf = [](const std::string& screen, const checks::CheckFailure& failure) {
                return spreadsheet::ColumnOfControl(screen, failure, true);
            };
            warnings_ = AnswerWarnings(*answers, pathOf);
            // The run is handed the request itself and not as const, so the entries are quoted,
            // and the other refusals looked for, from a copy made beforehand.
            const AnswersRequest asRead = *answers;
            return AnswerRequest(
                *answers, carried, LineName(number), out, failure, [&](const ScreenError* error) {
                    FaultPlace place;
                    place.Warnings = &warnings_;
                    if (!error) return place;
                    const auto entryOf = [&](const ScreenError& e) { return EntryOf(asRead, e); };
                    // These texts are kept in members because the place is used after this lambda
                    // has returned; locals would be gone by then.
                    placeColumn_ =
                        spreadsheet::ColumnOfControl(error->Screen, error->Failure, true);
                    placeValue_ = spreadsheet::CutCell(entryOf(*error));
                    placeAlso_ = OtherRefusals(asRead, pathOf, entryOf);
                    place.Column = placeColumn_;
                    place.Value = placeValue_;
                    place.Also = placeAlso_;
                    return place;
                });
        }
        // A profile brings no warnings of its own, and the list still holds those of the last line
        // that had answers.
        warnings_.clear();
        return AnswerRequest(std::get<ProfileRequest>(read_), carried, LineName(number), out,
                             failure, [&](const ScreenError*) {
                                 FaultPlace place;
                                 place.Warnings = &warnings_;
                                 return place;
                             });
    } catch (const std::bad_alloc&) {
        // Catches what runs out of memory outside AnswerRequest's own try block, such as reading
        // the line or writing a refusal. No taking back is needed here, because AppendRefusal has
        // already undone its own part.
        AppendRefusal(out, "not enough memory to handle " + LineName(number), carried);
        return Reply::Kind::Invalid;
    }
}

Reply::Kind LineHandler::AnswerRow(const spreadsheet::CsvLayout& layout, const csv::Record& row,
                                   std::int64_t rowNumber, SpillBuffer& out, std::string& failure) {
    // Only the first such row is remembered, for ReportTally; after it the check is skipped for
    // the rest. The row itself is still read and answered.
    if (tally_.FirstNonUtf8Row == 0 && !IsUtf8(row)) tally_.FirstNonUtf8Row = rowNumber;
    const CarriedColumns carried = CarriedOf(layout, &row);
    const std::string start = RowName(rowNumber) + ": ";
    reportRow_.Unit = "row";
    reportRow_.Number = rowNumber;
    if (options_.ReportDirectory) reportRow_.Answers = spreadsheet::AnswersAsRead(layout, row);
    // Checked before any answer is read, since the layout finds cells by position and a missing or
    // extra one would shift the answers. Row 5 with 11 cells under 12 headings gives "row 5: 11
    // fields where the header has 12".
    if (row.size() != layout.FieldCount) {
        AppendRefusal(out,
                      start + std::to_string(row.size()) +
                          (row.size() == 1 ? " field" : " fields") + " where the header has " +
                          std::to_string(layout.FieldCount),
                      &carried);
        return Reply::Kind::Invalid;
    }
    auto read = spreadsheet::ReadCsvAnswers(layout, row);
    if (const auto* invalid = std::get_if<InvalidLine>(&read)) {
        // Kept in a member like the other parts of a place; the refusal below is given it together
        // with the column, the value and the further faults.
        placeCell_ =
            spreadsheet::CellName(spreadsheet::FieldOfColumn(layout, invalid->Column), rowNumber);
        AppendRefusal(out, start + invalid->What, &carried,
                      {invalid->Column, invalid->Value, placeCell_, invalid->Also});
        return Reply::Kind::Invalid;
    }
    AnswersRequest& answers = std::get<AnswersRequest>(read);
    const auto nameOf = [&](const std::string& screen, const checks::CheckFailure& failure) {
        return spreadsheet::ColumnOfControl(layout, screen, failure);
    };
    warnings_ = AnswerWarnings(answers, nameOf);
    // Copied before the run for the same reason as a line's answers; OtherRefusals works on this
    // copy.
    const AnswersRequest asRead = answers;
    return AnswerRequest(
        answers, &carried, RowName(rowNumber), out, failure, [&](const ScreenError* error) {
            FaultPlace place;
            place.Warnings = &warnings_;
            if (!error) return place;
            // The text quoted is the sheet's own cell, taken from the row and not from the request
            // made out of it.
            const auto cellOf = [&](const ScreenError& e) {
                return std::string(spreadsheet::CellOfControl(layout, row, e.Screen, e.Failure));
            };
            placeColumn_ = nameOf(error->Screen, error->Failure);
            placeValue_ = spreadsheet::CutCell(cellOf(*error));
            placeCell_ = spreadsheet::CellName(
                spreadsheet::FieldOfControl(layout, error->Screen, error->Failure), rowNumber);
            placeAlso_ = OtherRefusals(asRead, nameOf, cellOf);
            place.Column = placeColumn_;
            place.Value = placeValue_;
            place.Cell = placeCell_;
            place.Also = placeAlso_;
            return place;
        });
}

// There are no cells to take from, so the carried columns keep their names and stay empty, which
// keeps the output's width the same as for other rows.
void LineHandler::AnswerBadRow(const spreadsheet::CsvLayout& layout, std::int64_t rowNumber,
                               std::string_view what, SpillBuffer& out) {
    const CarriedColumns carried = CarriedOf(layout, nullptr);
    StartUnreadRow(rowNumber);
    AppendRefusal(out, RowName(rowNumber) + ": " + std::string(what), &carried);
}

// The limit quoted is the handler's own maxLineBytes_, the one that also applies to lines.
void LineHandler::AnswerTooLongRow(const spreadsheet::CsvLayout& layout, std::int64_t rowNumber,
                                   SpillBuffer& out) {
    const CarriedColumns carried = CarriedOf(layout, nullptr);
    StartUnreadRow(rowNumber);
    AppendRefusal(out, TooLongText(RowName(rowNumber), maxLineBytes_), &carried);
}

// A row that could not be read has a page of its own, with no answers: not
// the last row's number and answers.
void LineHandler::StartUnreadRow(std::int64_t rowNumber) {
    reportRow_.Unit = "row";
    reportRow_.Number = rowNumber;
    reportRow_.Answers.clear();
}

// Answers a single text through a buffer of its own and returns the reply without its last
// newline. A text of exactly maxLineBytes_ bytes is still accepted; one byte more is refused
// unread.
Reply LineHandler::Handle(std::string_view text) {
    json::InputLine line;
    line.Text = text;
    line.TooLong = text.size() > maxLineBytes_;
    SpillBuffer out;
    std::string failure;
    const Reply::Kind kind = Answer(line, out, failure);
    return ReplyOf(kind, out, std::move(failure));
}

}  // namespace telvaro::eval::run
