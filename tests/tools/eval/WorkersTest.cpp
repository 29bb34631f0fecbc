// The run and its workers where the world is not kind: standard descriptors
// closed at start, a limit on address space, a signal while the output is
// being written. None of them may hang the run or blame the wrong thing.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

extern char** environ;

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string CaseText(const char* name) {
    return ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/" + name + ".jsonl");
}

// The tool under `timeout`, with descriptor `closed` shut before it starts.
ToolRun RunWithClosed(int closed, const std::vector<std::string>& arguments,
                      const std::string& input = "") {
    std::vector<std::string> words{
        "-c", "exec timeout -s KILL 20 \"$0\" \"$@\" " + std::to_string(closed) + "<&-",
        TELVARO_EVAL_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return fixtures::RunProgram("/bin/sh", words, input);
}

TEST(ToolsWorkers, ClosedStandardInputIsAReadFailureInEveryForm) {
    const std::vector<std::vector<std::string>> forms{
        {"--query-only"},
        {"--database", TELVARO_BUNDLED_DATABASE},
        {"--query-only", "--jobs", "4"},
        {"--query-only", "--jobs", "1"},
        {"--query-only", "--csv"},
        {"--query-only", "--csv", "--jobs", "3"},
    };
    for (const auto& arguments : forms) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ToolRun run = RunWithClosed(0, arguments);
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, 2);  // 137 from timeout's KILL: it hung
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "telvaro-eval: cannot read the input: Bad file descriptor\n");
    }
}

TEST(ToolsWorkers, ClosedStandardOutputIsAWriteFailureNotASilentSuccess) {
    const fixtures::TemporaryDirectory directory;
    const std::string input = (directory / "in.jsonl").string();
    fixtures::WriteFile(input, CaseText("screens"));
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--query-only", "--jobs", "1", input},
                                               {"--query-only", "--jobs", "4", input},
                                               {"--help"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const ToolRun run = RunWithClosed(1, arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "telvaro-eval: cannot write the output: Bad file descriptor\n");
    }
}

