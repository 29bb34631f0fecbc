// The command line: help, usage errors and unreadable files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Both spellings must succeed and print on standard output, leaving standard error empty.
TEST(ToolsCommandLine, HelpPrintsTheUsage) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const ToolRun run = RunTool({option}, "");
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_THAT(
            run.Out,
            StartsWith("Usage: telvaro-eval [--database PATH] [--target safety|mid|long|all]"));
        EXPECT_EQ(run.Err, "");
        // It fits a terminal of 80 columns.
        std::size_t start = 0;
        // Measures each line without its newline, so 79 leaves one column of the 80 free. Text
        // after the last newline is not measured, as the loop ends when no newline is left.
        for (std::size_t end; (end = run.Out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            EXPECT_LE(end - start, 79u) << run.Out.substr(start, end - start);
        }
    }
}

// One line naming the fault and pointing to --help, not the whole usage text.
TEST(ToolsCommandLine, UsageErrorsExitTwoWithOneLineAndWriteNothingOnStandardOutput) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;  // what the message must name
    };
    // The cases cover unknown options, missing, empty or wrong values, a value given to a plain
    // switch, a second input file and options that do not go together. A row with a longer text
    // pins the wording; a short one only asks that the culprit is named.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--target", "far"}, "far"},
        {{"--target"}, "--target"},
        {{"--database"}, "--database"},
        {{"--database="}, "--database"},
        {{"--query-only=yes"}, "--query-only=yes"},
        {{"one.jsonl", "two.jsonl"}, "two.jsonl"},
        {{"--jobs", "0"}, "--jobs must be a whole number from 1 to 1024, not \"0\""},
        {{"--jobs=many"}, "many"},
        {{"--jobs"}, "--jobs"},
        {{"--max-line-bytes", "-5"}, "-5"},
        {{"--version=2"}, "--version=2"},
        {{"--output", "xml"}, "xml"},
        {{"--output"}, "--output"},
        {{"--csv=yes"}, "--csv=yes"},
        // Without the database there are no universities to give a row each.
        {{"--target", "all", "--query-only", "--output", "csv"}, "--query-only"},
        {{"--target", "all", "--query-only", "class.csv"}, "--query-only"},
        // An option whose form is not asked for is refused, not passed over.
        {{"--top", "5", "--target", "all"}, "--top says how many universities the summary names"},
        {{"--explain", "--output", "csv"}, "--explain adds each figure's steps"},
        {{"--explain", "--target", "all", "class.csv"}, "--explain adds each figure's steps"},
        {{"--force"}, "--force lets --report write into a DIR that exists"},
        {{"--sheet", "Class", "class.csv"}, "--sheet names a sheet of a workbook"},
        {{"--input", "xls"}, "--input must be xlsx, ods, csv or json, not \"xls\""},
        {{"--decimal-mark", "dot"}, "--decimal-mark must be comma or point, not \"dot\""},
        {{"--output", "xlsx", "--query-only"}, "--output xlsx counts universities"},
        {{"--output-file"}, "--output-file needs a NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Input is supplied so that an empty standard output shows the command line was refused,
        // not that there was nothing to answer.
        const ToolRun run = RunTool(c.arguments, "{\"profile\": {}}\n");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_THAT(run.Err, HasSubstr(c.named));
        EXPECT_THAT(run.Err, StartsWith("telvaro-eval: "));
        EXPECT_THAT(run.Err, EndsWith(" (see telvaro-eval --help)\n"));
        // Together with the ending checked above, a single newline proves the message is one line.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

TEST(ToolsCommandLine, AnUnreadableFileExitsTwoNamingIt) {
    // The first path does not exist; the second is a directory, which exists but cannot be read as
    // a file.
    for (const std::string path : {"/nonexistent/answers.jsonl", "/tmp"}) {
        SCOPED_TRACE(path);
        const ToolRun run = RunTool({"--query-only", path}, "");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_THAT(run.Err, HasSubstr(path));
    }
}

// Without the "--" the name would look like an option. The message "cannot read" shows it was
// taken as a file, since a usage error would exit with 2 as well.
TEST(ToolsCommandLine, AFileNamedAfterDoubleDashIsReadEvenWithALeadingDash) {
    const ToolRun run = RunTool({"--query-only", "--", "-no-such-file"}, "");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr("cannot read -no-such-file"));
}

// The input is an empty line, a line of spaces and a bare carriage return. Blank lines are passed
// over without a reply or an error, so no input at all is not a failure.
TEST(ToolsCommandLine, EmptyInputWritesNothingAndSucceeds) {
    const ToolRun run = RunTool({"--query-only"}, "\n  \n\r\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
}

}  // namespace
}  // namespace telvaro::eval::test
