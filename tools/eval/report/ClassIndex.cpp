/*
 * Builds the page that lists a run's students, in the order asked for. IndexPage writes the run's
 * facts, the tally, the links between the orders and the class chart, then the table; the order
 * changes only the table's rows and which view is marked as current. Sorted returns pointers into
 * the caller's entries, so these must stay in place while the rows are written. Status decides the
 * wording and whether counts are shown, while the presence of OverallScore decides who is ranked
 * and who enters the chart.
 */
#include "eval/report/ClassIndex.h"

#include <algorithm>
#include <array>

#include "eval/report/Html.h"
#include "telvaro/model/Readable.h"
#include "telvaro/text/AsciiText.h"

using telvaro::model::Readable;

namespace telvaro::eval::report {

// AppendViews links to these file names, so each page has to be written under the name given here
// for its order, or the links between the views break.
const IndexView kIndexViews[4] = {
    {IndexOrder::Rows, "index.html", "row order"},
    {IndexOrder::Name, "by-name.html", "name"},
    {IndexOrder::OverallScore, "by-score.html", "overall score"},
    {IndexOrder::Universities, "by-universities.html", "number of universities"},
};

namespace {

std::int64_t Total(const IndexEntry& e) {
    return e.Counts[0] + e.Counts[1] + e.Counts[2];
}

// Sorts pointers, not entries. The sorts are stable, so equal keys keep the order of `entries`,
// and Rows leaves that order as it is.
std::vector<const IndexEntry*> Sorted(const std::vector<IndexEntry>& entries, IndexOrder order) {
    std::vector<const IndexEntry*> sorted;
    for (const IndexEntry& e : entries) sorted.push_back(&e);
    // Puts an entry with a score before one without. Two entries without a score count as equal,
    // so they keep their given order at the end of the list.
    const auto evaluatedFirst = [](const IndexEntry* a, const IndexEntry* b) {
        return a->OverallScore.has_value() && !b->OverallScore.has_value();
    };
    switch (order) {
        case IndexOrder::Rows:
            break;
        case IndexOrder::Name:
            std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) {
                return text::Lower(a->Title) < text::Lower(b->Title);
            });
            break;
        case IndexOrder::OverallScore:
            std::stable_sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
                if (a->OverallScore && b->OverallScore) return *a->OverallScore > *b->OverallScore;
                return evaluatedFirst(a, b);
            });
            break;
        case IndexOrder::Universities:
            std::stable_sort(sorted.begin(), sorted.end(), [&](const auto* a, const auto* b) {
                // Ranks by the sum over the three categories, so 5 + 0 + 0 comes before 1 + 1 + 2.
                // A scored student with no university still stands ahead of an entry without a
                // score.
                if (a->OverallScore && b->OverallScore) return Total(*a) > Total(*b);
                return evaluatedFirst(a, b);
            });
            break;
    }
    return sorted;
}

void AppendLink(std::string& out, const IndexEntry& e) {
    out += "<a href=\"";
    AppendHtml(out, e.FileName);
    out += "\">";
    AppendIsolatedHtml(out, e.Title);
    out += "</a>";
}

void AppendTally(std::string& out, const std::vector<IndexEntry>& entries) {
    std::size_t answered = 0, refused = 0, invalid = 0;
    for (const IndexEntry& e : entries) {
        answered += e.Status == "ok";
        refused += e.Status == "error";
        invalid += e.Status == "invalid";
    }
    out += "<p class=\"tally\"><strong>" + std::to_string(entries.size()) +
           " rows: " + std::to_string(answered) + " answered, " + std::to_string(refused) +
           " refused by a screen's check, " + std::to_string(invalid) +
           " invalid.</strong> Each name links to the student's page.</p>\n";
    if (refused + invalid == 0) return;
    out += "<ul class=\"refused\">";
    for (const IndexEntry& e : entries) {
        if (e.Status == "ok") continue;
        out += "<li>";
        AppendIsolatedHtml(out, e.Title);
        out += " (" + e.Unit + " " + std::to_string(e.Number) + "): ";
        out += e.Status == "error" ? "refused: " : "could not be read: ";
        AppendIsolatedHtml(out, e.Message);
        if (!e.Column.empty()) {
            out += " (column ";
            AppendIsolatedHtml(out, e.Column);
            out += ", value \"";
            AppendIsolatedHtml(out, e.Value);
            out += "\")";
        }
        out += "</li>";
    }
    out += "</ul>\n";
}

