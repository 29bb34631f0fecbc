// The forms that write only counts (one target's CSV, the summary) keep no
// university rows, and the forms that list them (JSON, the every-target
// CSV) write each as they read it, so on 200,000 universities they answer
// every student under a limit on address space below what holding the
// matching rows would take. A reply that lists them is held in a temporary
// file past a few hundred KiB, so even one student's reply need not fit in
// memory; when no such file can be written, that student alone is answered
// as invalid, saying why. (The figures by database size and form:
// bench/tools/memory.sh.)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The bundled table and `rows` more universities in the bundled ranges.
void MakeLargeDatabase(const std::string& path, int rows) {
    std::filesystem::copy_file(TELVARO_BUNDLED_DATABASE, path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string fill =
        "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") INSERT INTO universitydatabase SELECT 'Generated University ' || i, "
        "1 + i % 41 / 10.0, 1 + i * 7 % 41 / 10.0, 550 + i % 26 * 10, 500 + i * 3 % 31 * 10, "
        "0.08 + i * 13 % 10001 / 10000.0 * 0.67, 20 + i % 581 FROM n;";
    EXPECT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Each test's scratch folder, and the database it makes there.
class ToolsLargeDatabase : public ::testing::Test {
  protected:
    // The bundled table with `rows` generated universities more.
    const std::string& Database(int rows) {
        MakeLargeDatabase(database_, rows);
        return database_;
    }

    const fixtures::TemporaryDirectory scratch;

  private:
    std::string database_ = (scratch / "Uni.dat").string();
};

TEST_F(ToolsLargeDatabase, CountingFormsAnswerEveryStudentUnderASmallMemoryLimit) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits";
#endif
    const std::string& database = Database(200000);
    const ToolRun unlimited = RunTool({"--database", database, "--output", "csv", kExample}, "");
    ASSERT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
    // About 40 % of the table matches a student: holding those rows alone
    // takes more than these limits.
    const struct {
        long kib;
        std::vector<std::string> form;
    } cases[] = {
        {60000, {"--output", "csv"}},
        {100000, {"--output", "summary"}},
        {100000, {"--output", "json"}},  // holds no rows, and little of a student's reply
        {100000, {"--target", "all", "--output", "csv"}},
        // The best few by another figure than reputation: read again in order.
        {40000, {"--output", "summary", "--sort", "quantitative"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.form));
        std::vector<std::string> arguments{"--database", database, "--jobs", "1"};
        arguments.insert(arguments.end(), c.form.begin(), c.form.end());
        arguments.push_back(kExample);
        ToolSetup setup;
        setup.AddressSpaceKiB = c.kib;
        const ToolRun run = RunToolWith(arguments, "", setup);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_THAT(run.Out, Not(HasSubstr("not enough memory")));
        EXPECT_THAT(run.Err, HasSubstr("7 rows: 6 answered, 1 refused"));
        if (c.form.size() == 2 && c.form.back() == "csv") {
            EXPECT_EQ(run.Out, unlimited.Out);
        }
    }
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> FilesIn(const std::string& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
}

// The summary's what-if counts and the report's pages keep nothing that
// follows the database: on a large one the figures are read again for each
// student, the chart's density is counted as they are read and each list is
// sorted within a bounded memory. Under limits on address space that the
// figures or a student's lists alone would exceed, the summary and the
// report are those an unlimited run writes.
TEST_F(ToolsLargeDatabase, TheSummaryAndTheReportKeepNothingThatFollowsTheDatabase) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits";
#endif
    const std::string& database = Database(200000);
    const auto arguments = [&](const std::string& report) {
        std::vector<std::string> all{"--database", database, "--jobs", "1", "--output", "summary"};
        if (!report.empty()) all.insert(all.end(), {"--report", report});
        all.push_back(kExample);
        return all;
    };
    const std::string unlimitedReport = (scratch / "unlimited").string();
    const ToolRun unlimited = RunTool(arguments(unlimitedReport), "");
    ASSERT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
    const struct {
        long kib;
        bool report;
    } cases[] = {{40000, false}, {60000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report ? "report" : "summary");
        const std::string report = c.report ? (scratch / "limited").string() : std::string();
        ToolSetup setup;
        setup.AddressSpaceKiB = c.kib;
        const ToolRun limited = RunToolWith(arguments(report), "", setup);
        EXPECT_EQ(limited.ExitCode, 0) << limited.Err;
        EXPECT_EQ(limited.Out, unlimited.Out);
        EXPECT_EQ(limited.Err, unlimited.Err);
        if (c.report) {
            EXPECT_EQ(FilesIn(report), FilesIn(unlimitedReport));
        }
    }
}

