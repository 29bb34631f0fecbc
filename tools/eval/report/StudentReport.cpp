/*
 * Builds one student's page into a PageFile and fills the IndexEntry that the class's index is
 * made from. WriteStudentPage sets the order: heading, status and run facts, then scores and
 * chart, the advice, the answers, the universities by category and the steps behind the figures.
 * The parts append to the page's one text buffer, which is spilled to disk before and during the
 * lists, so that their length does not decide the memory used. Without an evaluation the page has
 * its heading parts and the answers only. Committing the page is left to the caller.
 */
#include "eval/report/StudentReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "eval/report/ChartSvg.h"
#include "eval/report/Html.h"
#include "eval/report/ReportFiles.h"
#include "eval/report/ReputationOrder.h"
#include "eval/write/Explained.h"
#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/Conditions.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/model/Readable.h"
#include "telvaro/text/AsciiText.h"

using telvaro::model::EvaluationResult;
using telvaro::model::Figure;
using telvaro::model::Readable;

namespace telvaro::eval::report {
namespace {

// The order is shared: the same index picks the category here, its count in PageSources and its
// slots in the entry's Counts and Best. Reordering this array alone would put counts under the
// wrong captions.
const matching::Target kCategories[3] = {matching::Target::Safety, matching::Target::MidRange,
                                         matching::Target::LongShot};

// Names and values may both come from the sheet, so both are escaped and isolated. cssClass goes
// in as it stands and has to be a plain class name.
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

// Gives a number only for a value stored as one; text that looks like a number stays text. A whole
// number beyond 2^53 may be rounded on its way to double.
std::optional<double> NumberOf(const data::Value& value) {
    if (const auto* real = std::get_if<double>(&value)) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    return std::nullopt;
}

// A value that is neither text nor a number gives an empty string, so its cell stays blank.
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
// Name has to match what write::ExplainFigures calls the figure, as WordsFor looks entries up by
// it. The first entry doubles as the fallback, so a figure added there needs a line here to appear
// under its own heading.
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
    // Made a string_view so that the characters are compared; two plain char pointers would
    // compare addresses.
    for (const FigureWords& words : kFigureWords)
        if (std::string_view(words.Name) == name) return words;
    return kFigureWords[0];
}

// What the acceptance level lets in, in the page's words.
std::string AcceptanceMeaning(double limit) {
    // Written as a negation so that a NaN limit also reads as no limit, along with zero and
    // negative ones.
    if (!(limit > 0)) return "No limit on the acceptance rate: every university's rate fits.";
    return "Universities admitting at least " + Readable(limit, Figure::Percent) +
           " of applicants fit; a higher level leaves fewer.";
}

void AppendStatus(std::string& out, const StudentRow& row) {
    // Status becomes part of the class name unescaped, so it has to be a plain word; kStyle
    // colours status-error and status-invalid.
    out += "<p class=\"status-" + row.Status + "\">";
    if (row.Status == "ok") {
        out += "Evaluated";
    } else {
        out += row.Status == "error" ? "Refused by a screen's check: " : "Could not be read: ";
        AppendIsolatedHtml(out, row.Message);
        // Column and value are given only when the failure belongs to one column; otherwise the
        // message stands alone.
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

// Gathers the rows first and writes them in one loop, so that the escaping is in one place. The
// model's result supplies the scores, the mid-range query the limits.
void AppendScores(std::string& out, const Evaluated& evaluated) {
    const EvaluationResult& r = evaluated.Result;
    const TargetMatch* mid = nullptr;
    for (const TargetMatch& match : evaluated.Targets)
        if (match.Query.TargetKind == matching::Target::MidRange) mid = &match;
    // Shows the limit the mid-range query worked with, so that the table agrees with the chart;
    // the model's own level is the stand-by when that target was not matched.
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
    // Both limits exist only in the mid-range query, so the two rows are left out without it. Each
    // puts the student's own score and the allowance beside the limit.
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
    // These texts are this program's own words and numbers, so escaping without isolation is
    // enough.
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

// Whether the university passes every condition of the query.
bool PassesAll(const matching::MatchingQuery& query, const matching::UniversityFigures& u) {
    // A condition the query does not apply is skipped, so a query that applies none is passed by
    // every university.
    for (const matching::Condition& condition : matching::kConditions)
        if (matching::Applies(query, condition) && !matching::Passes(query, condition, u))
            return false;
    return true;
}

// The chart for the mid-range target, its description counting the filled
// points as the lists below sort them: a listed point is a safety school
// when the safety query lists it too, else mid range.
void AppendChart(std::string& out, const Evaluated& evaluated, const PageSources& sources) {
    // A report matches every target, safety, mid range and long shot in this
    // order; the mid-range run is drawn.
    const matching::MatchingQuery& safety = evaluated.Targets[0].Query;
    // The fixed indexes rest on that order and need at least two targets.
    const matching::MatchingQuery& shown = evaluated.Targets[1].Query;
    // Place 0 counts the filled points that pass the safety query as well, place 1 the others. The
    // safety test comes first, so a university that fits both is counted once.
    std::array<std::size_t, 3> filled{};
    const auto fill = [&](const matching::UniversityFigures& u) {
        ++filled[PassesAll(safety, u) ? 0 : 1];
    };
    chart::Layout layout;
    std::optional<DensityGrid> density;
    // There are two ways to the same chart. When the figures were kept, each point is laid out and
    // its Row leads back to its figures; otherwise the figures are streamed past once and only the
    // density grid and the counts remain.
    if (sources.Drawn) {
        layout = chart::LayOut(shown, *sources.Drawn);
        for (const chart::Point& point : layout.Points)
            if (point.State == chart::PointState::Listed) fill((*sources.Drawn)[point.Row]);
    } else {
        // Too many to keep: each is placed in its square as it is read.
        layout = chart::LayOutFrame(shown, *sources.Spread);
        // The grid is made from the layout, so the frame has to be laid out first. Whether density
        // holds a value also decides below which form of ChartSvg is called.
        density.emplace(layout);
        sources.EachFigure([&](const matching::UniversityFigures& u) {
            // Has to stay ahead of the Add below, which dereferences the score and the acceptance
            // rate without a test of its own.
            if (!chart::Drawable(u)) return;
            const chart::PointState state = chart::StateOf(u, shown);
            density->Add(*u.Quantitative, *u.Acceptance, state);
            // Every drawable university goes into the grid, but only the listed ones go on to the
            // counts.
            if (state != chart::PointState::Listed) return;
            ++layout.Listed;
            fill(u);
        });
    }
    // Both ways take the totals from Spread, so the description counts alike whichever was used.
    layout.Universities = sources.Spread->Universities;
    layout.NotDrawn = sources.Spread->NotDrawn;
    // The result is dereferenced at once, so the layout must have a region marked Selected. The
    // limits in the description are read from that region.
    const chart::Region& mid = *std::find_if(layout.Regions.begin(), layout.Regions.end(),
                                             [](const chart::Region& r) { return r.Selected; });
    // A negative acceptance limit is worded as zero, since a rate below nothing would make no
    // sense to a reader.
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
    description += DensityNote(sources.Spread->Drawn());
    // Set before ChartSvg is given the layout. The caption below repeats the same words on the
    // screen, while kStyle hides it in print.
    layout.Description = description;
    out += "<h2>Universities against the mid-range limits</h2><figure style=\"margin:0\">";
    out += density ? ChartSvg(layout, *density) : ChartSvg(layout, *sources.Drawn);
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
        // The list stays in place with one line that says so; the near misses further down are
        // left out, heading and all, when there are none.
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
                // The name is written on its own above, so its bytes are cut from the front of the
                // whole sentence. This needs NearMissText to begin with exactly that name; substr
                // throws if the name is longer than the text.
                AppendHtml(out, std::string_view(text).substr(miss.University.size()));
                out += "</li>";
            }
            out += "</ul>";
        }
        out += "</div>";
    }
    out += "</div></section>\n";
}

// Walks the figures in order and remembers each rule under the figure that first showed it, so the
// order of the figures decides which of them carries the full wording and which refer back.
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
        // The test for empty steps is needed because all_of is true for none, and Steps[0] is read
        // below. The figure referred to is the one where this figure's first rule was shown.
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
            // emplace adds the rule only when it is new and otherwise returns the earlier entry,
            // so one call both asks and remembers. A rule that comes twice within one figure
            // refers back to that same figure the second time.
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
void AppendLists(PageFile& page, const PageSources& sources, IndexEntry& entry) {
    // A row shorter than expected gives an empty cell instead of a read past its end. A value that
    // is not a number is shown as its text.
    const auto cell = [&](std::span<const data::Value> row, std::size_t place, Figure kind) {
        if (place >= row.size()) return std::string();
        const auto number = NumberOf(row[place]);
        return number ? Readable(*number, kind) : TextOf(row[place]);
    };
    // Stays valid across page.Spill, which empties this string but does not replace it.
    std::string& out = page.Text();
    out +=
        "<section><h2>Universities by category (best reputation first)</h2>"
        "<div class=\"lists\">";
    for (std::size_t c = 0; c < 3; ++c) {
        const std::int64_t count = sources.Counts[c];
        // Copied for the class's index, which thus shows the same counts as this page.
        entry.Counts[c] = count;
        out += "<table><caption style=\"text-align:left;font-weight:bold\">";
        out += matching::TargetCaption(kCategories[c]);
        out += " (" + std::to_string(count) +
               ")</caption><thead><tr><th>University</th><th class=\"n\">Rep.</th>"
               "<th class=\"n\">Quant.</th><th class=\"n\">Anal.</th><th class=\"n\">Accept."
               "</th></tr></thead><tbody class=\"category\" data-category=\"";
        out += TargetName(kCategories[c]);
        out += "\">";
        // The matching query's columns: University, Reputation, Quantitative,
        // Analytical, Acceptance.
        ReputationOrder order(sources.SpillDirectory);
        // Declared outside the callback so that its storage can be used again from row to row.
        std::string text;
        // Each row is turned into finished HTML as it is read and handed over with its reputation,
        // so the sorting deals with text that needs no further work. A row with no columns is
        // passed over.
        sources.EachInCategory(kCategories[c], [&](std::span<const data::Value> row) {
            if (row.empty()) return;
            const std::string name = TextOf(row[0]);
            text = "<tr><td class=\"u\">";
            AppendIsolatedHtml(text, name);
            text += "</td><td class=\"n\">" + Html(cell(row, 1, Figure::Score)) +
                    "</td><td class=\"n\">" + Html(cell(row, 2, Figure::Score)) +
                    "</td><td class=\"n\">" + Html(cell(row, 3, Figure::Score)) +
                    "</td><td class=\"n\">" + Html(cell(row, 4, Figure::Percent)) + "</td></tr>";
            // The plain name travels beside the markup because Emit hands it back for the entry,
            // which wants it unescaped. A missing or non-numeric reputation is passed as none.
            order.Add(row.size() > 1 ? NumberOf(row[1]) : std::nullopt, name, text);
        });
        order.Emit([&](std::string_view name, std::string_view row) {
            // Rows arrive best first, so the first name that is not empty is the category's best;
            // later ones leave it alone.
            if (entry.Best[c].empty()) entry.Best[c] = name;
            out += row;
            // Called after each row, so the buffer holds little more than the spill size however
            // many universities there are.
            page.Spill();
        });
        // Goes by the count taken beforehand, not by the rows emitted, so the two have to agree.
        if (count == 0) out += "<tr><td colspan=\"5\">none</td></tr>";
        out += "</tbody></table>";
    }
    out +=
        "<p class=\"meaning\">Rep.: the mean of the two reputation ratings (1 to 5); Quant., "
        "Anal.: the GRE scores the university expects; Accept.: the share of applicants it "
        "admits.</p></div></section>\n";
}

}  // namespace

