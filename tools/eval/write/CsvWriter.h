#pragma once
// The replies as a spreadsheet: a header, then for each input row its
// carried-through columns, its status (ok, error, invalid), the message and
// the focus, then the figures; or, for every target at once, one row per
// university with its category. Numbers read as in the JSON output; a field
// is quoted when it must be.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "eval/base/CarriedColumns.h"
#include "eval/base/Outcome.h"
#include "telvaro/text/CsvField.h"

namespace telvaro::eval::write {

// A text from the database, or one a JSON line decoded, as the JSON form
// writes it: each broken UTF-8 sequence one U+FFFD; a NUL, which spreadsheet
// programs cut a cell at (and our own reader refuses), is dropped. Plain
// texts are passed as they are; otherwise the result is in `cleaned`.
std::string_view CleanText(std::string_view text, std::string& cleaned);

// How the output sheet is written: as the input sheet was, so it opens with
// the settings it was exported with.
struct CsvDialect {
    char Separator = ',';
    bool DecimalComma = false;
};

// The warnings in one cell: "warning; warning".
std::string JoinedWarnings(const std::vector<std::string>& warnings);

class CsvWriter {
  public:
    enum class Form {
        Figures,           // one row per applicant: the figures and the limits
        FiguresAndCount,   // the same and the number of universities
        UniversityPerRow,  // every target at once: one row per university
        Summary,           // every target at once: one row per student (SummaryRow.cpp)
    };
    // `options`: the order of the universities, the summary's top N, whether
    // the summary explains the figures.
    explicit CsvWriter(Form form, CsvDialect dialect = {}, MatchOptions options = {})
        : form_(form), dialect_(dialect), options_(std::move(options)) {}

    // The scores and limits, as the figure forms and the summary write them.
    static constexpr std::array<const char*, 9> kFigureColumns{
        "OverallScore",  "AcceptanceLevel", "ReputationLevel",
        "PersonalScore", "AcademicScore",   "AchievementScore",
        "GradeScore",    "AnalyticalLimit", "QuantitativeLimit"};

    // The columns this form writes after the carried ones: a carried column
    // of the same name would make the output ambiguous.
    std::vector<std::string> ColumnNames() const;

    // Each Append writes whole lines, ending in LF.
    void AppendHeader(std::string& out, std::span<const std::string> carriedNames) const;
    void AppendOutcome(std::string& out, const CarriedColumns& carried, const RunOutcome& outcome,
                       const FaultPlace& place = {}) const;
    void AppendInvalid(std::string& out, const CarriedColumns& carried, std::string_view message,
                       const FaultPlace& place = {}) const;

  private:
    void AppendStart(std::string& out, const CarriedColumns& carried, std::string_view status,
                     std::string_view message, std::string_view focus,
                     const FaultPlace& place) const;
    void AppendEmptyRest(std::string& out) const;
    void AppendFigures(std::string& out, const model::EvaluationResult& result,
                       const TargetMatch& match) const;
    std::vector<std::string> SummaryColumnNames() const;
    UniversityOrder BestFirst() const;
    void AppendSummary(std::string& out, const CarriedColumns& carried, const Evaluated& evaluated,
                       const FaultPlace& notes) const;
    // The one-row-per-university form: read again category by category where
    // the run can, otherwise from the rows it kept.
    void AppendStreamedUniversities(std::string& out, const CarriedColumns& carried,
                                    const Evaluated& evaluated, const FaultPlace& notes) const;
    void AppendKeptUniversities(std::string& out, const CarriedColumns& carried,
                                const Evaluated& evaluated, const FaultPlace& notes) const;
    void Separate(std::string& out) const { out += dialect_.Separator; }
    void AppendField(std::string& out, std::string_view field) const {
        text::AppendCsvField(out, field, dialect_.Separator);
    }
    void AppendNumber(std::string& out, double value) const;
    void AppendNumber(std::string& out, std::int64_t value) const;
    void AppendValue(std::string& out, const data::Value& value) const;

    Form form_;
    CsvDialect dialect_;
    MatchOptions options_;
};

}  // namespace telvaro::eval::write
