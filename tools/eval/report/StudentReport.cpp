#include "eval/report/StudentReport.h"

#include <algorithm>
#include <cstdio>

#include "eval/report/ChartSvg.h"
#include "eval/report/Html.h"
#include "eval/write/Explained.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/model/Explanation.h"

using telvaro::model::EvaluationResult;
using telvaro::model::ExplainedNumber;

namespace telvaro::eval::report {
namespace {

// Screen and print alike; print fits a student on one A4 page by setting
// everything small and the lists in columns.
constexpr const char* kStyle = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:14px;margin:1.5em;color:#111}
h1{font-size:1.5em;margin:0 0 .3em}h2{font-size:1.1em;margin:.8em 0 .3em}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}
.grid{display:flex;flex-wrap:wrap;gap:1em}.grid>section{flex:1 1 20em}
.chart{width:100%;max-width:560px;height:auto}
.status-error,.status-invalid{color:#b00000;font-weight:bold}
ol.steps{margin:0;padding-left:1.4em}.steps li{margin:0}
.lists{columns:3;column-gap:1.5em}.lists ol{margin:0 0 .5em;padding-left:2em}
.explanation{columns:2;column-gap:1.5em}
@page{size:A4;margin:10mm}
@media print{body{font-size:7pt;margin:0}h1{font-size:12pt}h2{font-size:8.5pt;margin:.4em 0 .15em}
td,th{padding:0 3px}.chart{max-width:88mm}.lists{columns:4;font-size:6pt}.explanation{font-size:6pt}
section,.lists li{break-inside:avoid}.class-chart{max-height:none}}
)";

const char* kCategoryNames[3] = {"Safety Schools", "Mid range", "Long Shot"};
const matching::Target kCategories[3] = {matching::Target::Safety, matching::Target::MidRange,
                                         matching::Target::LongShot};

std::string Number(double value) {
    return ExplainedNumber(value);
}

void Head(std::string& out, const std::string& title) {
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    AppendHtml(out, title);
    out += "</title><style>";
    out += kStyle;
    out += "</style></head><body>\n";
}

void Table(std::string& out, const NamedTexts& rows, const char* cssClass) {
    out += "<table class=\"";
    out += cssClass;
    out += "\">";
    for (const auto& [name, value] : rows) {
        out += "<tr><th>";
        AppendHtml(out, name);
        out += "</th><td>";
        AppendHtml(out, value);
        out += "</td></tr>";
    }
    out += "</table>\n";
}

std::string TextOf(const data::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* real = std::get_if<double>(&value)) return Number(*real);
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return std::to_string(*whole);
    return {};
}

}  // namespace

std::string StudentTitle(const StudentRow& row) {
    if (!row.Carried.empty() && !row.Carried.front().second.empty()) {
        return row.Carried.front().second;
    }
    std::string unit = row.Unit;
    if (!unit.empty()) unit[0] = static_cast<char>(unit[0] - 'a' + 'A');
    return unit + " " + std::to_string(row.Number);
}

std::string StudentPage(const StudentRow& row, const Evaluated* evaluated,
                        const std::vector<matching::UniversityFigures>& figures,
                        const MatchOptions& options, IndexEntry& entry) {
    const std::string title = StudentTitle(row);
    entry.Title = title;
    entry.Status = row.Status;
    entry.Message = row.Message;
    std::string out;
    out.reserve(64 * 1024);
    Head(out, title + " - TELVARO");
    out += "<h1>";
    AppendHtml(out, title);
    out += "</h1>\n<p class=\"status-" + row.Status + "\">";
    if (row.Status == "ok") {
        out += "Evaluated";
    } else {
        out += row.Status == "error" ? "Refused by a screen's check: " : "Could not be read: ";
        AppendHtml(out, row.Message);
        if (!row.Column.empty()) {
            out += " (column ";
            AppendHtml(out, row.Column);
            out += ", value \"";
            AppendHtml(out, row.Value);
            out += "\")";
        }
    }
    out += " &middot; " + row.Unit + " " + std::to_string(row.Number) + "</p>\n";

    std::vector<ClassifiedUniversity> universities;
    if (evaluated) {
        universities = ClassifiedUniversitiesOf(*evaluated, UniversityOrder::Reputation);
        if (universities.empty()) {
            out += "<p class=\"message\">no university in the database meets these limits</p>\n";
            entry.Message = "no university in the database meets these limits";
        }
    }

    out += "<div class=\"grid\"><section><h2>Answers as read</h2>";
    NamedTexts answers = row.Carried;
    answers.insert(answers.end(), row.Answers.begin(), row.Answers.end());
    Table(out, answers, "answers");
    out += "</section>\n";
    if (evaluated) {
        const EvaluationResult& r = evaluated->Result;
        entry.OverallScore = Number(r.OverallScore);
        out += "<section><h2>Scores</h2>";
        Table(out,
              {{"Overall score (out of 100)", Number(r.OverallScore)},
               {"Acceptance level (higher is harder)", Number(r.AcceptanceLevel * 100) + " %"},
               {"Reputation level", std::to_string(r.ReputationLevel)},
               {"Personal score", std::to_string(r.PersonalScore)},
               {"Academic score", std::to_string(r.AcademicScore)},
               {"Achievement score", std::to_string(r.AchievementScore)},
               {"Grade score", std::to_string(r.GradeScore)}},
              "scores");
        const chart::Layout layout =
            chart::LayOut(evaluated->Profile, r, matching::Target::MidRange,
                          options.MatchReputation, options.MatchExpenditure, figures);
        out += "<h2>Universities against the mid-range limits</h2>";
        out += ChartSvg(layout, figures);
        out +=
            "</section></div>\n<section><h2>How the figures were reached</h2>"
            "<div class=\"explanation\">";
        for (const write::ExplainedFigure& figure : write::ExplainFigures(evaluated->Profile)) {
            out += "<h3 style=\"font-size:1em;margin:.2em 0\">";
            out += figure.Name;
            out += "</h3><ol class=\"steps\">";
            for (const write::ExplainedStep& step : figure.Steps) {
                out += "<li>";
                AppendHtml(out, step.Rule);
                out += " &rarr; " + Number(step.Value) + "</li>";
            }
            out += "</ol>";
        }
        out +=
            "</div></section>\n<section><h2>Universities by category (best reputation first)"
            "</h2><div class=\"lists\">";
        const auto nameAt = evaluated->Targets.front().Universities->ColumnIndex("University");
        for (std::size_t c = 0; c < 3; ++c) {
            out += "<h3 style=\"font-size:1em;margin:.2em 0\">";
            out += kCategoryNames[c];
            std::size_t count = 0;
            for (const ClassifiedUniversity& u : universities)
                count += u.Category == kCategories[c];
            out += " (" + std::to_string(count) + ")</h3><ol class=\"category\" data-category=\"";
            out += TargetName(kCategories[c]);
            out += "\">";
            for (const ClassifiedUniversity& u : universities) {
                if (u.Category != kCategories[c] || !nameAt) continue;
                const std::string name = TextOf((*u.Row)[*nameAt]);
                if (entry.Best[c].empty()) entry.Best[c] = name;
                out += "<li>";
                AppendHtml(out, name);
                out += "</li>";
            }
            entry.Counts[c] = static_cast<std::int64_t>(count);
            out += "</ol>";
        }
        out += "</div></section>\n";
    } else {
        out += "</div>\n";
    }
    out += "</body></html>\n";
    return out;
}

