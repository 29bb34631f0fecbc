#include "eval/report/StudentReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "eval/report/ChartSvg.h"
#include "eval/report/Html.h"
#include "eval/write/Explained.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/model/Readable.h"
#include "telvaro/text/AsciiText.h"

using telvaro::model::EvaluationResult;
using telvaro::model::Figure;
using telvaro::model::Readable;

namespace telvaro::eval::report {
namespace {

const matching::Target kCategories[3] = {matching::Target::Safety, matching::Target::MidRange,
                                         matching::Target::LongShot};

void Table(std::string& out, const NamedTexts& rows, const char* cssClass) {
    out += "<table class=\"";
    out += cssClass;
    out += "\">";
    for (const auto& [name, value] : rows) {
        out += "<tr><th>";
        AppendIsolatedHtml(out, name);
        out += "</th><td>";
        AppendIsolatedHtml(out, value);
        out += "</td></tr>";
    }
    out += "</table>\n";
}

std::optional<double> NumberOf(const data::Value& value) {
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    return std::nullopt;
}

std::string TextOf(const data::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto number = NumberOf(value)) return Readable(*number);
    return {};
}

// The words the steps' figures go by on the page, and how their values read.
struct FigureWords {
    const char* Name;
    const char* Shown;
    Figure Kind;
};
constexpr FigureWords kFigureWords[] = {
    {"PersonalScore", "Personal score", Figure::Score},
    {"AcademicScore", "Academic score", Figure::Score},
    {"AchievementScore", "Achievement score", Figure::Score},
    {"GradeScore", "Grade score", Figure::Score},
    {"AcceptanceLevel", "Acceptance level", Figure::Percent},
    {"AnalyticalAdjustment", "Analytical allowance", Figure::Score},
    {"QuantitativeAdjustment", "Quantitative allowance", Figure::Score},
};

const FigureWords& WordsFor(const char* name) {
    for (const FigureWords& words : kFigureWords)
        if (std::string_view(words.Name) == name) return words;
    return kFigureWords[0];
}

// What the acceptance level lets in, in the page's words.
std::string AcceptanceMeaning(double limit) {
    if (!(limit > 0)) return "No limit on the acceptance rate: every university's rate fits.";
    return "Universities admitting at least " + Readable(limit, Figure::Percent) +
           " of applicants fit; a higher level leaves fewer.";
}

void AppendStatus(std::string& out, const StudentRow& row) {
    out += "<p class=\"status-" + row.Status + "\">";
    if (row.Status == "ok") {
        out += "Evaluated";
    } else {
        out += row.Status == "error" ? "Refused by a screen's check: " : "Could not be read: ";
        AppendIsolatedHtml(out, row.Message);
        if (!row.Column.empty()) {
            out += " (column ";
            AppendIsolatedHtml(out, row.Column);
            out += ", value \"";
            AppendIsolatedHtml(out, row.Value);
            out += "\")";
        }
    }
    out += " &middot; " + row.Unit + " " + std::to_string(row.Number) + "</p>\n";
}

void AppendScores(std::string& out, const Evaluated& evaluated) {
    const EvaluationResult& r = evaluated.Result;
    const TargetMatch* mid = nullptr;
    for (const TargetMatch& match : evaluated.Targets)
        if (match.Query.TargetKind == matching::Target::MidRange) mid = &match;
    const double acceptance =
        mid ? matching::LimitAsQueried(mid->Query.AcceptanceLimit) : r.AcceptanceLevel;
    struct Row {
        std::string Name, Value, Meaning;
    };
    std::vector<Row> rows = {
        {"Overall score", Readable(r.OverallScore) + " of 100",
         "How the model rates the answers as a whole; higher is better."},
        {"Acceptance level", acceptance > 0 ? Readable(acceptance, Figure::Percent) : "no limit",
         AcceptanceMeaning(acceptance)},
        {"Reputation level", Readable(r.ReputationLevel) + " of 5",
         "With reputation matched, a university's mean rating must be at least this."},
    };
    if (mid) {
        rows.push_back({"Quantitative limit", Readable(mid->Query.QuantitativeLimit),
                        "The highest Quantitative score a mid-range university may expect: "
                        "yours, " +
                            Readable(evaluated.Profile.QuantitativeScore) +
                            ", with an allowance of " + Readable(r.QuantitativeAdjustment) + "."});
        rows.push_back({"Analytical limit", Readable(mid->Query.AnalyticalLimit),
                        "The same for the Analytical score: yours, " +
                            Readable(evaluated.Profile.AnalyticalScore) +
                            ", with an allowance of " + Readable(r.AnalyticalAdjustment) + "."});
    }
    rows.push_back({"Personal score", Readable(r.PersonalScore),
                    "From the self-assessment and extracurricular activities."});
    rows.push_back(
        {"Academic score", Readable(r.AcademicScore), "From the class rank and the grades."});
    rows.push_back({"Achievement score", Readable(r.AchievementScore),
                    "From the GRE, publications, experience and projects."});
    rows.push_back({"Grade score", Readable(r.GradeScore), "From the two 4-point grades."});
    out += "<table class=\"scores\">";
    for (const Row& row : rows) {
        out += "<tr><th>";
        AppendHtml(out, row.Name);
        out += "</th><td class=\"n\">";
        AppendHtml(out, row.Value);
        out += "</td><td class=\"meaning\">";
        AppendHtml(out, row.Meaning);
        out += "</td></tr>";
    }
    out += "</table>\n";
}

// The chart for the mid-range target, its description counting the filled
// points as the lists below sort them.
void AppendChart(std::string& out, const Evaluated& evaluated,
                 const std::vector<matching::UniversityFigures>& figures,
                 const std::vector<ClassifiedUniversity>& universities,
                 std::optional<std::size_t> nameAt) {
    // A report matches every target, safety, mid range and long shot in
    // this order; the mid-range run is drawn.
    chart::Layout layout = chart::LayOut(evaluated.Targets[1].Query, figures);
    std::map<std::string, matching::Target> categoryOf;
    for (const ClassifiedUniversity& u : universities)
        if (nameAt) categoryOf.emplace(TextOf((*u.Row)[*nameAt]), u.Category);
    std::array<std::size_t, 3> filled{};
    for (const chart::Point& point : layout.Points) {
        if (point.State != chart::PointState::Listed) continue;
        const auto found = categoryOf.find(figures[point.Row].University);
        if (found != categoryOf.end())
            ++filled[static_cast<std::size_t>(CodeOf(found->second) - 1)];
    }
    const chart::Region& mid = *std::find_if(layout.Regions.begin(), layout.Regions.end(),
                                             [](const chart::Region& r) { return r.Selected; });
    std::string description = std::to_string(layout.Listed) + " of " +
                              std::to_string(layout.Universities) +
                              " universities fit the Mid range limits (Quantitative up to " +
                              Readable(mid.QuantitativeLimit) + ", Analytical up to " +
                              Readable(mid.AnalyticalLimit) + ", acceptance rate at least " +
                              Readable(std::max(0.0, mid.AcceptanceLimit), Figure::Percent) +
                              ") and are drawn filled: " + std::to_string(filled[0]) +
                              " of them are listed below as safety schools, " +
                              std::to_string(filled[1]) + " as mid range.";
    if (layout.NotDrawn > 0)
        description += " " + std::to_string(layout.NotDrawn) +
                       " without a Quantitative score or acceptance rate are not drawn.";
    description += DensityNote(layout.Points.size());
    layout.Description = description;
    out += "<h2>Universities against the mid-range limits</h2><figure style=\"margin:0\">";
    out += ChartSvg(layout, figures);
    out += "<figcaption class=\"meaning\">";
    AppendHtml(out, description);
    out += "</figcaption></figure>";
}

void AppendWhatIf(std::string& out, const std::array<matching::TargetAdvice, 3>& advice) {
    out +=
        "<section class=\"keep\"><h2>What would change your list</h2><p class=\"meaning\">The "
        "smallest change of an answer you can still change that adds universities within a "
        "target's limits (safety schools count in the mid range and long shots too), the "
        "largest gain per step first; a retaken GRE section counts with the percentile the "
        "model's table gives the new score. Then the universities missed by one condition "
        "alone, the nearest first.</p><div class=\"whatif\">";
    for (std::size_t t = 0; t < advice.size(); ++t) {
        const matching::TargetAdvice& target = advice[t];
        out += "<div data-target=\"";
        out += TargetName(target.Kind);
        out += "\"><h3>";
        out += matching::TargetCaption(target.Kind);
        out += " (now " + std::to_string(target.CountNow) + ")</h3><ul class=\"changes\">";
        if (target.Changes.empty())
            out += "<li>No single change of these answers adds a university.</li>";
        for (const matching::ListChange& change : target.Changes) {
            out += "<li>";
            AppendHtml(out, change.Text);
            out += "</li>";
        }
        out += "</ul>";
        if (!target.NearMisses.empty()) {
            out += "<h3>Near misses</h3><ul class=\"near-misses\">";
            for (const matching::FigureTable::Miss& miss : target.NearMisses) {
                // The university's name keeps its own direction.
                const std::string text = matching::NearMissText(miss);
                out += "<li>";
                AppendIsolatedHtml(out, miss.University);
                AppendHtml(out, std::string_view(text).substr(miss.University.size()));
                out += "</li>";
            }
            out += "</ul>";
        }
        out += "</div>";
    }
    out += "</div></section>\n";
}

void AppendSteps(std::string& out, const Evaluated& evaluated) {
    out += "<section><h2>How the figures were reached</h2><div class=\"explanation\">";
    // The overall figures share their rules: each is written out once.
    std::map<std::string, std::string> shown;  // rule, the figure it was first shown for
    for (const write::ExplainedFigure& figure : write::ExplainFigures(evaluated.Profile)) {
        const FigureWords& words = WordsFor(figure.Name);
        out += "<h3>";
        out += words.Shown;
        out += "</h3>";
        // A chain made wholly of rules shown before reads as one line.
        const auto seen = [&](const write::ExplainedStep& step) { return shown.count(step.Rule); };
        if (!figure.Steps.empty() && std::all_of(figure.Steps.begin(), figure.Steps.end(), seen)) {
            std::string values;
            for (const write::ExplainedStep& step : figure.Steps)
                values +=
                    (values.empty() ? "" : " &rarr; ") + Html(Readable(step.Value, words.Kind));
            out += "<p>By the same steps as the " + Html(text::Lower(shown[figure.Steps[0].Rule])) +
                   ": " + values + "</p>";
            continue;
        }
        out += "<ol class=\"steps\">";
        for (const write::ExplainedStep& step : figure.Steps) {
            out += "<li>";
            const auto [first, added] = shown.emplace(step.Rule, words.Shown);
            if (added) {
                AppendHtml(out, step.Rule);
            } else {
                out += "as for the " + Html(text::Lower(first->second));
            }
            out += " &rarr; " + Html(Readable(step.Value, words.Kind)) + "</li>";
        }
        out += "</ol>";
    }
    out += "</div></section>\n";
}

// Each category's universities in a compact table with the figures to look
// them up by, best reputation first.
void AppendLists(std::string& out, const Evaluated& evaluated,
                 const std::vector<ClassifiedUniversity>& universities, IndexEntry& entry) {
    const auto& rows = *evaluated.Targets.front().Universities;
    const auto at = [&](const char* column) { return rows.ColumnIndex(column); };
    const auto nameAt = at("University"), reputationAt = at("Reputation"),
               quantitativeAt = at("Quantitative"), analyticalAt = at("Analytical"),
               acceptanceAt = at("Acceptance");
    const auto cell = [&](const std::vector<data::Value>& row, std::optional<std::size_t> place,
                          Figure kind) {
        if (!place || *place >= row.size()) return std::string();
        const auto number = NumberOf(row[*place]);
        return number ? Readable(*number, kind) : TextOf(row[*place]);
    };
    out +=
        "<section><h2>Universities by category (best reputation first)</h2>"
        "<div class=\"lists\">";
    for (std::size_t c = 0; c < 3; ++c) {
        std::size_t count = 0;
        for (const ClassifiedUniversity& u : universities) count += u.Category == kCategories[c];
        entry.Counts[c] = static_cast<std::int64_t>(count);
        out += "<table><caption style=\"text-align:left;font-weight:bold\">";
        out += matching::TargetCaption(kCategories[c]);
        out += " (" + std::to_string(count) +
               ")</caption><thead><tr><th>University</th><th class=\"n\">Rep.</th>"
               "<th class=\"n\">Quant.</th><th class=\"n\">Anal.</th><th class=\"n\">Accept."
               "</th></tr></thead><tbody class=\"category\" data-category=\"";
        out += TargetName(kCategories[c]);
        out += "\">";
        for (const ClassifiedUniversity& u : universities) {
            if (u.Category != kCategories[c] || !nameAt) continue;
            const std::string name = TextOf((*u.Row)[*nameAt]);
            if (entry.Best[c].empty()) entry.Best[c] = name;
            out += "<tr><td class=\"u\">";
            AppendIsolatedHtml(out, name);
            out += "</td><td class=\"n\">" + Html(cell(*u.Row, reputationAt, Figure::Score)) +
                   "</td><td class=\"n\">" + Html(cell(*u.Row, quantitativeAt, Figure::Score)) +
                   "</td><td class=\"n\">" + Html(cell(*u.Row, analyticalAt, Figure::Score)) +
                   "</td><td class=\"n\">" + Html(cell(*u.Row, acceptanceAt, Figure::Percent)) +
                   "</td></tr>";
        }
        if (count == 0) out += "<tr><td colspan=\"5\">none</td></tr>";
        out += "</tbody></table>";
    }
    out +=
        "<p class=\"meaning\">Rep.: the mean of the two reputation ratings (1 to 5); Quant., "
        "Anal.: the GRE scores the university expects; Accept.: the share of applicants it "
        "admits.</p></div></section>\n";
}

}  // namespace

