// Whole runs that cannot be completed, or that must not be cut short: output
// that cannot be written, a huge line under a memory limit, and the same
// answers whatever the number of workers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/Version.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

std::string CaseText(const char* name) {
    return ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/" + name + ".jsonl");
}

TEST(ToolsRunFailures, VersionPrintsTheProjectVersion) {
    const ToolRun run = RunTool({"--version"}, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, std::string("telvaro-eval ") + telvaro::kVersion + "\n");
    EXPECT_EQ(run.Err, "");
}

TEST(ToolsRunFailures, OutputThatCannotBeWrittenEndsTheRunWithOneMessageAndExitOne) {
    const std::string input = CaseText("screens");
    // With closedPipe false the output goes to /dev/full. The cases cover answers from one worker
    // and from several, and also --help and --version, which print without evaluating anything.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        bool closedPipe;
        const char* reason;
    } cases[] = {
        {"answers, one thread", {"--query-only", "--jobs", "1"}, false, "No space left on device"},
        {"answers, several", {"--query-only", "--jobs", "4"}, false, "No space left on device"},
        {"help", {"--help"}, false, "No space left on device"},
        {"version", {"--version"}, false, "No space left on device"},
        {"broken pipe, one thread", {"--query-only", "--jobs", "1"}, true, "Broken pipe"},
        {"broken pipe, several", {"--query-only", "--jobs", "4"}, true, "Broken pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolSetup setup;
        if (c.closedPipe) {
            setup.OutputIsClosedPipe = true;
        } else {
            // This device opens for writing like an ordinary file and then fails each write with
            // "no space", so the error appears only once the tool writes.
            setup.OutputPath = "/dev/full";
        }
        const ToolRun run = RunToolWith(c.arguments, input, setup);
        // A tool killed by SIGPIPE would show up here as a signal. It must instead see the failed
        // write, report it and exit by itself.
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, 1);
        // The whole of standard error is compared, so a second message from another worker would
        // fail the test as well.
        EXPECT_EQ(run.Err,
                  std::string("telvaro-eval: cannot write the output: ") + c.reason + "\n");
    }
}

// Where SIGPIPE is at its default, as in a shell's pipeline, a reader that
// closes the pipe ends the run as it ends any filter: by SIGPIPE and without
// a message, and only after the run removed the report directory it made.
TEST(ToolsRunFailures, AClosedPipeEndsTheRunBySigpipeAsAFilter) {
    std::string input;
    for (int i = 0; i < 50; ++i) input += CaseText("screens");  // more than a pipe holds
    const fixtures::TemporaryDirectory directory;
    const std::string report = (directory / "report").string();
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--query-only", "--jobs", "1"},
             {"--query-only", "--jobs", "4"},
             {"--help"},
             {"--database", TELVARO_BUNDLED_DATABASE, "--csv", "--report", report}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        ToolSetup setup;
        setup.OutputIsClosedPipe = true;
        setup.PipeSignalKills = true;
        const std::string sheet =
            ReadFile(std::string(TELVARO_SOURCE_DIR) + "/docs/class-example.csv");
        const ToolRun run =
            RunToolWith(arguments, arguments.back() == report ? sheet : input, setup);
        EXPECT_EQ(run.Signal, SIGPIPE);
        EXPECT_EQ(run.Err, "");
        EXPECT_FALSE(std::filesystem::exists(report));
    }
}

// 100 MB of brackets on one line, then a sound line, with 2 GB of address
// space: the first is answered as too long without being held, the second
// is answered as usual.
TEST(ToolsRunFailures, AHugeNestingBombUnderAMemoryLimitIsOneInvalidLine) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
    std::string worked = CaseText("worked_limits");
    const fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "bomb.jsonl").string();
    {
        std::ofstream file(path, std::ios::binary);
        const std::string chunk(1 << 20, '[');
        for (int i = 0; i < 100; ++i) file << chunk;
        file << '\n' << worked;
    }
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "1"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(::testing::PrintToString(jobs));
        std::vector<std::string> arguments{"--query-only"};
        arguments.insert(arguments.end(), jobs.begin(), jobs.end());
        arguments.push_back(path);
        ToolSetup setup;
        setup.AddressSpaceKiB = 2000000;
        const ToolRun run = RunToolWith(arguments, "", setup);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, 2) << run.Err;
        EXPECT_EQ(run.Err,
                  "telvaro-eval: 2 lines: 1 answered, 0 refused by a screen's check, 1 invalid\n");
        const std::vector<std::string> written = Lines(run.Out);
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(json::parse(written[0]).at("invalid"), "line 1 is longer than 1048576 bytes");
        EXPECT_TRUE(json::parse(written[1]).contains("result"));
    }
}

// Every case file many times over, answered by one thread and by several:
// the same bytes in the same order.
TEST(ToolsRunFailures, AnyNumberOfWorkersWritesTheSameAnswersInInputOrder) {
    // The block mixes answered, refused and invalid lines, so replies of different kinds have to
    // be put back in order. The invalid ones are why the runs below are expected to end with 2.
    std::string block;
    for (const char* name : {"screens", "check_failures", "profiles", "invalid", "worked_limits"})
        block += CaseText(name);
    std::string input;
    for (int i = 0; i < 400; ++i) input += block;  // about 20,000 lines

    const ToolRun one = RunTool({"--query-only", "--jobs", "1"}, input);
    ASSERT_EQ(one.ExitCode, 2) << one.Err;
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{}, std::vector<std::string>{"--jobs", "3"}}) {
        SCOPED_TRACE(::testing::PrintToString(jobs));
        std::vector<std::string> arguments{"--query-only"};
        arguments.insert(arguments.end(), jobs.begin(), jobs.end());
        const ToolRun many = RunTool(arguments, input);
        EXPECT_EQ(many.ExitCode, 2) << many.Err;
        // Comparing inside EXPECT_TRUE keeps a failure to one short message. EXPECT_EQ would print
        // two outputs of some 20,000 lines.
        EXPECT_TRUE(many.Out == one.Out) << "the answers differ";
    }
}

TEST(ToolsRunFailures, WithTheDatabaseEveryWorkerGivesTheSameRows) {
    std::string input;
    // These two case files are expected to end the run with 0, unlike the mix in the test above.
    const std::string block = CaseText("screens") + CaseText("profiles");
    for (int i = 0; i < 50; ++i) input += block;
    const ToolRun one = RunTool({"--database", TELVARO_BUNDLED_DATABASE, "--jobs", "1"}, input);
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    const ToolRun many = RunTool({"--database", TELVARO_BUNDLED_DATABASE, "--jobs", "4"}, input);
    EXPECT_EQ(many.ExitCode, 0) << many.Err;
    EXPECT_TRUE(many.Out == one.Out) << "the answers differ";
    // Equal outputs would prove little if no student had matched anything, so at least one list of
    // universities must have an entry.
    EXPECT_THAT(one.Out, HasSubstr("\"universities\":[{"));
}

}  // namespace
}  // namespace telvaro::eval::test
