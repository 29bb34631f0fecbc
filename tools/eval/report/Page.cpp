/*
 * Writes the parts that open a page of the report and picks which columns of the sheet it shows.
 * AppendHead leaves the body open, so the caller has to close body and html; AppendRunFacts adds
 * the run line and, for a sample database, the notice. ColumnsForPage and MissingPageColumn
 * compare names through the same SameName, so a column the check accepts is one the page finds
 * too.
 */
#include "eval/report/Page.h"

#include <cstdlib>
#include <ctime>

#include "eval/report/Html.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::eval::report {
namespace {

// Screen and print alike. Print fits a student on one A4 page by setting
// everything small and the lists in columns; long words and addresses break
// rather than widen a page, so no page is ever shrunk to fit.
constexpr const char* kStyle = R"(
body{font-family:"Liberation Sans",Arial,sans-serif;font-size:14px;margin:1.5em;color:#111;overflow-wrap:break-word}
h1{font-size:1.5em;margin:0 0 .3em}h2{font-size:1.1em;margin:.8em 0 .3em}h3{font-size:1em;margin:.3em 0 .1em}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}
td{overflow-wrap:anywhere}.scores th{white-space:nowrap}
.answers-part>div{columns:2 18em;column-gap:1.5em}.answers{table-layout:fixed;width:100%}.answers th{width:45%;overflow-wrap:anywhere}
td.n,th.n{text-align:right;white-space:nowrap}
.grid{display:flex;flex-wrap:wrap;gap:1em}.grid>section{flex:1 1 20em;min-width:0}
.chart{width:100%;max-width:560px;height:auto}
.facts{color:#444;margin:.2em 0}.notice{border:1px solid #b08000;background:#fff8e0;padding:.2em .5em;margin:.3em 0}
.status-error,.status-invalid{color:#b00000;font-weight:bold}
.meaning{color:#444;font-size:.9em}
ol.steps{margin:0;padding-left:1.4em}.steps li{margin:0}
.lists{columns:2;column-gap:1.5em}.lists table{width:100%;table-layout:fixed;margin-bottom:.4em}
.lists td:first-child,.lists th:first-child{width:52%}
.whatif{columns:3;column-gap:1.5em}.whatif>div{break-inside:avoid}.whatif ul{margin:0 0 .3em;padding-left:1.2em}
.explanation{columns:2;column-gap:1.5em}
.views a{margin-right:1em}.class td:first-child{min-width:8em}
@page{size:A4;margin:8mm}
@media print{body{font-size:6.5pt;margin:0;line-height:1.15}h1{font-size:11pt;margin:0}h2{font-size:7.5pt;margin:.3em 0 .1em}h3{font-size:6.5pt;margin:.15em 0 0}
td,th{padding:0 2px}p{margin:.15em 0}
.grid{display:grid;grid-template-columns:62% 36%;gap:2%}.grid>section{min-width:0}
.answers{font-size:5.5pt}.answers-part>div{columns:4;column-gap:.8em}.scores{font-size:6pt}.meaning{font-size:5.5pt}.chart{max-width:100%}
.lists{columns:3;column-gap:.8em;font-size:5.5pt;line-height:1.05}.lists td,.lists th{padding:0 1px;border-width:.5px}
.lists td:first-child,.lists th:first-child{width:60%}.lists caption{font-size:6pt}
.explanation{columns:5;column-gap:.8em;font-size:5pt;line-height:1.1}.whatif{font-size:5.5pt;line-height:1.15}
figcaption{display:none}.class td,.class th{font-size:6.5pt}
thead{display:table-header-group}tr{break-inside:avoid}section.keep{break-inside:avoid}}
)";

// Column names compare as the sheet's answer columns do: ASCII case ignored.
bool SameName(std::string_view a, std::string_view b) {
    return text::EqualsIgnoringCase(a, b);
}

}  // namespace

const char* const kFictionalSampleNotice =
    "The universities and figures are a fictional sample; see the README to use your own.";

std::string RunDate() {
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // Taken only when the whole value is a number from 0 up: "86400" is used, while "", "12x"
        // and "-1" leave the present time in place.
        if (end != epoch && *end == '\0' && seconds >= 0) now = static_cast<std::time_t>(seconds);
    }
    std::tm utc{};
    // gmtime_r fails when the year does not fit tm's int, which a huge SOURCE_DATE_EPOCH can bring
    // about; the page then carries words in place of a date.
    if (gmtime_r(&now, &utc) == nullptr) return "an unknown date";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &utc) == 0) return "an unknown date";
    return text;
}

