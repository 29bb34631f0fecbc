// Whole runs of the built telvaro-eval compared line for line with the
// expected files. Every run uses --query-only, so the database's content
// cannot make them brittle.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

struct ExpectedCase {
    const char* Name;   // expected/<Name>.jsonl
    const char* Input;  // cases/<Input>.jsonl
    std::vector<std::string> Options;
    bool ViaStandardInput;  // otherwise the file is named on the command line
    int ExitCode;
};

// Test names show the case, not its bytes.
void PrintTo(const ExpectedCase& c, std::ostream* out) {
    *out << c.Name;
}

std::string CasePath(const std::string& input) {
    return std::string(TELVARO_TOOLS_CASES_DIR) + "/" + input + ".jsonl";
}

class ToolsExpectedOutput : public ::testing::TestWithParam<ExpectedCase> {};

// The same bytes on the calling thread alone and with the default workers.
TEST_P(ToolsExpectedOutput, MatchesTheExpectedFile) {
    const ExpectedCase& c = GetParam();
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "1"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(::testing::PrintToString(jobs));
        std::vector<std::string> arguments = jobs;
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        std::string input;
        if (c.ViaStandardInput) {
            input = ReadFile(CasePath(c.Input));
        } else {
            arguments.push_back(CasePath(c.Input));
        }
        const ToolRun run = RunTool(arguments, input);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        // Nothing but the closing count, when a line was refused or invalid.
        EXPECT_THAT(run.Err, ::testing::MatchesRegex(
                                 "(telvaro-eval: [0-9]+ lines: [0-9]+ answered, [0-9]+ refused by "
                                 "a screen's check, [0-9]+ invalid\n)?"));
        EXPECT_EQ(run.Out,
                  ReadFile(std::string(TELVARO_TOOLS_EXPECTED_DIR) + "/" + c.Name + ".jsonl"));
    }
}

const std::vector<std::string> kQueryOnly{"--query-only"};

INSTANTIATE_TEST_SUITE_P(
    ToolsRuns, ToolsExpectedOutput,
    ::testing::Values(
        // Answers that pass: the limits of the query's worked examples, the
        // screens' worked examples, number forms.
        ExpectedCase{"screens", "screens", kQueryOnly, false, 0},
        // Each kind of check failure on each screen, the three mends included.
        ExpectedCase{"check_failures", "check_failures", kQueryOnly, true, 0},
        // Profiles: the component-score examples and two overall examples.
        ExpectedCase{"profiles", "profiles", kQueryOnly, false, 0},
        // Invalid lines among valid ones; blank lines skipped; exit 2 at the end.
        ExpectedCase{"invalid", "invalid", kQueryOnly, false, 2},
        ExpectedCase{
            "safety_both_conditions",
            "worked_limits",
            {"--query-only", "--target", "safety", "--match-reputation", "--match-expenditure"},
            true,
            0},
        ExpectedCase{"long_shot_reputation",
                     "worked_limits",
                     {"--target=long", "--match-reputation", "--query-only", "-"},
                     true,
                     0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace telvaro::eval::test