std::string Num(double value) {
    return Readable(value);
}

// Two panels of fixed size: students per ten points of overall score, and
// how many students have at least one university of each category (and
// how many have none at all).
void AppendClassChart(std::string& out, const std::vector<IndexEntry>& entries) {
    std::array<std::int64_t, 10> bands{};
    std::array<std::int64_t, 4> served{};  // safety, mid, long, none
    for (const IndexEntry& e : entries) {
        // A student without a score enters neither panel, so a missing evaluation is not shown as
        // "no university".
        if (!e.OverallScore) continue;
        // The clamp keeps the index within 0 to 9: 87.5 goes to band 8, and a full 100 becomes
        // 99.999 and joins band 9 instead of running past the array.
        const double score = std::clamp(*e.OverallScore, 0.0, 99.999);
        ++bands[static_cast<std::size_t>(score / 10)];
        // Counts students, not universities: one with 3 safety and 2 mid range adds 1 to each of
        // those bars, so the bars may add up to more than the class.
        for (std::size_t c = 0; c < 3; ++c) served[c] += e.Counts[c] > 0;
        served[3] += Total(e) == 0;
    }
    // At least 1, so that a class with no scores divides by 1 and gets bars of height 0.
    const std::int64_t mostBand =
        std::max<std::int64_t>(1, *std::max_element(bands.begin(), bands.end()));
    const std::int64_t mostServed =
        std::max<std::int64_t>(1, *std::max_element(served.begin(), served.end()));
    // The first panel spans x 30 to 30 + 10 * 26 = 290, and its bars stand on y 24 + 100 = 124.
    constexpr double kTop = 24, kHeight = 100, kLeft = 30, kBandWidth = 26;
    out +=
        "<h2>The class at a glance</h2><svg class=\"class-chart\" "
        "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 620 160\" width=\"620\" "
        "height=\"160\" role=\"img\" aria-label=\"Students per overall score band, and "
        "students per category\" style=\"max-width:100%;height:auto\"><g font-size=\"10\">";
    out += "<text x=\"" + Num(kLeft) +
           "\" y=\"12\" font-weight=\"bold\">Students per overall score (out of 100)</text>";
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // Bars are scaled to the fullest band: 5 students where the most is 20 give a height of
        // 25. As y grows downwards, that bar starts at 124 - 25 = 99.
        const double h = kHeight * static_cast<double>(bands[b]) / static_cast<double>(mostBand);
        const double x = kLeft + kBandWidth * static_cast<double>(b);
        out += "<rect class=\"band\" data-band=\"" + std::to_string(b * 10) + "\" data-count=\"" +
               std::to_string(bands[b]) + "\" x=\"" + Num(x + 2) + "\" y=\"" +
               Num(kTop + kHeight - h) + "\" width=\"" + Num(kBandWidth - 4) + "\" height=\"" +
               Num(h) + "\" fill=\"#1565c0\"/>";
        if (bands[b] > 0)
            out += "<text x=\"" + Num(x + kBandWidth / 2) + "\" y=\"" +
                   Num(kTop + kHeight - h - 2) + "\" text-anchor=\"middle\">" +
                   std::to_string(bands[b]) + "</text>";
        // Each number stands under its band's left edge and so reads as a boundary; the 100 after
        // the loop closes the last band.
        out += "<text x=\"" + Num(x) + "\" y=\"" + Num(kTop + kHeight + 12) +
               "\" text-anchor=\"middle\">" + std::to_string(b * 10) + "</text>";
    }
    out += "<text x=\"" + Num(kLeft + kBandWidth * 10) + "\" y=\"" + Num(kTop + kHeight + 12) +
           "\" text-anchor=\"middle\">100</text>";
    out += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + kHeight) + "\" x2=\"" +
           Num(kLeft + kBandWidth * 10) + "\" y2=\"" + Num(kTop + kHeight) + "\" stroke=\"#333\"/>";

    // The second panel's bars start at 340 + 86 = 426 and end at 596 at most, with the count at
    // 600, which leaves 20 of the drawing's 620 for its digits.
    constexpr double kRight = 340, kRowHeight = 22, kBarMax = 170;
    const char* labels[4] = {"safety school", "mid range", "long shot", "no university"};
    const char* colours[4] = {"#2e7d32", "#ef6c00", "#c62828", "#757575"};
    const char* names[4] = {"safety", "mid", "long", "none"};
    out += "<text x=\"" + Num(kRight) +
           "\" y=\"12\" font-weight=\"bold\">Students with at least one</text>";
    for (std::size_t c = 0; c < 4; ++c) {
        const double y = kTop + kRowHeight * static_cast<double>(c);
        const double w = kBarMax * static_cast<double>(served[c]) / static_cast<double>(mostServed);
        out += "<text x=\"" + Num(kRight + 80) + "\" y=\"" + Num(y + 14) +
               "\" text-anchor=\"end\">" + labels[c] +
               "</text><rect class=\"served\" data-category=\"" + names[c] + "\" data-count=\"" +
               std::to_string(served[c]) + "\" x=\"" + Num(kRight + 86) + "\" y=\"" + Num(y + 3) +
               "\" width=\"" + Num(w) + "\" height=\"" + Num(kRowHeight - 6) + "\" fill=\"" +
               colours[c] + "\"/><text x=\"" + Num(kRight + 90 + w) + "\" y=\"" + Num(y + 14) +
               "\">" + std::to_string(served[c]) + "</text>";
    }
    out += "</g></svg>\n";
}