void AppendHead(std::string& out, const std::string& title) {
    out += "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    // A title element holds text only, so the <bdi> form would show up as literal tags here.
    AppendHtml(out, title);
    out += "</title><style>";
    out += kStyle;
    out += "</style></head><body>\n";
}

void AppendRunFacts(std::string& out, const PageFacts& facts) {
    out += "<p class=\"facts\">Run on <time>";
    AppendHtml(out, facts.RunDate);
    out += "</time> with the university database ";
    AppendHtml(out, facts.DatabasePath);
    out += "</p>\n";
    if (facts.FictionalSample) {
        out += "<p class=\"notice\">";
        // Appended as it stands because the constant has no character that HTML would need
        // escaped; keep it so when rewording it.
        out += kFictionalSampleNotice;
        out += "</p>\n";
    }
}

// Works in two passes over the carried columns: one finds the column that heads the page, the
// other copies those that are not hidden, in the sheet's order.
PageColumns ColumnsForPage(const NamedTexts& carried, const MatchOptions& options) {
    const auto hidden = [&](const std::string& name) {
        for (const std::string& h : options.HiddenColumns)
            if (SameName(h, name)) return true;
        return false;
    };
    std::optional<std::size_t> title;
    // The first match wins, and the loop ends there. With --title-column given, only that name is
    // looked for; otherwise "id", "Name" gives the second column although "id" comes first.
    for (std::size_t i = 0; i < carried.size() && !title; ++i) {
        const std::string& name = carried[i].first;
        if (options.TitleColumn ? SameName(name, *options.TitleColumn)
                                : SameName(name, "name") || SameName(name, "student name"))
            title = i;
    }
    // Falls back on position only when no title column was asked for; a requested name that is not
    // found leaves the title empty rather than picking another column.
    if (!title && !options.TitleColumn) {
        for (std::size_t i = 0; i < carried.size() && !title; ++i)
            if (!hidden(carried[i].first)) title = i;
    }
    PageColumns columns;
    // An empty cell leaves Title empty as well, and StudentTitle then makes a heading from the
    // unit and number.
    if (title && !carried[*title].second.empty()) columns.Title = carried[*title].second;
    for (const auto& column : carried)
        if (!hidden(column.first)) columns.Shown.push_back(column);
    return columns;
}

std::optional<std::string> MissingPageColumn(const MatchOptions& options,
                                             std::span<const std::string> columns) {
    // Both options matter to pages only, so they are not checked when no report is being written.
    if (!options.ReportDirectory) return std::nullopt;
    // The option is kept beside each name so that the message can say which one was wrong. The
    // title column is checked first, then the hidden ones in their given order, and the first that
    // is missing ends the search.
    std::vector<std::pair<const char*, std::string>> named;
    if (options.TitleColumn) named.emplace_back("--title-column", *options.TitleColumn);
    for (const std::string& column : options.HiddenColumns)
        named.emplace_back("--hide-column", column);
    for (const auto& [option, name] : named) {
        bool found = false;
        for (const std::string& column : columns) found = found || SameName(column, name);
        if (found) continue;
        std::string own;
        // Joined as "id, Name", with no comma before the first; the list shows the user what could
        // have been meant.
        for (const std::string& column : columns) own += (own.empty() ? "" : ", ") + column;
        return std::string(option) + " " + name + ": the sheet has no column of that name" +
               (own.empty() ? std::string(" (it has none of its own)") : " (its own: " + own + ")");
    }
    return std::nullopt;
}

}  // namespace telvaro::eval::report
