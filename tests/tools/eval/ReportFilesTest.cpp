// telvaro-eval --report across whole runs: every row has a page of its own
// (a row the reader refused too), a run that fails before its first page
// leaves no directory behind, and the pages take the umask as any file does.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "RunTool.h"
#include "eval/report/ReportFiles.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The example's header and its first `rows` students.
std::string ExampleRows(int rows) {
    const std::vector<std::string> lines = Lines(ReadFile(kExample));
    std::string sheet;
    for (int i = 0; i <= rows; ++i) sheet += lines[static_cast<std::size_t>(i)] + "\n";
    return sheet;
}

std::string TooLongRow() {
    return "S99," + std::string(600, 'x') +
           ",Yes,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
}

std::multiset<std::string> IndexLinks(const std::string& index) {
    std::multiset<std::string> links;
    const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(index.begin(), index.end(), href);
         it != std::sregex_iterator(); ++it) {
        // The index's sorted views link each other.
        if (!std::string((*it)[1]).starts_with("by-")) links.insert((*it)[1]);
    }
    return links;
}

std::set<std::string> FileNames(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// The shell runs the tool under `prelude` (a umask, a closed descriptor).
ToolRun RunInShell(const std::string& prelude, const std::vector<std::string>& arguments,
                   const std::string& redirections = "", const std::string& input = "") {
    std::vector<std::string> words{
        "-c", prelude + "; exec timeout -s KILL 20 \"$0\" \"$@\" " + redirections,
        TELVARO_EVAL_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return fixtures::RunProgram("/bin/sh", words, input);
}

// A row over --max-line-bytes as the first data row and between two
// evaluated ones: each gets its own page, named and titled after its own
// number, and never the page or the answers of the row before it.
TEST(ToolsReportFiles, ARowOverTheLimitHasAPageOfItsOwn) {
    const std::vector<std::string> lines = Lines(ExampleRows(2));
    const std::string sheet =
        lines[0] + "\n" + TooLongRow() + lines[1] + "\n" + lines[2] + "\n" + TooLongRow();
    const fixtures::TemporaryDirectory scratch;
    const std::string input = (scratch / "sheet.csv").string();
    fixtures::WriteFile(input, sheet);
    std::string firstOutput;
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string directory = (scratch / (std::string("r") + jobs)).string();
        const ToolRun run = RunTool({"--database", kDatabase, "--max-line-bytes", "400", "--jobs",
                                     jobs, "--report", directory, input},
                                    "");
        ASSERT_EQ(run.ExitCode, 2) << run.Err;
        EXPECT_EQ(FileNames(directory),
                  (std::set<std::string>{"index.html", "by-name.html", "by-score.html",
                                         "by-universities.html", "manifest.txt", "row-2.html",
                                         "S01-row-3.html", "S02-row-4.html", "row-5.html"}));
        EXPECT_EQ(IndexLinks(ReadFile(directory + "/index.html")),
                  (std::multiset<std::string>{"row-2.html", "S01-row-3.html", "S02-row-4.html",
                                              "row-5.html"}));
        for (const char* row : {"2", "5"}) {
            const std::string page = ReadFile(directory + "/row-" + row + ".html");
            EXPECT_THAT(page, HasSubstr(std::string("<title>Row ") + row));
            EXPECT_THAT(page, HasSubstr("is longer than 400 bytes"));
            EXPECT_THAT(page, Not(HasSubstr("Okafor")));
            EXPECT_THAT(page, Not(HasSubstr("Brandt")));
        }
        EXPECT_THAT(ReadFile(directory + "/S02-row-4.html"), HasSubstr("Lena Brandt"));
        if (firstOutput.empty()) {
            firstOutput = run.Out;
        } else {
            EXPECT_EQ(run.Out, firstOutput);
        }
    }
}

// Each early failure ends the run before any page: the directory it made is
// gone again, so the corrected rerun is not refused. A directory that was
// there before the run stays.
TEST(ToolsReportFiles, AFailureBeforeAnyPageLeavesNoDirectory) {
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string redirections;
        std::string input;
    } cases[] = {
        {"closed standard input", {"--database", kDatabase, "--csv"}, "0<&-", ""},
        {"no such database", {"--database", "/nonexistent/Uni.dat", kExample}, "", ""},
        {"a refused header", {"--database", kDatabase, "--csv"}, "", "name,gre\nAnn,Yes\n"},
        {"an unwritable output", {"--database", kDatabase, kExample}, ">/dev/full", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fixtures::TemporaryDirectory scratch;
        const std::string directory = (scratch / "class").string();
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--report", directory});
        const ToolRun failed = RunInShell(":", arguments, c.redirections, c.input);
        EXPECT_NE(failed.ExitCode, 0);
        EXPECT_EQ(failed.Signal, 0);
        EXPECT_FALSE(std::filesystem::exists(directory)) << failed.Err;

        std::filesystem::create_directory(directory);
        arguments.push_back("--force");
        RunInShell(":", arguments, c.redirections, c.input);
        EXPECT_TRUE(std::filesystem::is_directory(directory)) << "one the run did not make";
    }
    const fixtures::TemporaryDirectory scratch;
    const std::string directory = (scratch / "class").string();
    ASSERT_NE(RunTool({"--database", "/nonexistent/Uni.dat", "--report", directory, kExample}, "")
                  .ExitCode,
              0);
    const ToolRun rerun = RunTool({"--database", kDatabase, "--report", directory, kExample}, "");
    EXPECT_EQ(rerun.ExitCode, 0) << rerun.Err;
    EXPECT_TRUE(std::filesystem::exists(directory + "/index.html"));
}

TEST(ToolsReportFiles, PagesTakeTheUmaskAsEveryOtherFile) {
    for (const auto& [mask, mode] : std::vector<std::pair<std::string, unsigned>>{
             {"077", 0600}, {"022", 0644}, {"002", 0664}}) {
        SCOPED_TRACE(mask);
        const fixtures::TemporaryDirectory scratch;
        const std::string directory = (scratch / "class").string();
        const ToolRun run =
            RunInShell("umask " + mask, {"--database", kDatabase, "--report", directory, kExample});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        for (const std::string& name : FileNames(directory)) {
            struct stat status {};
            ASSERT_EQ(::stat((directory + "/" + name).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, mode) << name;
        }
    }
}

// Bidi controls in a sheet's names and in University names never reach a
// page: not the title, not a heading, not a chart label; the names in the
// page's text are isolated.
TEST(ToolsReportFiles, BidiControlsAreDroppedAndNamesIsolated) {
    const fixtures::TemporaryDirectory scratch;
    // U+202E before every name, U+2066 after it.
    const std::string database = ChangedDatabase(
        scratch.Path(),
        "UPDATE universitydatabase SET University = char(8238) || University || char(8294)");
    std::string sheet = ExampleRows(2);
    sheet.replace(sheet.find("Lena Brandt"), 11, "Lena\u202EtdnarB\u2069");
    sheet.replace(sheet.find("S01"), 3, "\u202AS01\u202C");
    const std::string directory = (scratch / "class").string();
    const ToolRun run = RunTool({"--database", database, "--csv", "--report", directory}, sheet);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const std::string& name : FileNames(directory)) {
        SCOPED_TRACE(name);
        const std::string page = ReadFile(directory + "/" + name);
        for (const char* control : {"\u202A", "\u202C", "\u202E", "\u2066", "\u2069"}) {
            EXPECT_THAT(page, Not(HasSubstr(control)));
        }
        if (name == "manifest.txt") continue;
        if (name == "index.html" || name.starts_with("by-")) {
            EXPECT_THAT(page, HasSubstr("<a href=\"S01-row-2.html\"><bdi>Okafor, Chidi</bdi></a>"));
            EXPECT_THAT(page, HasSubstr("<a href=\"S02-row-3.html\"><bdi>LenatdnarB</bdi></a>"));
        } else {
            if (name == "S02-row-3.html") {
                EXPECT_THAT(page, HasSubstr("<bdi>LenatdnarB</bdi>"));
            }
            EXPECT_THAT(page, ::testing::ContainsRegex("<h1><bdi>[^<]+</bdi></h1>"));
            EXPECT_THAT(page, ::testing::ContainsRegex("<td class=\"u\"><bdi>[^<]+</bdi></td>"));
        }
    }
}

// A page name never starts with '-', which the commands that list or copy
// the pages would take for an option.
TEST(ToolsReportFiles, PageNamesNeverStartWithAHyphen) {
    for (const auto& [first, name] :
         std::vector<std::tuple<std::string, std::string>>{{"--force", "force-row-28.html"},
                                                           {"-", "row-28.html"},
                                                           {".-.-x", "x-row-28.html"},
                                                           {"a-b", "a-b-row-28.html"}}) {
        EXPECT_EQ(report::PageFileName(first, "row", 28), name) << first;
    }
}

}  // namespace
}  // namespace telvaro::eval::test