// The two files hold the same bytes (read a block at a time: they are large).
bool SameFile(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

const std::vector<std::string> kListingForms[] = {
    {"--output", "json"},
    {"--target", "all", "--output", "json"},
    {"--target", "all", "--output", "csv"},
    // Sorted, each category in runs through a temporary file when long.
    {"--target", "all", "--sort", "reputation", "--output", "csv"},
    {"--target", "all", "--sort", "quantitative", "--output", "json"},
    {"--target", "all", "--sort", "acceptance", "--output", "json"},
};

// Each student's reply (several MB) is larger than the limit leaves room for:
// the run answers every student all the same, with the bytes of a run
// without a limit, sorted ones included.
TEST_F(ToolsLargeDatabase, ListingFormsWriteRepliesLargerThanTheMemoryLimitLeaves) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits";
#endif
    const std::string& database = Database(100000);
    for (const auto& form : kListingForms) {
        SCOPED_TRACE(::testing::PrintToString(form));
        const auto arguments = [&](const std::string& output) {
            std::vector<std::string> words{"--database", database, "--jobs", "1"};
            words.insert(words.end(), form.begin(), form.end());
            words.insert(words.end(), {"--output-file", output, kExample});
            return words;
        };
        const std::string free = (scratch / "free").string(), held = (scratch / "held").string();
        const ToolRun unlimited = RunTool(arguments(free), "");
        ASSERT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
        ToolSetup setup;
        setup.AddressSpaceKiB = 30000;
        const ToolRun limited = RunToolWith(arguments(held), "", setup);
        EXPECT_EQ(limited.ExitCode, 0) << limited.Err;
        EXPECT_EQ(limited.Err, unlimited.Err);
        EXPECT_TRUE(SameFile(held, free));
    }
}

// The workbook's rows wait on disk, and are written to it a row at a time:
// under a limit that its universities' text alone would pass, the run
// writes every sheet an unlimited run writes, cell for cell.
TEST_F(ToolsLargeDatabase, TheWorkbookIsWrittenARowAtATime) {
#if defined(TELVARO_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than these limits";
#endif
    const std::string& database = Database(20000);
    const auto arguments = [&](const std::string& output) {
        return std::vector<std::string>{"--database", database,        "--jobs", "1",
                                        "--explain",  "--output-file", output,   kExample};
    };
    const std::string free = (scratch / "free.xlsx").string();
    const std::string held = (scratch / "held.xlsx").string();
    const ToolRun unlimited = RunTool(arguments(free), "");
    ASSERT_EQ(unlimited.ExitCode, 0) << unlimited.Err;
    ToolSetup setup;
    setup.AddressSpaceKiB = 80000;
    const ToolRun limited = RunToolWith(arguments(held), "", setup);
    ASSERT_EQ(limited.ExitCode, 0) << limited.Err;
    EXPECT_EQ(limited.Err, unlimited.Err);
    const std::string freeBook = ReadFile(free), heldBook = ReadFile(held);
    for (const char* sheet : {"Summary", "Universities", "Refused", "Steps"}) {
        SCOPED_TRACE(sheet);
        const std::string text = SheetText(heldBook, sheet);
        EXPECT_TRUE(text == SheetText(freeBook, sheet));
        if (std::string(sheet) == "Universities") {
            EXPECT_GT(text.size(), std::size_t{5} << 20);  // far past what the limit leaves
        }
    }
}

// Workers hold their batches' long replies in files of their own: the
// output is the one thread's, byte for byte.
TEST_F(ToolsLargeDatabase, WorkersWriteLongRepliesAsOneThreadDoes) {
    const std::string& database = Database(20000);  // small enough for several workers
    for (const auto& form : kListingForms) {
        SCOPED_TRACE(::testing::PrintToString(form));
        std::vector<std::string> arguments{"--database", database};
        arguments.insert(arguments.end(), form.begin(), form.end());
        arguments.push_back(kExample);
        std::vector<std::string> serial = arguments, parallel = arguments;
        serial.insert(serial.begin(), {"--jobs", "1"});
        parallel.insert(parallel.begin(), {"--jobs", "4"});
        const ToolRun one = RunTool(serial, "");
        const ToolRun four = RunTool(parallel, "");
        ASSERT_EQ(one.ExitCode, 0) << one.Err;
        EXPECT_EQ(four.ExitCode, 0) << four.Err;
        EXPECT_GT(one.Out.size(), std::size_t{7} << 18);  // past what is kept in memory
        EXPECT_TRUE(four.Out == one.Out);
        EXPECT_THAT(four.Err, HasSubstr("7 rows: 6 answered, 1 refused"));
    }
}