std::string IndexPage(const std::vector<IndexEntry>& entries) {
    std::string out;
    out.reserve(entries.size() * 512 + 4096);
    Head(out, "The class - TELVARO");
    out += "<h1>The class</h1>\n<p>" + std::to_string(entries.size()) +
           " students. Each name links to the student's page.</p>\n";
    // The class chart: each student's universities per category, as bars.
    std::int64_t most = 1;
    for (const IndexEntry& e : entries)
        most = std::max(most, e.Counts[0] + e.Counts[1] + e.Counts[2]);
    constexpr double kBar = 12, kLabel = 180, kWidth = 360;
    const double height = kBar * static_cast<double>(entries.size()) + 24;
    out +=
        "<h2>Universities per student and category</h2><svg class=\"class-chart\" "
        "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
        std::to_string(static_cast<int>(kLabel + kWidth + 40)) + " " +
        std::to_string(static_cast<int>(height)) +
        "\" width=\"100%\" role=\"img\" aria-label=\"Universities per student and category\">";
    const char* colours[3] = {"#2e7d32", "#ef6c00", "#c62828"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        const double y = kBar * static_cast<double>(i);
        out += "<g class=\"student\"><text x=\"" + std::to_string(static_cast<int>(kLabel - 4)) +
               "\" y=\"" + Number(y + kBar - 3) + "\" font-size=\"10\" text-anchor=\"end\">";
        AppendHtml(out, e.Title);
        out += "</text>";
        double x = kLabel;
        for (std::size_t c = 0; c < 3; ++c) {
            const double w = kWidth * static_cast<double>(e.Counts[c]) / static_cast<double>(most);
            out += "<rect data-category=\"";
            out += TargetName(kCategories[c]);
            out += "\" data-count=\"" + std::to_string(e.Counts[c]) + "\" x=\"" + Number(x) +
                   "\" y=\"" + Number(y + 1) + "\" width=\"" + Number(w) + "\" height=\"" +
                   Number(kBar - 2) + "\" fill=\"" + colours[c] + "\"/>";
            x += w;
        }
        out += "</g>";
    }
    out += "<text x=\"" + std::to_string(static_cast<int>(kLabel)) + "\" y=\"" +
           Number(height - 6) +
           "\" font-size=\"10\">green: safety, orange: mid range, red: long shot</text></svg>\n";
    out +=
        "<table class=\"class\"><tr><th>Student</th><th>Status</th><th>Message</th>"
        "<th>Overall score</th><th>Safety</th><th>Mid range</th><th>Long shot</th>"
        "<th>Best safety school</th><th>Best mid range</th><th>Best long shot</th></tr>\n";
    for (const IndexEntry& e : entries) {
        out += "<tr><td><a href=\"";
        AppendHtml(out, e.FileName);
        out += "\">";
        AppendHtml(out, e.Title);
        out += "</a></td><td>";
        AppendHtml(out, e.Status);
        out += "</td><td>";
        AppendHtml(out, e.Message);
        out += "</td><td>";
        AppendHtml(out, e.OverallScore);
        out += "</td>";
        for (const std::int64_t count : e.Counts) {
            out += "<td>" + (e.Status == "ok" ? std::to_string(count) : std::string()) + "</td>";
        }
        for (const std::string& best : e.Best) {
            out += "<td>";
            AppendHtml(out, best);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table>\n</body></html>\n";
    return out;
}

}  // namespace telvaro::eval::report
