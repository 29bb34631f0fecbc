// telvaro-eval --report: the pages' lists and chart points are the rows the
// program writes itself, text from the sheet stays text, the directory is
// refused or written whole, and the file names follow one rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "RunTool.h"
#include "eval/report/ReportFiles.h"
#include "telvaro/failure/Failure.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// The texts of the elements matching `pattern`'s first group, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    // In this regex grammar a dot does not match a line break, so a pattern such as (.*?)</ol>
    // finds a list only if the page writes it on one line.
    const std::regex expression(pattern);
    // The iterator keeps references to the text and to the expression, so the expression is a
    // named local that outlives the loop. A temporary would dangle.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        found.push_back((*it)[1]);
    }
    return found;
}

// The texts between each `open` and the next `close`, in order: found by
// search, as a lazy regular expression over a whole table would recurse
// once per character and overflow the stack under the sanitizers.
std::vector<std::string> Between(const std::string& text, const std::string& open,
                                 const std::string& close) {
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        found.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return found;
}

std::string Unescaped(std::string text) {
    // The ampersand entity comes last. Were it replaced first, "&amp;lt;" would turn into "&lt;"
    // and then into "<", although the page meant the text "&lt;".
    for (const auto& [entity, plain] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
        // The search goes on behind the inserted text, so a plain "&" just written is not read as
        // the start of another entity: "&amp;amp;" becomes "&amp;" and stays so.
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + plain.size())) {
            text.replace(at, entity.size(), plain);
        }
    }
    return text;
}

TEST(ToolsReport, ListsAndPointsAreTheProgramsOwnRows) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "class";
    const ToolRun report =
        RunTool({"--database", kDatabase, "--report", directory, "--output", "json", kExample}, "");
    ASSERT_EQ(report.ExitCode, 0) << report.Err;
    const ToolRun mid = RunTool({"--database", kDatabase, "--output", "json", kExample}, "");

    std::istringstream allLines(report.Out), midLines(mid.Out);
    const std::string index = ReadFile(directory + "/index.html");
    for (int row = 2; row <= 8; ++row) {
        SCOPED_TRACE(row);
        std::string allLine, midLine;
        std::getline(allLines, allLine);
        std::getline(midLines, midLine);
        const json all = json::parse(allLine), single = json::parse(midLine);
        const std::string student = all["columns"]["student"];
        const std::string file = student + "-row-" + std::to_string(row) + ".html";
        EXPECT_THAT(index, HasSubstr("href=\"" + file + "\""));
        const std::string page = ReadFile(directory + "/" + file);
        if (!all.contains("universities")) {
            EXPECT_THAT(page, HasSubstr("Refused by a screen's check"));
            EXPECT_THAT(page, Not(HasSubstr("<svg")));
            continue;
        }
        // Each category's list holds the universities --target all gives it.
        for (const char* category : {"safety", "mid", "long"}) {
            const std::vector<std::string> listed =
                Between(page, std::string("data-category=\"") + category + "\">", "</tbody>");
            ASSERT_EQ(listed.size(), 1u);
            std::multiset<std::string> shown;
            for (const std::string& name :
                 Between(listed[0], "<td class=\"u\"><bdi>", "</bdi></td>")) {
                shown.insert(Unescaped(name));
            }
            std::multiset<std::string> expected;
            for (const json& u : all["universities"]) {
                if (u["Category"] == category) expected.insert(u["University"].get<std::string>());
            }
            EXPECT_EQ(shown, expected) << category;
        }
        // The chart's listed points are the mid-range grid; every university is a point.
        std::multiset<std::string> listedPoints, grid;
        const auto points =
            Matches(page, "<circle data-university=\"([^\"]*\" data-state=\"[a-z]*)\"");
        // The bundled database's 150, less the two without a Quantitative score
        // or acceptance rate, which the chart's description counts.
        EXPECT_EQ(points.size(), 148u);
        EXPECT_THAT(page, HasSubstr("of 150 universities"));
        EXPECT_THAT(page, HasSubstr("2 without a Quantitative score or acceptance rate"));
        for (const std::string& point : points) {
            if (point.ends_with("\" data-state=\"listed"))
                listedPoints.insert(Unescaped(point.substr(0, point.find('"'))));
        }
        for (const json& u : single["matching"]["universities"]) grid.insert(u["University"]);
        EXPECT_EQ(listedPoints, grid);
    }
}

