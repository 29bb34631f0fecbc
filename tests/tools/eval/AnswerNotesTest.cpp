// What a reply says beside the screens' verdict: the warnings on answers the
// screens take but no real student gives, and every cell a screen or the
// sheet's reading refuses, not only the first.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

// One changed student and the reply's notes expected for it. Also and Warnings are whole cells,
// with entries joined by "; ", so their order and wording count too.
struct NotesCase {
    const char* Name;
    std::map<std::string, std::string> Cells;  // over the example's first student
    std::string Status;
    std::string Also;
    std::string Warnings;
};

void PrintTo(const NotesCase& c, std::ostream* out) {
    *out << c.Name;
}

// The example's header and first student with `cells` changed.
std::string SheetWith(const std::map<std::string, std::string>& cells) {
    // The parsed rows give the values by column name; the raw text below gives the columns in
    // their order, which a map of cells would lose.
    const std::vector<CsvRow> rows = CsvRows(ReadFile(kExample));
    const std::string example = ReadFile(kExample);
    const std::string header = example.substr(0, example.find('\n') + 1);
    std::string sheet = header;
    std::string row;
    // Stops before the header's closing newline. With "gre,verbal\n" the names end at 3 and 10,
    // then `at` becomes 11 and the loop is over. A quoted column name holding a comma would be
    // split.
    for (std::size_t at = 0; at < header.size() - 1;) {
        const std::size_t end = header.find_first_of(",\n", at);
        const std::string name = header.substr(at, end - at);
        const auto changed = cells.find(name);
        // Only the first cell has `at` equal to 0 and so goes without a comma. Every value is
        // quoted, which lets a changed cell hold a comma, but quotes inside are not doubled, so it
        // must hold none. A key in `cells` that names no column changes nothing.
        row += (at ? "," : "") + std::string("\"") +
               (changed != cells.end() ? changed->second : rows[0].at(name)) + "\"";
        at = end + 1;
    }
    return sheet + row + "\n";
}

class ToolsAnswerNotes : public ::testing::TestWithParam<NotesCase> {};

TEST_P(ToolsAnswerNotes, NameEveryOddOrRefusedCell) {
    const NotesCase& c = GetParam();
    const ToolRun run = RunTool({"--query-only", "--csv"}, SheetWith(c.Cells));
    const std::vector<CsvRow> rows = CsvRows(run.Out);
    // Fatal, because the lines below index rows[0]; the tool's error text then explains why no row
    // came.
    ASSERT_EQ(rows.size(), 1u) << run.Err;
    EXPECT_EQ(rows[0].at("status"), c.Status);
    EXPECT_EQ(rows[0].at("also"), c.Also);
    EXPECT_EQ(rows[0].at("warnings"), c.Warnings);

    // JSON output has the same notes, the warnings as a list.
    const ToolRun json = RunTool({"--query-only", "--csv", "--output", "json"}, SheetWith(c.Cells));
    const nlohmann::json reply = nlohmann::json::parse(Lines(json.Out).at(0));
    // A reply carries a result only when the screens accept every answer; for "error" and
    // "invalid" the key must be absent.
    EXPECT_EQ(reply.contains("result"), c.Status == "ok");
    std::string warnings;
    // A missing "warnings" key counts as an empty list, and the joined text can then be compared
    // with the CSV cell.
    for (const auto& warning : reply.value("warnings", nlohmann::json::array())) {
        warnings += (warnings.empty() ? "" : "; ") + warning.get<std::string>();
    }
    EXPECT_EQ(warnings, c.Warnings);
}