// Gives the text of the title column, or for row 2 without one "Row 2".
std::string StudentTitle(const StudentRow& row, const MatchOptions& options) {
    const PageColumns columns = ColumnsForPage(row.Carried, options);
    if (!columns.Title.empty()) return columns.Title;
    std::string unit = row.Unit;
    // The arithmetic turns 'r' into 'R' and is right only for a lower-case ASCII letter, so units
    // have to begin with one.
    if (!unit.empty()) unit[0] = static_cast<char>(unit[0] - 'a' + 'A');
    return unit + " " + std::to_string(row.Number);
}

// evaluated is null for a row that was refused or could not be read; sources is then not looked
// at. The last parts may still be in the page's buffer on return, so the file is complete only
// after Commit.
void WriteStudentPage(const StudentRow& row, const Evaluated* evaluated, const PageSources& sources,
                      const MatchOptions& options, const PageFacts& facts, IndexEntry& entry,
                      PageFile& page) {
    const std::string title = StudentTitle(row, options);
    entry.Title = title;
    entry.Unit = row.Unit;
    entry.Number = row.Number;
    entry.Status = row.Status;
    entry.Message = row.Message;
    entry.Column = row.Column;
    entry.Value = row.Value;
    std::string& out = page.Text();
    // Lies above the 64 KiB at which Spill writes, which leaves room to pass that mark before the
    // string has to grow.
    out.reserve(96 * 1024);
    AppendHead(out, title + " - TELVARO");
    out += "<h1>";
    AppendIsolatedHtml(out, title);
    out += "</h1>\n";
    AppendStatus(out, row);
    AppendRunFacts(out, facts);

    // All three counts must be zero. The entry's message, copied from the row above, is replaced
    // so that the index can tell of it too.
    if (evaluated && sources.Counts == std::array<std::int64_t, 3>{}) {
        out += "<p class=\"message\">no university in the database meets these limits</p>\n";
        entry.Message = "no university in the database meets these limits";
    }

    out += "<div class=\"grid\">";
    if (evaluated) {
        // Set for an evaluated row alone; for others the entry keeps the value it came with.
        entry.OverallScore = evaluated->Result.OverallScore;
        out += "<section class=\"scores-part\"><h2>Scores</h2>";
        AppendScores(out, *evaluated);
        out += "</section><section class=\"chart-part\">";
        AppendChart(out, *evaluated, sources);
        out += "</section>";
    }
    out += "</div>\n";
    // What the student can do comes before the lists it would change.
    if (evaluated && evaluated->Advice) AppendWhatIf(out, *evaluated->Advice);
    out += "<section class=\"answers-part\"><h2>Answers as read</h2><div>";
    // The sheet's own columns come first, without the hidden ones, and the answers follow in the
    // same table.
    NamedTexts answers = ColumnsForPage(row.Carried, options).Shown;
    answers.insert(answers.end(), row.Answers.begin(), row.Answers.end());
    Table(out, answers, "answers");
    out += "</div></section>\n";
    // Clears out what has gathered before the lists begin to add their rows; it does nothing while
    // the text is still small.
    page.Spill();
    if (evaluated) {
        AppendLists(page, sources, entry);
        // Appends through the same reference after the spills in AppendLists, so the steps follow
        // the lists in the file.
        AppendSteps(out, *evaluated);
    }
    out += "</body></html>\n";
}

}  // namespace telvaro::eval::report
