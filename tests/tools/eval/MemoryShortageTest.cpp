// telvaro-eval under limits on address space just above what it needs to
// start: whatever gives out first, the run ends with the program's own
// message, never by an abort, and what it says it did is what it wrote.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kExampleRows = 7;

// The limits swept: from below what the loader needs to well above what a
// run of the example needs, in small steps, so that the shortage strikes at
// every stage of the run somewhere in between.
std::vector<long> Limits() {
    std::vector<long> limits;
    for (long kib = 6000; kib <= 16000; kib += 200) limits.push_back(kib);
    return limits;
}

ToolRun RunLimited(long kib, const std::vector<std::string>& arguments) {
    ToolSetup setup;
    setup.AddressSpaceKiB = kib;
    return RunToolWith(arguments, "", setup);
}

// The dynamic loader's own failure, before the program runs at all: a
// library it cannot map, no room for its relocations ("out of memory") or for
// the first thread's TLS; which one strikes at a given limit depends on the
// binary's size. Its status is 127, which the program itself never gives (0,
// 1 or 2).
bool NeverStarted(const ToolRun& run) {
    return run.ExitCode == 127;
}

void ExpectOwnEnding(const ToolRun& run) {
    EXPECT_EQ(run.Signal, 0) << run.Err;
    EXPECT_THAT(run.Err, Not(HasSubstr("terminate called")));
    EXPECT_THAT(run.ExitCode, ::testing::AnyOf(0, 1, 2)) << run.Err;
}

TEST(ToolsMemoryShortage, VersionAndHelpEndWithTheProgramsOwnMessage) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any of these limits";
#endif
    for (const long kib : Limits()) {
        for (const char* option : {"--version", "--help"}) {
            SCOPED_TRACE(std::to_string(kib) + " KiB " + option);
            const ToolRun run = RunLimited(kib, {option});
            if (NeverStarted(run)) continue;
            ExpectOwnEnding(run);
            if (run.ExitCode != 0) {
                EXPECT_THAT(run.Err, HasSubstr("telvaro-eval: "));
            }
        }
    }
}

// Each row is counted once, by what was written for it, and has one line in
// the index; several workers do no worse than one. Asking for several costs a
// few kilobytes of bookkeeping before the run finds it can afford only one, so
// they are held to what one thread did a step lower: where one thread
// answered every row there, several do not run out here.
TEST(ToolsMemoryShortage, TheClosingCountAndTheIndexHoldEachRowOnce) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any of these limits";
#endif
    const std::regex tally(
        "(\\d+) rows: (\\d+) answered, (\\d+) refused by a screen's check, "
        "(\\d+) invalid");
    int oneThreadBelow = -1;
    for (const long kib : Limits()) {
        int oneThread = -1;
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(std::to_string(kib) + " KiB, --jobs " + jobs);
            const fixtures::TemporaryDirectory scratch;
            const std::string directory = (scratch / "r").string();
            const ToolRun run = RunLimited(kib, {"--database", kDatabase, "--target", "all",
                                                 "--jobs", jobs, "--report", directory, kExample});
            if (NeverStarted(run)) break;
            ExpectOwnEnding(run);
            std::smatch counted;
            if (std::regex_search(run.Err, counted, tally)) {
                EXPECT_EQ(std::stoi(counted[1]), kExampleRows);
                EXPECT_EQ(std::stoi(counted[2]) + std::stoi(counted[3]) + std::stoi(counted[4]),
                          kExampleRows);
                const std::string index = ReadFile(directory + "/index.html");
                std::size_t links = 0;  // one in the table for each row
                for (std::size_t at = index.find("<td><a href=\""); at != std::string::npos;
                     at = index.find("<td><a href=\"", at + 1))
                    ++links;
                EXPECT_EQ(links, static_cast<std::size_t>(kExampleRows));
            }
            if (oneThread < 0) {
                oneThread = run.ExitCode;
            } else if (oneThreadBelow == 0) {
                EXPECT_NE(run.ExitCode, 1)
                    << "one thread answered every row a step lower: " << run.Err;
            }
        }
        oneThreadBelow = oneThread;
    }
}

}  // namespace
}  // namespace telvaro::eval::test