// No temporary file to be had: the students whose replies need one are
// answered as invalid, saying why and where, counted once; the others are
// answered as ever.
TEST_F(ToolsLargeDatabase, AReplyWithNoTemporaryFileIsInvalidAndSaysWhy) {
    const std::string& database = Database(20000);
    const std::string missing = (scratch / "missing").string();
    for (const auto& form : {kListingForms[0], kListingForms[1]}) {
        for (const char* jobs : {"1", "4"}) {
            SCOPED_TRACE(::testing::PrintToString(form) + " --jobs " + jobs);
            std::vector<std::string> arguments{"--database", database, "--jobs", jobs};
            arguments.insert(arguments.end(), form.begin(), form.end());
            arguments.push_back(kExample);
            const ToolRun normal = RunTool(arguments, "");
            const ToolRun run = RunTool(arguments, "", {"TMPDIR=" + missing});
            EXPECT_EQ(run.ExitCode, 2) << run.Err;
            const std::vector<std::string> replies = Lines(run.Out), expected = Lines(normal.Out);
            ASSERT_EQ(replies.size(), expected.size());
            std::size_t invalid = 0;
            for (std::size_t i = 0; i < replies.size(); ++i) {
                if (replies[i] == expected[i]) continue;
                ++invalid;
                EXPECT_THAT(replies[i], HasSubstr("\"invalid\":\"row " + std::to_string(i + 2) +
                                                  ": its reply (over 256 KiB) needs a temporary "
                                                  "file, and none could be written in " +
                                                  missing + " (No such file or directory)"));
                EXPECT_GT(expected[i].size(), std::size_t{1} << 18);
            }
            EXPECT_GT(invalid, 0U);
            EXPECT_THAT(run.Err, HasSubstr("7 rows: " + std::to_string(6 - invalid) +
                                           " answered, 1 refused by a screen's check, " +
                                           std::to_string(invalid) + " invalid"));
        }
    }
}

// The same with a workbook: its Universities sheet would lack those
// students' rows, so no workbook is written and the run says why.
TEST_F(ToolsLargeDatabase, AWorkbookMissingAStudentsUniversitiesIsNotWritten) {
    const std::string& database = Database(20000);
    const std::string book = (scratch / "class.xlsx").string();
    const ToolRun run = RunTool({"--database", database, "--output-file", book, kExample}, "",
                                {"TMPDIR=" + (scratch / "missing").string()});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("7 rows: 6 answered, 1 refused"));
    EXPECT_THAT(run.Err, HasSubstr("the workbook is not written: listing the universities did "
                                   "not answer the students as the summary did"));
    EXPECT_FALSE(std::filesystem::exists(book));
    EXPECT_FALSE(std::filesystem::exists(book + ".partial"));
}

// More universities than a page can show as points: the chart draws their
// density instead, every university counted once in a square, and says so.
TEST_F(ToolsLargeDatabase, TheReportsChartShowsManyUniversitiesAsADensity) {
    const std::string& database = Database(20000);
    const std::string directory = (scratch / "report").string();
    const ToolRun run =
        RunTool({"--database", database, "--output", "csv", "--report", directory, kExample}, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::string page = ReadFile(directory + "/S01-row-2.html");
    EXPECT_THAT(page, Not(HasSubstr("<circle data-university")));
    EXPECT_THAT(page, HasSubstr("each small square shows how many fall in it"));
    const std::regex cell("<rect data-state=\"([a-z-]+)\" data-count=\"([0-9]+)\"");
    long drawn = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), cell);
         it != std::sregex_iterator(); ++it) {
        drawn += std::stol((*it)[2]);
    }
    // The bundled 150, two of them without a figure to place them by, and
    // the 20,000 generated ones.
    EXPECT_EQ(drawn, 148 + 20000);
}

}  // namespace
}  // namespace telvaro::eval::test