// Warnings follow an order of their own, not that of the cells listed here: quantitative is given
// before verbal but reported after it. For refused rows, Also leaves out the first refusal:
// own_percent=abc in one case, gre=maybe in the other. The closing lambda names each test after
// Name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ToolsAnswerNotes,
    ::testing::Values(
        NotesCase{"PlainAnswersHaveNone", {}, "ok", "", ""},
        // Taken by the screens, so answered, but no student has them.
        NotesCase{"OddAnswersAreWarnedOfAndStillAnswered",
                  {{"own_percent", "720"},
                   {"class_rank", "65"},
                   {"quantitative", "7200"},
                   {"verbal", "565"},
                   {"analytical_percentile", "100"},
                   {"subject", "780%"}},
                  "ok",
                  "",
                  "own_percent=720: a percentage above 100; class_rank=65: a rank above the "
                  "class size (class_size=60); verbal=565: a GRE section score is 200 to 800, "
                  "in steps of 10; quantitative=7200: a GRE section score is 200 to 800, in "
                  "steps of 10; analytical_percentile=100: a percentile above 99; "
                  "subject=780%: not a number, so no subject test is counted"},
        NotesCase{"PercentagesTypedAsFractions",
                  {{"class_top_percent", "0.9"},
                   {"university_top_percent", "0.96"},
                   {"own_percent", "0.72"}},
                  "ok",
                  "",
                  "class_top_percent, university_top_percent, own_percent: every percentage is "
                  "1 or less: fractions (0.9) where percentages (90) are meant?"},
        // The first refusal is the screen's; the others follow it.
        NotesCase{"EveryCellAScreenRefuses",
                  {{"own_percent", "abc"}, {"class_rank", ""}, {"verbal", "x"}, {"published", ""}},
                  "error",
                  "class_rank=; verbal=x; published=",
                  ""},
        NotesCase{"EveryCellTheSheetCannotRead",
                  {{"gre", "maybe"}, {"published", "perhaps"}, {"projects", "lots"}},
                  "invalid",
                  "projects=lots; published=perhaps",
                  ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A refusal, its other cells and the warnings name the column as the
// sheet's header spells it.
TEST(ToolsAnswerNotes, ColumnsAreNamedAsTheHeaderSpellsThem) {
    // One refused cell, one odd cell and one more refused cell, so that the column, also and
    // warnings fields each have a name to spell.
    std::string sheet = SheetWith({{"class_rank", "0"}, {"own_percent", "720"}, {"verbal", "x"}});
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{",class_rank,", ", Class_Rank ,"},
          {",own_percent,", ",Own_Percent,"},
          {",verbal,", ",VERBAL,"}}) {
        // The commas on both sides keep a match to a whole column name, and the header comes
        // first, so it is the part that changes. The spaces put around Class_Rank must not show in
        // the reply. A column missing from the header makes replace throw.
        sheet.replace(sheet.find(from), from.size(), to);
    }
    const std::vector<CsvRow> rows = CsvRows(RunTool({"--query-only", "--csv"}, sheet).Out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("column"), "Class_Rank");
    EXPECT_EQ(rows[0].at("also"), "VERBAL=x");
    EXPECT_EQ(rows[0].at("warnings"), "Own_Percent=720: a percentage above 100");

    const std::string unreadable = SheetWith({{"published", "perhaps"}});
    // The 11 is the length of ",published,", so the text resumes right after the old name and its
    // commas.
    const std::string spelt = unreadable.substr(0, unreadable.find(",published,")) + ",Published," +
                              unreadable.substr(unreadable.find(",published,") + 11);
    const std::vector<CsvRow> invalid = CsvRows(RunTool({"--query-only", "--csv"}, spelt).Out);
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].at("column"), "Published");
    EXPECT_THAT(invalid[0].at("message"), ::testing::HasSubstr("column Published: expected"));
}

TEST(ToolsAnswerNotes, ARefusalNamesItsCell) {
    const ToolRun run = RunTool({"--query-only", "--csv"}, SheetWith({{"class_rank", "0"}}));
    const std::vector<CsvRow> rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("column"), "class_rank");
    // The header is row 1, so the first student is row 2; class_rank is the example's seventh
    // column, G.
    EXPECT_EQ(rows[0].at("cell"), "G2");
}

}  // namespace
}  // namespace telvaro::eval::test
