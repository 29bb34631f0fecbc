// Texts the program did not write itself reach every CSV form as the JSON
// form shows them: a University name with broken UTF-8 and a NUL, and a
// JSON line's carried column holding an escaped NUL. The output must read
// back in a spreadsheet program and in the tool's own reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kReplacement = "\xEF\xBF\xBD";

bool HasRawBytes(const std::string& text) {
    return text.find('\0') != std::string::npos || text.find('\xFF') != std::string::npos ||
           text.find('\xFE') != std::string::npos;
}

TEST(ToolsCleanText, BrokenUniversityNamesAreRepairedInEveryCsvForm) {
    const fixtures::TemporaryDirectory scratch;
    const std::string database = ChangedDatabase(
        scratch.Path(),
        "UPDATE universitydatabase SET University = CAST(X'FFFE00' AS TEXT) || University");

    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"--output", "summary"},
          std::vector<std::string>{"--target", "all", "--output", "csv"}}) {
        SCOPED_TRACE(::testing::PrintToString(form));
        std::vector<std::string> arguments{"--database", database};
        arguments.insert(arguments.end(), form.begin(), form.end());
        arguments.push_back(kExample);
        const ToolRun run = RunTool(arguments, "");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_FALSE(HasRawBytes(run.Out));
        EXPECT_THAT(run.Out, HasSubstr(kReplacement + kReplacement));
        EXPECT_NO_THROW(CsvRows(run.Out));
    }
}

TEST(ToolsCleanText, AnEscapedNulInACarriedColumnIsDroppedFromCsv) {
    const std::string line =
        R"({"columns": {"name": "Ann\u0000Lee"}, "answers": {"gre": "No", "step1": )"
        R"(["90", "96", "72", "5", "60"], "step2": ["", "", "", "", "", "", ""], )"
        R"("step4": {"projects": [null, null], "yesno": [null, null, null, null, null, null]}}})"
        "\n";
    const ToolRun run = RunTool({"--query-only", "--output", "csv"}, line);
    EXPECT_FALSE(HasRawBytes(run.Out));
    const std::vector<CsvRow> rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), "AnnLee");

    // The tool's own reader takes its output back as a sheet.
    const fixtures::TemporaryDirectory scratch;
    const std::string sheet = (scratch / "back.csv").string();
    fixtures::WriteFile(sheet, run.Out);
    const ToolRun back = RunTool({"--query-only", "--output", "json", sheet}, "");
    EXPECT_THAT(back.Err, Not(HasSubstr("NUL")));
}

}  // namespace
}  // namespace telvaro::eval::test
