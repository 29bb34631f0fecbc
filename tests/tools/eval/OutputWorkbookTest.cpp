// --output xlsx and --output-file: one workbook of typed cells, its sheets
// read back through telvaro-eval's own workbook reader as the summary's
// numbers; never to a terminal; the other forms into a file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;

TEST(ToolsOutputWorkbook, HoldsTheSummaryTheUniversitiesAndTheRefusedAsTypedCells) {
    const fixtures::TemporaryDirectory scratch;
    const std::string path = (scratch / "class.xlsx").string();
    // No --output is given: the file name's .xlsx ending alone chooses the workbook.
    const ToolRun run = RunTool({"--database", kDatabase, "--output-file", path, kExample}, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    const ToolRun summary = RunTool({"--database", kDatabase, "--output", "summary", kExample}, "");
    const std::string book = ReadFile(path);

    const std::vector<CsvRow> expected = CsvRows(summary.Out);
    const std::vector<CsvRow> read = CsvRows(SheetText(book, "Summary"));
    // Checked first, because the loop indexes both lists by the same row.
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        for (const char* column :
             {"OverallScore", "ReputationLevel", "safety_count", "status", "name", "mid_1"}) {
            EXPECT_EQ(read[i].at(column), expected[i].at(column)) << column << " of row " << i;
        }
        // A fraction read as a percentage is Percent-styled: 0.29 reads back as 29%.
        const std::string level = read[i].at("AcceptanceLevel");
        // The level is empty for a row without an answer, and std::stod would throw on an empty
        // text.
        if (!expected[i].at("AcceptanceLevel").empty()) {
            ASSERT_TRUE(level.ends_with('%')) << level;
            // The "%" is cut off and the number divided by 100, so 29% is compared with 0.29. The
            // small tolerance takes up the rounding of that division.
            EXPECT_NEAR(std::stod(level.substr(0, level.size() - 1)) / 100,
                        std::stod(expected[i].at("AcceptanceLevel")), 1e-12);
        }
    }
    const std::vector<CsvRow> refused = CsvRows(SheetText(book, "Refused"));
    // The refused row is listed here while the run still ends with status 0: a refusal by a
    // screen's check does not fail the run.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].at("cell"), "G8");
    const ToolRun all = RunTool({"--database", kDatabase, "--target", "all", kExample}, "");
    // Only the number of rows is compared with the --target all output, not their cells.
    EXPECT_EQ(CsvRows(SheetText(book, "Universities")).size(), CsvRows(all.Out).size());
}

TEST(ToolsOutputWorkbook, GoesToAPipeAsItIsAndTheOtherFormsIntoAFile) {
    const ToolRun piped = RunTool({"--database", kDatabase, "--output", "xlsx", kExample}, "");
    EXPECT_EQ(piped.ExitCode, 0) << piped.Err;
    // An .xlsx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(piped.Out.substr(0, 2), "PK");

    const fixtures::TemporaryDirectory scratch;
    const std::string path = (scratch / "figures.csv").string();
    const ToolRun csv = RunTool({"--query-only", "--output-file", path, kExample}, "");
    EXPECT_EQ(csv.ExitCode, 0) << csv.Err;
    EXPECT_EQ(csv.Out, "");
    // The file must match, byte for byte, what the same run writes to standard output.
    EXPECT_EQ(ReadFile(path), RunTool({"--query-only", kExample}, "").Out);
}

TEST(ToolsOutputWorkbook, NeedsTheDatabaseAndEveryTarget) {
    // The workbook is asked for once by --output and once by the file's ending. The first run has
    // no database and the second only one target; both must end with the same message.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--query-only", "--output", "xlsx", kExample},
          std::vector<std::string>{"--target", "safety", "--output-file", "x.xlsx", kExample}}) {
        const ToolRun run = RunTool(arguments, "");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_THAT(run.Err, HasSubstr("--output xlsx counts"));
    }
}

}  // namespace
}  // namespace telvaro::eval::test