// Many workers under a limit on address space finish as one worker does:
// the same answers, and at most one line on standard error about workers
// the limit left no room for.
TEST(ToolsWorkers, AnAddressSpaceLimitSlowsTheRunButNeverEndsIt) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any of these limits";
#endif
    std::string input;
    const std::string block = CaseText("screens") + CaseText("profiles");
    for (int i = 0; i < 250; ++i) input += block;  // 2,000 lines
    const std::vector<std::string> database{"--database", TELVARO_BUNDLED_DATABASE};
    const ToolRun one = RunTool({"--database", TELVARO_BUNDLED_DATABASE, "--jobs", "1"}, input);
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    const struct {
        long kib;
        std::vector<std::string> jobs;
    } cases[] = {
        {2000000, {"--jobs", "64"}}, {1000000, {"--jobs", "64"}}, {600000, {}}, {100000, {}},
        {30000, {"--jobs", "8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kib) + " KiB " + ::testing::PrintToString(c.jobs));
        const fixtures::TemporaryDirectory directory;
        const std::string in = (directory / "in.jsonl").string();
        fixtures::WriteFile(in, input);
        std::vector<std::string> arguments = database;
        arguments.insert(arguments.end(), c.jobs.begin(), c.jobs.end());
        arguments.push_back(in);
        ToolSetup setup;
        setup.AddressSpaceKiB = c.kib;
        const ToolRun run = RunToolWith(arguments, "", setup);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(run.Out == one.Out) << "the answers differ";
        if (!run.Err.empty()) {
            EXPECT_THAT(run.Err, StartsWith("telvaro-eval: started "));
            EXPECT_THAT(run.Err, ::testing::ContainsRegex("\\((the address-space limit|memory|"
                                                          "[0-9]+ CPUs?)\\); going on with "));
            EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line";
        }
    }
}

// Whatever --jobs asks for, the run starts no more workers than the CPUs,
// the memory and the open-file limit allow, and says so once: the answers
// are those of one worker. (What that costs in memory: bench/tools/workers.sh.)
TEST(ToolsWorkers, TheWorkersStartedAreBoundedAndTheBoundIsSaidOnce) {
    std::string input;
    for (int i = 0; i < 100; ++i) input += CaseText("screens");
    const fixtures::TemporaryDirectory directory;
    const std::string in = (directory / "in.jsonl").string();
    fixtures::WriteFile(in, input);
    const ToolRun one = RunTool({"--database", TELVARO_BUNDLED_DATABASE, "--jobs", "1", in}, "");
    ASSERT_EQ(one.ExitCode, 0) << one.Err;
    const struct {
        const char* limit;
        const char* jobs;
        const char* why;  // the bound that must cut the request, if one must
    } cases[] = {
        {"", "1000", ""},
        {"ulimit -n 24", "64", "(the open-file limit)"},
        {"ulimit -n 40", "1024", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " --jobs " + c.jobs);
        const ToolRun run = fixtures::RunProgram(
            "/bin/sh",
            {"-c", std::string(c.limit) + (*c.limit ? "; " : "") + "exec \"$0\" \"$@\"",
             TELVARO_EVAL_PATH, "--database", TELVARO_BUNDLED_DATABASE, "--jobs", c.jobs, in});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(run.Out == one.Out) << "the answers differ";
        EXPECT_THAT(run.Err, StartsWith(std::string("telvaro-eval: started ")));
        EXPECT_THAT(run.Err, HasSubstr(std::string(" of ") + c.jobs + " workers ("));
        EXPECT_THAT(run.Err, HasSubstr(c.why));
        EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << "one line";
    }
}

// The tool with its output in a pipe this test reads; stopped by `signal`
// once `before` bytes came and the pipe is full again, so that the signal
// finds the writer in the middle of a block.
struct Interrupted {
    std::string Out;
    int Status = 0;
};
Interrupted InterruptWhileWriting(const std::string& inputPath, int signal, std::size_t before) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{TELVARO_EVAL_PATH, "--query-only", "--jobs", "8", inputPath};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) throw std::runtime_error("cannot start the tool");

    Interrupted result;
    char buffer[1 << 16];
    bool signalled = false;
    for (;;) {
        if (!signalled && result.Out.size() >= before) {
            // Let the writer fill the pipe and block inside its write.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            kill(pid, signal);
            signalled = true;
        }
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.Out.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    if (!signalled) kill(pid, signal);
    while (waitpid(pid, &result.Status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

TEST(ToolsWorkers, ASignalEndsTheOutputOnAWholeLine) {
    std::string block;
    for (const char* name : {"screens", "check_failures", "profiles"}) block += CaseText(name);
    std::string input;
    for (int i = 0; i < 300; ++i) input += block;  // about 5,700 lines, some 7 MB of answers
    const fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "in.jsonl").string();
    fixtures::WriteFile(path, input);
    const ToolRun whole = RunTool({"--query-only", "--jobs", "1", path}, "");
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err;

    // Before each output block was finished, most of these ended in half a line.
    for (int round = 0; round < 12; ++round) {
        const int signal = round % 2 == 0 ? SIGINT : SIGTERM;
        SCOPED_TRACE("round " + std::to_string(round));
        const Interrupted run =
            InterruptWhileWriting(path, signal, std::size_t{1} << (14 + round % 6));
        ASSERT_TRUE(WIFSIGNALED(run.Status)) << "ended by the signal, as the shell's 130 or 143";
        EXPECT_EQ(WTERMSIG(run.Status), signal);
        EXPECT_TRUE(run.Out.empty() || run.Out.back() == '\n') << "half a line at the end";
        EXPECT_TRUE(whole.Out.compare(0, run.Out.size(), run.Out) == 0) << "not a prefix";
    }
}

}  // namespace
}  // namespace telvaro::eval::test