TEST(ToolsReport, TextFromTheSheetStaysText) {
    const fixtures::TemporaryDirectory scratch;
    const std::string sheet = ReadFile(kExample);
    std::string hostile = sheet;
    hostile.replace(hostile.find("S01"), 3, "\"<script>alert(1)</script>\"");
    hostile.replace(hostile.find("Lena Brandt"), 11, "\"\"\"><img src=x onerror=alert(1)>\"");
    const std::string directory = scratch / "r";
    const ToolRun run = RunTool({"--database", kDatabase, "--csv", "--report", directory}, hostile);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string page = ReadFile(entry.path().string());
        EXPECT_THAT(page, Not(HasSubstr("<script"))) << entry.path();
        EXPECT_THAT(page, Not(HasSubstr("<img"))) << entry.path();
        EXPECT_THAT(entry.path().filename().string(), ::testing::MatchesRegex("[A-Za-z0-9._-]+"));
    }
    // The index names each student by the name column; the first column
    // shows on the page.
    EXPECT_THAT(ReadFile(directory + "/index.html"),
                HasSubstr("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_THAT(ReadFile(directory + "/script_alert_1_script-row-2.html"),
                HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
}

// The database's names are text too: a copy whose universities are named in
// markup shows the names, and no markup of theirs, on every page.
TEST(ToolsReport, NamesFromTheDatabaseStayText) {
    const fixtures::TemporaryDirectory scratch;
    const std::string database = scratch / "Uni.dat";
    std::filesystem::copy_file(kDatabase, database);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE universitydatabase SET University = "
                           "'<i>' || University || ' & \"Co\"</i>'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string directory = scratch / "r";
    const ToolRun run = RunTool({"--database", database, "--report", directory, kExample}, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    bool named = false;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string page = ReadFile(entry.path().string());
        EXPECT_THAT(page, Not(HasSubstr("<i>"))) << entry.path();
        EXPECT_THAT(page, Not(HasSubstr(" & \""))) << entry.path();
        named = named || page.find("&lt;i&gt;") != std::string::npos;
    }
    EXPECT_TRUE(named);
    EXPECT_THAT(ReadFile(directory + "/index.html"), HasSubstr("&amp; &quot;Co&quot;&lt;/i&gt;"));
}

TEST(ToolsReport, AnExistingDirectoryIsRefusedUnlessForced) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "r";
    std::filesystem::create_directory(directory);
    const std::vector<std::string> arguments{"--database", kDatabase, "--report", directory,
                                             kExample};
    const ToolRun refused = RunTool(arguments, "");
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_EQ(refused.Out, "");
    EXPECT_THAT(refused.Err, HasSubstr(directory + " exists already"));
    EXPECT_TRUE(std::filesystem::is_empty(directory));

    std::vector<std::string> forced = arguments;
    forced.push_back("--force");
    EXPECT_EQ(RunTool(forced, "").ExitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(directory + "/index.html"));
    // Nothing half-written is left beside the pages.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        EXPECT_NE(entry.path().filename().string().front(), '.');
    }
}

// The title column heads each page and names the index's links; a hidden
// column shows on no page and in no index, while the output keeps it.
TEST(ToolsReport, TitleAndHiddenColumnsChooseWhatThePagesShow) {
    const fixtures::TemporaryDirectory scratch;
    // A column of notes after the student number.
    std::string withNotes;
    std::istringstream lines(ReadFile(kExample));
    for (std::string line; std::getline(lines, line);) {
        line.insert(line.find(','), withNotes.empty() ? ",notes" : ",Call parents");
        withNotes += line + '\n';
    }
    const std::string directory = scratch / "r";
    const ToolRun run = RunTool({"--database", kDatabase, "--csv", "--report", directory,
                                 "--hide-column", "NOTES", "--title-column", "student"},
                                withNotes);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_THAT(run.Out, HasSubstr("Call parents"));  // the output keeps every column
    const std::string page = ReadFile(directory + "/S01-row-2.html");
    EXPECT_THAT(page, HasSubstr("<h1><bdi>S01</bdi></h1>"));
    EXPECT_THAT(page, HasSubstr("Okafor, Chidi"));  // still among the answers
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_THAT(ReadFile(entry.path().string()), Not(HasSubstr("Call parents")))
            << entry.path();
    EXPECT_THAT(ReadFile(directory + "/index.html"), HasSubstr("><bdi>S01</bdi></a>"));

    // By default a column called "name" heads the page.
    const std::string named = scratch / "n";
    ASSERT_EQ(RunTool({"--database", kDatabase, "--report", named, kExample}, "").ExitCode, 0);
    EXPECT_THAT(ReadFile(named + "/S01-row-2.html"),
                HasSubstr("<h1><bdi>Okafor, Chidi</bdi></h1>"));
    EXPECT_THAT(ReadFile(named + "/index.html"), HasSubstr("><bdi>Okafor, Chidi</bdi></a>"));
}

