/*
 * Writes evaluation outcomes as CSV lines whose columns depend on the form. Each data row starts
 * with AppendStart, which writes the carried values and eight common fields and leaves the line
 * open after the last one. What follows puts a separator before each of its cells, and either
 * fills the form's columns or leaves them empty through AppendEmptyRest. ColumnNames,
 * AppendEmptyRest and the code writing the cells must agree on number and order of columns, or
 * rows no longer line up with the header.
 */
#include "eval/write/CsvWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "eval/base/TargetUnion.h"
#include "eval/base/Utf8.h"
#include "eval/write/NumberOutput.h"

using telvaro::model::EvaluationResult;

namespace telvaro::eval::write {

// Returns a view of either `text` or `cleaned`, so both must outlive its use, and `text` must not
// itself point into `cleaned`, which is cleared. Any non-ASCII text takes the copying path, even
// when its UTF-8 is valid.
std::string_view CleanText(std::string_view text, std::string& cleaned) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c != '\0' && static_cast<unsigned char>(c) < 0x80;
    });
    if (plain) return text;
    cleaned.clear();
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\0') {
            ++i;
        } else if (static_cast<unsigned char>(text[i]) < 0x80) {
            cleaned += text[i++];
        } else {
            // The return value is how many bytes of `text` were consumed, which moves the loop
            // past the whole sequence.
            i += AppendRepairedUtf8(cleaned, text, i);
        }
    }
    return cleaned;
}

namespace {

// What went wrong and where: the screen's message and control, the sheet's
// column, value and cell, the other cells at fault; then the warnings.
constexpr std::array<const char*, 8> kStartColumns{"status", "message", "focus", "column",
                                                   "value",  "cell",    "also",  "warnings"};
// The query's columns, in the order of the results grid; and a university's
// row of the every-target form, with the category second.
constexpr std::array<const char*, 5> kQueryColumns{"University", "Reputation", "Quantitative",
                                                   "Analytical", "Acceptance"};
// The rows put the category between the query's first column and the other four; this order has to
// match them.
constexpr std::array<const char*, 6> kUniversityRowColumns{
    "University", "Category", "Reputation", "Quantitative", "Analytical", "Acceptance"};

}  // namespace

std::string JoinedWarnings(const std::vector<std::string>& warnings) {
    std::string text;
    for (const std::string& warning : warnings) {
        // Tests the text so far, not the position: "a", "", "b" gives "a; ; b", but a leading
        // empty warning leaves no separator.
        if (!text.empty()) text += "; ";
        text += warning;
    }
    return text;
}

// Writes the separator first and then the number, so a value that is not finite still takes up its
// column.
void CsvWriter::AppendNumber(std::string& out, double value) const {
    Separate(out);
    if (!std::isfinite(value)) return;  // empty, as JSON's null
    // Marks where the number begins, so that the search and replacement below leave earlier output
    // alone.
    const std::size_t start = out.size();
    AppendShortestDouble(out, value);
    if (!dialect_.DecimalComma) return;
    const auto begin = out.begin() + static_cast<std::ptrdiff_t>(start);
    // A number without a point needs neither a comma nor quotes. With DecimalComma, 0.5 becomes
    // 0,5 between semicolons and "0,5" in quotes between commas.
    if (std::find(begin, out.end(), '.') == out.end()) return;
    std::replace(begin, out.end(), '.', ',');
    // Between commas a decimal comma is quoted, as spreadsheets write it.
    if (dialect_.Separator == ',') {
        out.insert(start, 1, '"');
        out += '"';
    }
}

void CsvWriter::AppendNumber(std::string& out, std::int64_t value) const {
    Separate(out);
    AppendInteger(out, value);
}

void CsvWriter::AppendValue(std::string& out, const data::Value& value) const {
    if (const auto* real = std::get_if<double>(&value)) {
        AppendNumber(out, *real);
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        AppendNumber(out, *whole);
    } else {
        // A value that is neither number nor text becomes an empty cell; the separator is written
        // regardless to keep the columns aligned.
        Separate(out);
        if (const auto* text = std::get_if<std::string>(&value)) {
            std::string cleaned;
            AppendField(out, CleanText(*text, cleaned));
        }
    }
}