void AppendViews(std::string& out, IndexOrder order) {
    out += "<p class=\"views\">Sorted by: ";
    for (const IndexView& view : kIndexViews) {
        // The page's own order is plain text, as a link would lead back to the same page.
        if (view.Order == order) {
            out += "<strong>";
            out += view.Label;
            out += "</strong> ";
        } else {
            out += "<a href=\"";
            out += view.FileName;
            out += "\">";
            out += view.Label;
            out += "</a> ";
        }
    }
    out += "</p>\n";
}

}  // namespace

std::string IndexPage(const std::vector<IndexEntry>& entries, const PageFacts& facts,
                      IndexOrder order) {
    std::string out;
    out.reserve(entries.size() * 640 + 8192);
    AppendHead(out, "The class - TELVARO");
    out += "<h1>The class</h1>\n";
    AppendRunFacts(out, facts);
    AppendTally(out, entries);
    AppendViews(out, order);
    AppendClassChart(out, entries);
    // Eleven headers: the row loop writes five cells one by one, then one for each element of
    // Counts and of Best. A column added on one side needs its partner on the other, in the same
    // place.
    out +=
        "<table class=\"class\"><thead><tr><th>Student</th><th>Row</th><th>Status</th>"
        "<th>Message</th><th class=\"n\">Overall score</th><th class=\"n\">Safety</th>"
        "<th class=\"n\">Mid range</th><th class=\"n\">Long shot</th><th>Best safety "
        "school</th><th>Best mid range</th><th>Best long shot</th></tr></thead><tbody>\n";
    for (const IndexEntry* e : Sorted(entries, order)) {
        out += "<tr><td>";
        AppendLink(out, *e);
        out += "</td><td class=\"n\">" + std::to_string(e->Number) + "</td><td>";
        // In the tally's words: a student with no university is answered.
        out += e->Status == "ok" ? "answered" : e->Status == "error" ? "refused" : "invalid";
        out += "</td><td>";
        AppendIsolatedHtml(out, e->Message);
        out += "</td><td class=\"n\">";
        if (e->OverallScore) AppendHtml(out, Readable(*e->OverallScore));
        out += "</td>";
        for (const std::int64_t count : e->Counts) {
            // Counts stay blank unless the student was answered, so that a 0 in the table is a
            // real result.
            out += "<td class=\"n\">" +
                   (e->Status == "ok" ? std::to_string(count) : std::string()) + "</td>";
        }
        for (const std::string& best : e->Best) {
            out += "<td>";
            AppendIsolatedHtml(out, best);
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n</body></html>\n";
    return out;
}

}  // namespace telvaro::eval::report