TEST(ToolsReport, AColumnTheSheetLacksIsRefusedBeforeAnythingIsWritten) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "r";
    for (const char* option : {"--title-column", "--hide-column"}) {
        const ToolRun run = RunTool(
            {"--database", kDatabase, "--report", directory, option, "nickname", kExample}, "");
        EXPECT_EQ(run.ExitCode, 2) << option;
        EXPECT_EQ(run.Out, "");
        EXPECT_THAT(run.Err, HasSubstr(std::string(option) +
                                       " nickname: the sheet has no column of that name"));
        EXPECT_FALSE(std::filesystem::exists(directory));
    }
    const ToolRun without = RunTool({"--title-column", "name", kExample}, "");
    EXPECT_EQ(without.ExitCode, 2);
    EXPECT_THAT(without.Err, HasSubstr("add --report DIR"));
    const ToolRun lines = RunTool({"--report", directory, "--hide-column", "notes"}, "");
    EXPECT_EQ(lines.ExitCode, 2);
    EXPECT_THAT(lines.Err, HasSubstr("the input is JSON Lines"));
    EXPECT_FALSE(std::filesystem::exists(directory));
}

// --force into an earlier report removes the pages that run wrote and this
// one did not; a file of the reader's own stays.
TEST(ToolsReport, ForcedIntoAnEarlierReportRemovesOnlyItsOwnStalePages) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "r";
    ASSERT_EQ(RunTool({"--database", kDatabase, "--report", directory, kExample}, "").ExitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(directory + "/S07-row-8.html"));
    {
        std::ofstream own(directory + "/my-notes.html");
        own << "mine";
    }
    std::string fewer = ReadFile(kExample);
    fewer.erase(fewer.find("\nS07"));
    fewer += '\n';
    const ToolRun run =
        RunTool({"--database", kDatabase, "--csv", "--report", directory, "--force"}, fewer);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(directory + "/S07-row-8.html"));
    EXPECT_TRUE(std::filesystem::exists(directory + "/S06-row-7.html"));
    EXPECT_EQ(ReadFile(directory + "/my-notes.html"), "mine");
    EXPECT_THAT(ReadFile(directory + "/manifest.txt"), Not(HasSubstr("S07")));
}

// The index counts the class first and names each refused row's column and
// value; the sorted views hold the same students.
TEST(ToolsReport, TheIndexTalliesTheClassAndSortsItsViews) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "r";
    ASSERT_EQ(RunTool({"--database", kDatabase, "--report", directory, kExample}, "").ExitCode, 0);
    const std::string index = ReadFile(directory + "/index.html");
    EXPECT_THAT(index, HasSubstr("7 rows: 6 answered, 1 refused by a screen's check, 0 invalid."));
    EXPECT_THAT(index, HasSubstr("(column <bdi>class_rank</bdi>, value \"<bdi>0</bdi>\")"));
    EXPECT_LT(index.find("class=\"tally\""), index.find("<table"));
    const auto names = [&](const std::string& view) {
        return Matches(ReadFile(directory + "/" + view),
                       "<td><a href=\"[^\"]*\"><bdi>([^<]*)</bdi></a>");
    };
    std::vector<std::string> byName = names("by-name.html");
    ASSERT_EQ(byName.size(), 7u);
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end()));
    const std::vector<std::string> byScore = names("by-score.html");
    EXPECT_EQ(byScore.front(), "Priya Natarajan");  // the highest overall score
    EXPECT_EQ(byScore.back(), "Amara Diallo");      // refused: no score, last
    std::vector<std::string> rows = names("index.html");
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, byName);
}

TEST(ToolsReport, AFailureNamesThePathAndTheCause) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "no/such/place";
    const ToolRun run = RunTool({"--database", kDatabase, "--report", directory, kExample}, "");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "telvaro-eval: cannot make the report directory " + directory +
                           ": No such file or directory\n");
}

// The report's failures are the program's one kind: the catcher reads the
// place and the reason apart from the message.
TEST(ToolsReport, AFailureCarriesItsPathAndCause) {
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = scratch / "no/such/place";
    try {
        report::PrepareReportDirectory(directory, false);
        ADD_FAILURE() << "a directory under a missing parent was made";
    } catch (const failure::Failure& error) {
        EXPECT_EQ(error.Path(), directory);
        EXPECT_EQ(error.Cause(), "No such file or directory");
    }
    try {
        report::WriteFileWhole(directory, "page.html", "x");
        ADD_FAILURE() << "a page was written into a missing directory";
    } catch (const failure::Failure& error) {
        EXPECT_EQ(error.Path(), directory + "/page.html");
        EXPECT_EQ(error.Cause(), "No such file or directory");
    }
}

TEST(ToolsReport, PageFileNames) {
    for (const auto& [first, number, name] : std::vector<std::tuple<std::string, int, std::string>>{
             {"S01", 2, "S01-row-2.html"},
             {"Okafor, Chidi", 3, "Okafor_Chidi-row-3.html"},
             {"../../etc/passwd", 4, "etc_passwd-row-4.html"},
             {"...", 5, "row-5.html"},
             {"", 6, "row-6.html"},
             {"Tom\xC3\xA1s", 7, "Tom_s-row-7.html"},
             {std::string(80, 'a'), 8, std::string(48, 'a') + "-row-8.html"}}) {
        EXPECT_EQ(report::PageFileName(first, "row", number), name) << first;
    }
}

}  // namespace
}  // namespace telvaro::eval::test