// Eight common columns come first, then the form's own: 17 in all for Figures, 18 for
// FiguresAndCount and 14 for UniversityPerRow.
std::vector<std::string> CsvWriter::ColumnNames() const {
    std::vector<std::string> names(kStartColumns.begin(), kStartColumns.end());
    if (form_ == Form::Summary) {
        const std::vector<std::string> summary = SummaryColumnNames();
        names.insert(names.end(), summary.begin(), summary.end());
    } else if (form_ == Form::UniversityPerRow) {
        names.insert(names.end(), kUniversityRowColumns.begin(), kUniversityRowColumns.end());
    } else {
        names.insert(names.end(), kFigureColumns.begin(), kFigureColumns.end());
        if (form_ == Form::FiguresAndCount) names.emplace_back("count");
    }
    return names;
}

void CsvWriter::AppendHeader(std::string& out, std::span<const std::string> carriedNames) const {
    for (const std::string& name : carriedNames) {
        AppendField(out, name);
        // Each carried name is followed by a separator, so with no carried columns the line starts
        // directly with "status".
        Separate(out);
    }
    const std::vector<std::string> names = ColumnNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) Separate(out);
        // The form's own names are written without quoting, so none of them may contain a
        // separator or a quote.
        out += names[i];
    }
    out += '\n';
}

// The fields follow the order of kStartColumns. No separator is written after the warnings,
// because the next cell brings its own.
void CsvWriter::AppendStart(std::string& out, const CarriedColumns& carried,
                            std::string_view status, std::string_view message,
                            std::string_view focus, const FaultPlace& place) const {
    for (const std::string_view value : carried.Values) {
        AppendField(out, value);
        Separate(out);
    }
    out += status;
    for (const std::string_view field :
         {message, focus, place.Column, place.Value, place.Cell, place.Also}) {
        Separate(out);
        AppendField(out, field);
    }
    // Written even without warnings, so the eighth field is always there, if empty.
    Separate(out);
    if (place.Warnings) AppendField(out, JoinedWarnings(*place.Warnings));
}

// AppendStart left the line open after its last field, so one separator per remaining column makes
// that many empty cells: 6 for UniversityPerRow, 10 for FiguresAndCount. A column added to a form
// must be counted here too.
void CsvWriter::AppendEmptyRest(std::string& out) const {
    std::size_t columns = kUniversityRowColumns.size();
    if (form_ == Form::Summary) {
        columns = SummaryColumnNames().size();
    } else if (form_ != Form::UniversityPerRow) {
        columns = kFigureColumns.size() + (form_ == Form::FiguresAndCount ? 1 : 0);
    }
    out.append(columns, dialect_.Separator);
    out += '\n';
}

// The order is that of kFigureColumns. The explicit std::int64_t selects the integer overload; a
// plain int would be ambiguous between it and the double one.
void CsvWriter::AppendFigures(std::string& out, const EvaluationResult& result,
                              const TargetMatch& match) const {
    AppendNumber(out, result.OverallScore);
    AppendNumber(out, result.AcceptanceLevel);
    AppendNumber(out, std::int64_t{result.ReputationLevel});
    AppendNumber(out, std::int64_t{result.PersonalScore});
    AppendNumber(out, std::int64_t{result.AcademicScore});
    AppendNumber(out, std::int64_t{result.AchievementScore});
    AppendNumber(out, std::int64_t{result.GradeScore});
    AppendNumber(out, std::int64_t{match.Query.AnalyticalLimit});
    AppendNumber(out, std::int64_t{match.Query.QuantitativeLimit});
}

// Keeps the form's full width, so an input row that could not be evaluated still gives one
// complete line.
void CsvWriter::AppendInvalid(std::string& out, const CarriedColumns& carried,
                              std::string_view message, const FaultPlace& place) const {
    AppendStart(out, carried, "invalid", message, "", place);
    AppendEmptyRest(out);
}

