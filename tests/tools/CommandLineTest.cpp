// The command line: help, usage errors and unreadable files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The match on the start leaves the rest of the help text free to change.
TEST(ToolsCommandLine, HelpPrintsTheUsage) {
    const ToolRun run = RunTool({"--help"}, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_THAT(run.Out,
                StartsWith("Usage: telvaro-eval [--database PATH] [--target safety|mid|long|all]"));
    EXPECT_EQ(run.Err, "");
}

// Each case passes input that holds a record, so an empty standard output also shows that nothing
// was evaluated before the arguments were rejected. The message has to name the offending argument
// and include the usage.
TEST(ToolsCommandLine, UsageErrorsExitTwoAndWriteNothingOnStandardOutput) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;  // what the message must name
    };
    // Covers an unknown option, a bad value, a missing or empty value, a value given to a plain
    // switch, a second input file, and combinations that contradict each other. For two files, the
    // second is the one named.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--target", "far"}, "far"},
        {{"--target"}, "--target"},
        {{"--database"}, "--database"},
        {{"--database="}, "--database"},
        {{"--query-only=yes"}, "--query-only=yes"},
        {{"one.jsonl", "two.jsonl"}, "two.jsonl"},
        {{"--output", "xml"}, "xml"},
        {{"--output"}, "--output"},
        {{"--csv=yes"}, "--csv=yes"},
        // Without the database there are no universities to give a row each.
        {{"--target", "all", "--query-only", "--output", "csv"}, "--query-only"},
        {{"--target", "all", "--query-only", "class.csv"}, "--query-only"},
    };
    for (const Case& c : cases) {
        // Adds the argument to failure messages, since the loop runs all cases through the same
        // lines.
        SCOPED_TRACE(c.named);
        const ToolRun run = RunTool(c.arguments, "{\"profile\": {}}\n");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_THAT(run.Err, HasSubstr(c.named));
        EXPECT_THAT(run.Err, HasSubstr("Usage: telvaro-eval"));
    }
}

// One path does not exist; the other exists but is a directory, which may open and then fail on
// reading.
TEST(ToolsCommandLine, AnUnreadableFileExitsTwoNamingIt) {
    for (const std::string path : {"/nonexistent/answers.jsonl", "/tmp"}) {
        SCOPED_TRACE(path);
        const ToolRun run = RunTool({"--query-only", path}, "");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_THAT(run.Err, HasSubstr(path));
    }
}

// The file is missing on purpose: the "cannot read" message proves that the name was taken as a
// file and not rejected as an unknown option.
TEST(ToolsCommandLine, AFileNamedAfterDoubleDashIsReadEvenWithALeadingDash) {
    const ToolRun run = RunTool({"--query-only", "--", "-no-such-file"}, "");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr("cannot read -no-such-file"));
}

// The input holds an empty line, a line of spaces and a lone carriage return, and all of them
// count as blank rather than as malformed records.
TEST(ToolsCommandLine, EmptyInputWritesNothingAndSucceeds) {
    const ToolRun run = RunTool({"--query-only"}, "\n  \n\r\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
}

}  // namespace
}  // namespace telvaro::eval::testing