std::string StudentTitle(const StudentRow& row, const MatchOptions& options) {
    const PageColumns columns = ColumnsForPage(row.Carried, options);
    if (!columns.Title.empty()) return columns.Title;
    std::string unit = row.Unit;
    if (!unit.empty()) unit[0] = static_cast<char>(unit[0] - 'a' + 'A');
    return unit + " " + std::to_string(row.Number);
}

std::string StudentPage(const StudentRow& row, const Evaluated* evaluated,
                        const std::vector<matching::UniversityFigures>& figures,
                        const MatchOptions& options, const PageFacts& facts, IndexEntry& entry) {
    const std::string title = StudentTitle(row, options);
    entry.Title = title;
    entry.Unit = row.Unit;
    entry.Number = row.Number;
    entry.Status = row.Status;
    entry.Message = row.Message;
    entry.Column = row.Column;
    entry.Value = row.Value;
    std::string out;
    out.reserve(96 * 1024);
    AppendHead(out, title + " - TELVARO");
    out += "<h1>";
    AppendIsolatedHtml(out, title);
    out += "</h1>\n";
    AppendStatus(out, row);
    AppendRunFacts(out, facts);

    std::vector<ClassifiedUniversity> universities;
    if (evaluated) {
        universities = ClassifiedUniversitiesOf(*evaluated, UniversityOrder::Reputation);
        if (universities.empty()) {
            out += "<p class=\"message\">no university in the database meets these limits</p>\n";
            entry.Message = "no university in the database meets these limits";
        }
    }

    out += "<div class=\"grid\">";
    if (evaluated) {
        entry.OverallScore = evaluated->Result.OverallScore;
        out += "<section class=\"scores-part\"><h2>Scores</h2>";
        AppendScores(out, *evaluated);
        out += "</section><section class=\"chart-part\">";
        AppendChart(out, *evaluated, figures, universities,
                    evaluated->Targets.front().Universities->ColumnIndex("University"));
        out += "</section>";
    }
    out += "</div>\n";
    // What the student can do comes before the lists it would change.
    if (evaluated && evaluated->Advice) AppendWhatIf(out, *evaluated->Advice);
    out += "<section class=\"answers-part\"><h2>Answers as read</h2><div>";
    NamedTexts answers = ColumnsForPage(row.Carried, options).Shown;
    answers.insert(answers.end(), row.Answers.begin(), row.Answers.end());
    Table(out, answers, "answers");
    out += "</div></section>\n";
    if (evaluated) {
        AppendLists(out, *evaluated, universities, entry);
        AppendSteps(out, *evaluated);
    }
    out += "</body></html>\n";
    return out;
}

}  // namespace telvaro::eval::report