// Needs both Categories and StreamCategory to be set, which AppendOutcome checks. The counts are
// known beforehand, so the row for no university can be written without reading anything.
void CsvWriter::AppendStreamedUniversities(std::string& out, const CarriedColumns& carried,
                                           const Evaluated& evaluated,
                                           const FaultPlace& notes) const {
    const auto& counts = evaluated.Categories->Counts;
    if (counts[0] + counts[1] + counts[2] == 0) {
        AppendStart(out, carried, "ok", kNoUniversityMessage, "", notes);
        AppendEmptyRest(out);
        return;
    }
    // Read again category by category, in the union's order; the rows hold
    // the query's five columns.
    for (const matching::Target category :
         {matching::Target::Safety, matching::Target::MidRange, matching::Target::LongShot}) {
        evaluated.StreamCategory(category, [&](std::span<const data::Value> row) {
            AppendStart(out, carried, "ok", "", "", notes);
            AppendValue(out, row[0]);
            Separate(out);
            out += TargetName(category);
            // Starts at 1 because the first cell was written before the category; five cells in
            // the row thus fill the six columns.
            for (std::size_t c = 1; c < row.size(); ++c) AppendValue(out, row[c]);
            out += '\n';
        });
    }
}

// Used when the rows cannot be streamed; it writes the same columns from the rows the run kept, in
// the order options_.Order asks for.
void CsvWriter::AppendKeptUniversities(std::string& out, const CarriedColumns& carried,
                                       const Evaluated& evaluated, const FaultPlace& notes) const {
    const std::vector<TargetMatch>& targets = evaluated.Targets;
    const std::vector<ClassifiedUniversity> universities =
        ClassifiedUniversitiesOf(evaluated, options_.Order);
    if (universities.empty()) {
        // Admitted nowhere: one row still says so, so no applicant is lost.
        AppendStart(out, carried, "ok", kNoUniversityMessage, "", notes);
        AppendEmptyRest(out);
        return;
    }
    // Column positions are looked up once, by name, in the first target's table and then used for
    // the rows of every category, so the tables must share one layout.
    std::array<std::optional<std::size_t>, kQueryColumns.size()> places;
    for (std::size_t c = 0; c < kQueryColumns.size(); ++c) {
        places[c] = targets[0].Universities->ColumnIndex(kQueryColumns[c]);
    }
    const auto appendColumn = [&](const std::vector<data::Value>& row, std::size_t c) {
        // A column the table lacks, or a row too short to reach it, gives an empty cell instead of
        // shifting the ones after it.
        if (places[c] && *places[c] < row.size()) {
            AppendValue(out, row[*places[c]]);
        } else {
            Separate(out);
        }
    };
    for (const ClassifiedUniversity& university : universities) {
        AppendStart(out, carried, "ok", "", "", notes);
        appendColumn(*university.Row, 0);
        Separate(out);
        out += TargetName(university.Category);
        for (std::size_t c = 1; c < kQueryColumns.size(); ++c) {
            appendColumn(*university.Row, c);
        }
        out += '\n';
    }
}

void CsvWriter::AppendOutcome(std::string& out, const CarriedColumns& carried,
                              const RunOutcome& outcome, const FaultPlace& place) const {
    // An error row takes the full place of the fault, while successful rows get only what
    // WarningsOnly keeps of it. The focus cell holds the screen and the control, separated by a
    // space.
    if (const auto* error = std::get_if<ScreenError>(&outcome)) {
        AppendStart(out, carried, "error", error->Failure.Message,
                    error->Screen + " " + error->Failure.Control, place);
        AppendEmptyRest(out);
        return;
    }
    const Evaluated& evaluated = std::get<Evaluated>(outcome);
    const FaultPlace notes = place.WarningsOnly();
    if (form_ == Form::Summary) {
        AppendSummary(out, carried, evaluated, notes);
        return;
    }
    if (form_ == Form::UniversityPerRow) {
        if (evaluated.StreamCategory && evaluated.Categories) {
            AppendStreamedUniversities(out, carried, evaluated, notes);
        } else {
            AppendKeptUniversities(out, carried, evaluated, notes);
        }
        return;
    }
    const EvaluationResult& result = evaluated.Result;
    // The figure forms read only the first target, so Targets must not be empty here.
    const TargetMatch& match = evaluated.Targets.front();
    // With QueryOnly the count is not used: its cell stays empty instead of showing 0, and the
    // message for no university is not given. Otherwise a count of 0 writes both.
    const bool matched = !options_.QueryOnly;
    const bool admittedNowhere = matched && match.Count == 0;
    AppendStart(out, carried, "ok", admittedNowhere ? kNoUniversityMessage : "", "", notes);
    AppendFigures(out, result, match);
    if (form_ == Form::FiguresAndCount) {
        Separate(out);
        if (matched) AppendInteger(out, match.Count);
    }
    out += '\n';
}

}  // namespace telvaro::eval::write
