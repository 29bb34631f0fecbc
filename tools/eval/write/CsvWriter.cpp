#include "eval/write/CsvWriter.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "eval/run/TargetUnion.h"
#include "eval/write/NumberOutput.h"

namespace telvaro::eval {
namespace {

constexpr std::array<const char*, 3> kStartColumns{"status", "message", "focus"};
constexpr std::array<const char*, 9> kFigureColumns{
    "OverallScore",     "AcceptanceLevel", "ReputationLevel", "PersonalScore",    "AcademicScore",
    "AchievementScore", "GradeScore",      "AnalyticalLimit", "QuantitativeLimit"};
// The query's columns, in the order of the results grid, with the category second.
constexpr std::array<const char*, 5> kQueryColumns{"University", "Reputation", "Quantitative",
                                                   "Analytical", "Acceptance"};
constexpr std::array<const char*, 6> kUniversityColumns{"University",   "Category",   "Reputation",
                                                        "Quantitative", "Analytical", "Acceptance"};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void AppendNumber(std::string& out, double value) {
    out += ',';
    if (std::isfinite(value)) AppendShortestDouble(out, value);  // otherwise empty, as JSON's null
}

void AppendNumber(std::string& out, std::int64_t value) {
    out += ',';
    AppendInteger(out, value);
}

void AppendValue(std::string& out, const data::Value& value) {
    out += ',';
    if (const auto* real = std::get_if<double>(&value)) {
        if (std::isfinite(*real)) AppendShortestDouble(out, *real);
    } else if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        AppendInteger(out, *whole);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        AppendCsvField(out, *text);
    }
}

void AppendNames(std::string& out, const auto& names) {
    for (const char* name : names) {
        out += ',';
        out += name;
    }
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (IsBlank(field.front()) || IsBlank(field.back())));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void CsvWriter::AppendHeader(std::string& out, std::span<const std::string> carriedNames) const {
    for (const std::string& name : carriedNames) {
        AppendCsvField(out, name);
        out += ',';
    }
    out += kStartColumns[0];
    AppendNames(out, std::span(kStartColumns).subspan(1));
    if (form_ == Form::UniversityPerRow) {
        AppendNames(out, kUniversityColumns);
    } else {
        AppendNames(out, kFigureColumns);
        if (form_ == Form::FiguresAndCount) out += ",count";
    }
    out += '\n';
}

void CsvWriter::AppendStart(std::string& out, const CarriedColumns& carried,
                            std::string_view status, std::string_view message,
                            std::string_view focus) const {
    for (const std::string_view value : carried.Values) {
        AppendCsvField(out, value);
        out += ',';
    }
    out += status;
    out += ',';
    AppendCsvField(out, message);
    out += ',';
    AppendCsvField(out, focus);
}

void CsvWriter::AppendEmptyRest(std::string& out) const {
    std::size_t columns = kUniversityColumns.size();
    if (form_ != Form::UniversityPerRow) {
        columns = kFigureColumns.size() + (form_ == Form::FiguresAndCount ? 1 : 0);
    }
    out.append(columns, ',');
    out += '\n';
}

void CsvWriter::AppendInvalid(std::string& out, const CarriedColumns& carried,
                              std::string_view message) const {
    AppendStart(out, carried, "invalid", message, "");
    AppendEmptyRest(out);
}

void CsvWriter::AppendOutcome(std::string& out, const CarriedColumns& carried,
                              const RunOutcome& outcome) const {
    if (const auto* error = std::get_if<ScreenError>(&outcome)) {
        AppendStart(out, carried, "error", error->Failure.Message,
                    error->Screen + " " + error->Failure.Control);
        AppendEmptyRest(out);
        return;
    }
    const Evaluated& evaluated = std::get<Evaluated>(outcome);
    if (form_ == Form::UniversityPerRow) {
        const std::vector<TargetMatch>& targets = evaluated.Targets;
        std::vector<ClassifiedUniversity> universities;
        if (targets.size() == 3 && targets[0].Universities && targets[1].Universities &&
            targets[2].Universities) {
            universities = ClassifyUniversities(targets[0].Universities->Rows(),
                                                targets[1].Universities->Rows(),
                                                targets[2].Universities->Rows());
        }
        if (universities.empty()) {
            // Admitted nowhere: one row still says so, so no applicant is lost.
            AppendStart(out, carried, "ok", "", "");
            AppendEmptyRest(out);
            return;
        }
        std::array<std::optional<std::size_t>, kQueryColumns.size()> places;
        for (std::size_t c = 0; c < kQueryColumns.size(); ++c) {
            places[c] = targets[0].Universities->ColumnIndex(kQueryColumns[c]);
        }
        const auto appendColumn = [&](const std::vector<data::Value>& row, std::size_t c) {
            if (places[c] && *places[c] < row.size()) {
                AppendValue(out, row[*places[c]]);
            } else {
                out += ',';
            }
        };
        for (const ClassifiedUniversity& university : universities) {
            AppendStart(out, carried, "ok", "", "");
            appendColumn(*university.Row, 0);
            out += ',';
            out += TargetName(university.Category);
            for (std::size_t c = 1; c < kQueryColumns.size(); ++c) {
                appendColumn(*university.Row, c);
            }
            out += '\n';
        }
        return;
    }
    const EvaluationResult& result = evaluated.Result;
    const TargetMatch& match = evaluated.Targets.front();
    AppendStart(out, carried, "ok", "", "");
    AppendNumber(out, result.OverallScore);
    AppendNumber(out, result.AcceptanceLevel);
    AppendNumber(out, std::int64_t{result.ReputationLevel});
    AppendNumber(out, std::int64_t{result.PersonalScore});
    AppendNumber(out, std::int64_t{result.AcademicScore});
    AppendNumber(out, std::int64_t{result.AchievementScore});
    AppendNumber(out, std::int64_t{result.GradeScore});
    AppendNumber(out, std::int64_t{match.Query.AnalyticalLimit});
    AppendNumber(out, std::int64_t{match.Query.QuantitativeLimit});
    if (form_ == Form::FiguresAndCount) {
        out += ',';
        if (match.Universities) AppendInteger(out, match.Universities->RecordCount());
    }
    out += '\n';
}

}  // namespace telvaro::eval
