// telvaro-eval with sheets as spreadsheet programs export them: other
// separators and decimal commas, percentages and decimals as cell formats
// write them, notes with line breaks, columns named like the output's own,
// bytes that are not UTF-8, and the closing count.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunTool.h"
#include "eval/spreadsheet/CsvAnswers.h"
#include "telvaro/csv/Reader.h"
#include "telvaro/fixtures/SqliteScript.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/fixtures/UniversityTable.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

const std::string kCases = TELVARO_TOOLS_CASES_DIR;
const std::string kSemicolonExport = kCases + "/libreoffice_semicolon.csv";

using Row = std::map<std::string, std::string>;

std::string HeaderOf(const std::string& sheet) {
    // The line feed is part of the result, so rows can be appended directly. In a text without
    // one, npos + 1 wraps to 0 and the header comes back empty.
    return sheet.substr(0, sheet.find('\n') + 1);
}

std::string Replaced(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

// A LibreOffice export with German settings reads as the comma export of the
// same sheet, and is answered in its own settings: semicolons, decimal commas.
TEST(ToolsSheetExport, ASemicolonExportWithCellFormatsReadsAsTheCommaExport) {
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const ToolRun comma = RunTool({"--query-only", "--jobs", jobs, kExample}, "");
        const ToolRun semicolon = RunTool({"--query-only", "--jobs", jobs, kSemicolonExport}, "");
        ASSERT_EQ(semicolon.ExitCode, comma.ExitCode) << semicolon.Err;
        EXPECT_EQ(semicolon.Err, comma.Err);
        EXPECT_EQ(HeaderOf(semicolon.Out),
                  "student;name;note;status;message;focus;column;value;cell;also;warnings;"
                  "OverallScore;"
                  "AcceptanceLevel;ReputationLevel;PersonalScore;AcademicScore;AchievementScore;"
                  "GradeScore;AnalyticalLimit;QuantitativeLimit\n");
        const std::vector<Row> expected = CsvRows(comma.Out);
        const std::vector<Row> rows = CsvRows(semicolon.Out, ';');
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            Row row = rows[i];
            EXPECT_EQ(row["name"], expected[i].at("name"));  // "Okafor, Chidi" needs no quotes
            row.erase("note");
            // The note column moves the cells one to the right.
            EXPECT_EQ(row["cell"].empty(), expected[i].at("cell").empty());
            row["cell"] = expected[i].at("cell");
            for (auto& [name, value] : row) {
                if (name != "message" && name != "name") value = Replaced(value, ',', '.');
            }
            // The refusal names the cell as the sheet wrote it.
            EXPECT_EQ(row, expected[i]);
        }
        EXPECT_EQ(rows[1].at("note"), "called twice;\nsee file\nthird line");
        EXPECT_EQ(rows[0].at("OverallScore"), "56,15384615384616");
    }
}

TEST(ToolsSheetExport, ATabExportIsToldFromItsHeader) {
    const std::string sheet = Replaced(ReadFile(kExample), ',', '\t');
    // The one name with a comma in it became a tab too: quote it back whole.
    std::string fixed = sheet;
    // The 15 characters replaced are two quotes, six letters, the tab, a space and five letters.
    fixed.replace(fixed.find("\"Okafor\t Chidi\""), 15, "\"Okafor, Chidi\"");
    const ToolRun run = RunTool({"--query-only", "--csv"}, fixed);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<Row> rows = CsvRows(run.Out, '\t');
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].at("name"), "Okafor, Chidi");
    // A tab-separated sheet is answered with decimal points, while the semicolon export above gets
    // decimal commas.
    EXPECT_EQ(rows[0].at("OverallScore"), "56.15384615384616");
}

// Header has to end with a line feed, because the example's rows are appended to it as they are.
struct HeaderCase {
    const char* Name;
    std::string Header;
    std::string Message;
};

// GoogleTest finds this function by the argument's type and prints the case's name in failures
// instead of the bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.Name;
}

class ToolsSheetHeader : public ::testing::TestWithParam<HeaderCase> {};

// The header's faults are named at once, before any output.
// The separator is the one that splits the header into the most answer
// columns; on a tie, and with no answer column at all, the comma.
TEST(ToolsSheetSeparator, IsTheOneThatFindsTheMostAnswerColumns) {
    struct Case {
        const char* header;
        char separator;
    };
    const Case cases[] = {
        {"name,gre,class_rank\n", ','},
        {"name;gre;class_rank\n", ';'},
        {"name\tgre\tclass_rank\n", '\t'},
        {"gre,class_rank;verbal\n", ','},  // one answer column each way
        {"name,note\n", ','},
        {"name;note\n", ','},
        {"", ','},
        {"\"gre;class_rank\n", ','},  // cut short in its quotes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spreadsheet::DetectSeparator(c.header), c.separator) << c.header;
    }
}

// The header's faults are named at once, before any output.
TEST_P(ToolsSheetHeader, IsRefusedBeforeAnyOutput) {
    const HeaderCase& c = GetParam();
    const std::string sheet = ReadFile(kExample);
    const ToolRun run =
        RunTool({"--query-only", "--csv"}, c.Header + sheet.substr(sheet.find('\n') + 1));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "telvaro-eval: standard input: " + c.Message + "\n");
}

// Read while the program's globals are being set up. It has to stay below kExample, because
// globals of one source file are initialised in the order they are written.
const std::string kHeader = HeaderOf(ReadFile(kExample));

// Takes out ",name" and leaves the following comma, so "a,verbal,b" becomes "a,b". The name needs
// a comma on both sides. For the first or last column, or an unknown name, find returns npos and
// erase throws std::out_of_range.
std::string Without(std::string header, const std::string& name) {
    header.erase(header.find("," + name + ","), name.size() + 1);
    return header;
}

// The first case removes two columns and expects both in one message. The second turns the commas
// into semicolons after removing a column, so the message names the separator it recognised. In
// the third, "Status" and " quantitativelimit " clash although case and surrounding spaces differ,
// and the message gives them trimmed but in the sheet's own case. The names become part of the
// test names and so use only letters.
INSTANTIATE_TEST_SUITE_P(
    Headers, ToolsSheetHeader,
    ::testing::Values(
        HeaderCase{"EveryMissingColumnAtOnce", Without(Without(kHeader, "verbal"), "writing"),
                   "the header has no columns verbal, writing (every answer column must be there, "
                   "even when empty; see --help)"},
        HeaderCase{"LooksSemicolonSeparated", Replaced(Without(kHeader, "published"), ',', ';'),
                   "the header looks semicolon-separated and has no column published (every "
                   "answer column must be there, even when empty; see --help)"},
        HeaderCase{"CarriedColumnsNamedLikeTheOutputs",
                   "Status,name, quantitativelimit ," + kHeader.substr(kHeader.find("gre")),
                   "the sheet's columns Status, quantitativelimit would be written beside the "
                   "output's own "
                   "of the same name: rename them in the sheet"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ToolsSheetExport, ACarriedColumnNamedLikeAnOutputColumnIsFineInJson) {
    const std::string sheet = ReadFile(kExample);
    // The first column, normally student, is renamed to status, which is why its value in the
    // first row is S01. In JSON the sheet's columns sit in an object of their own under "columns",
    // so the name cannot collide with the output's status.
    const std::string input =
        "status," + kHeader.substr(kHeader.find("name")) + sheet.substr(sheet.find('\n') + 1);
    const ToolRun run = RunTool({"--query-only", "--csv", "--output", "json"}, input);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::istringstream lines(run.Out);
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(json::parse(first)["columns"]["status"], "S01");
}

// The cats column may be left out: the evaluation never reads it.
TEST(ToolsSheetExport, TheCatsColumnMayBeLeftOut) {
    const std::string sheet = ReadFile(kExample);
    const std::vector<Row> expected = CsvRows(RunTool({"--query-only", kExample}, "").Out);
    // Drop the 27th field of every line (no row has a quoted comma after the name).
    std::string withoutCats;
    std::istringstream in(sheet);
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.size();
        // Counts from the end of the line, so a quoted comma in the name does no harm. Two steps
        // back lead to the comma before the last field but one, and "a,b,cats,z" becomes "a,b,z".
        // Each search starts one character before the comma already found, or it would find the
        // same one again.
        for (int commas = 0; commas < 2; ++commas) at = line.rfind(',', at - 1);
        const std::size_t next = line.find(',', at + 1);
        withoutCats += line.substr(0, at) + line.substr(next) + "\n";
    }
    const ToolRun run = RunTool({"--query-only", "--csv"}, withoutCats);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(CsvRows(run.Out), expected);
}

// Row numbers count records as the sheet does, whatever a note's line breaks
// and however many workers read the pieces.
TEST(ToolsSheetExport, RowNumbersCountRecordsNotLines) {
    // The note column takes the place of the columns ahead of gre.
    const std::string header = "note," + kHeader.substr(kHeader.find("gre"));
    const std::string sheet = ReadFile(kExample);
    // The text found is where the first student's gre answer begins. From there to the end of the
    // line is a complete set of answers, which serves for all generated rows.
    const std::string s01 = sheet.substr(sheet.find("Yes,90,96"));
    const std::string good = s01.substr(0, s01.find('\n') + 1);
    std::string input = header;
    for (int row = 2; row <= 3000; ++row) {
        input += (row % 7 == 0 ? "\"two\nlines\"," : "plain,") + good;
    }
    // Dropping three characters removes the "Yes" at the start of the answers, so "maybe" stands
    // in its place.
    input += "\"last\nnote\",maybe" + good.substr(3);  // row 3001: gre "maybe"
    // With four workers the input is read in pieces, and the row number must still count the
    // records in the pieces before.
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        const ToolRun run = RunTool({"--query-only", "--csv", "--jobs", jobs}, input);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err,
                  "telvaro-eval: 3000 rows: 2999 answered, 0 refused by a screen's check, 1 "
                  "invalid\n");
        const std::vector<Row> rows = CsvRows(run.Out);
        ASSERT_EQ(rows.size(), 3000u);
        EXPECT_EQ(rows.back().at("message"),
                  "row 3001: column gre: expected Yes, No or nothing, not \"maybe\"");
        EXPECT_EQ(rows.back().at("column"), "gre");
        EXPECT_EQ(rows.back().at("value"), "maybe");
        EXPECT_EQ(rows.back().at("note"), "last\nnote");
    }
}

TEST(ToolsSheetExport, ASheetThatIsNotUtf8IsNamedOnceAndItsBytesKept) {
    const std::string sheet = ReadFile(kExample);
    std::string latin1 = sheet;
    // In UTF-8 the accented letter takes two bytes, so six bytes are replaced by five. The single
    // byte E1 followed by "s" is not valid UTF-8.
    latin1.replace(latin1.find("Tom\xC3\xA1s"), 6, "Tom\xE1s");  // row 4
    latin1.replace(latin1.find("Mei Sato"), 8, "M\xE9i Sato");   // row 7
    const ToolRun run = RunTool({"--query-only", "--csv"}, latin1);
    EXPECT_THAT(run.Err,
                HasSubstr("telvaro-eval: row 4 is not UTF-8: export the sheet as UTF-8\n"));
    // The second bad row stays unmentioned: only the first one is named, however many follow.
    EXPECT_THAT(run.Err, ::testing::Not(HasSubstr("row 7")));
    // The row is answered all the same, and the name is written back byte for byte instead of
    // being converted.
    EXPECT_THAT(run.Out, HasSubstr("S03,Tom\xE1s Ruiz,ok"));
}

// JSON lines carry "columns" as a sheet's own; as CSV each row starts with
// its line number, the first line naming the columns.
TEST(ToolsSheetExport, JsonLinesCarryTheirColumnsLikeASheet) {
    const std::string answers = ReadFile(kCases + "/screens.jsonl");
    const std::string first = answers.substr(0, answers.find('\n'));
    // Without its opening brace the object can be continued behind a "columns" member, so one set
    // of answers serves for all the lines built below.
    const std::string body = first.substr(1);  // after the opening brace
    // Five lines: the first has the columns name and id, the second has none, the third is blank,
    // the fourth has only id, and the fifth has a note that the first line did not announce.
    const std::string input = R"({"columns":{"name":"Ann","id":"7"},)" + body + "\n" + first +
                              "\n\n" + R"({"columns":{"id":"9"},)" + body + "\n" +
                              R"({"columns":{"note":"x"},)" + body + "\n";
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const ToolRun csv = RunTool({"--query-only", "--output", "csv", "--jobs", jobs}, input);
        // The fifth line makes the status 2. The CSV header is fixed by the first line, so a later
        // line with a new column has no place to put it and is answered as invalid, while a
        // missing column is left empty.
        EXPECT_EQ(csv.ExitCode, 2);
        const std::vector<Row> rows = CsvRows(csv.Out);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].at("line"), "1");
        EXPECT_EQ(rows[0].at("name"), "Ann");
        EXPECT_EQ(rows[1].at("line"), "2");
        EXPECT_EQ(rows[1].at("name"), "");
        EXPECT_EQ(rows[2].at("line"), "4");  // the blank line 3 has no reply
        EXPECT_EQ(rows[2].at("id"), "9");
        EXPECT_EQ(rows[3].at("status"), "invalid");
        EXPECT_THAT(rows[3].at("message"), HasSubstr("line 5: the column \"note\""));
        EXPECT_EQ(rows[0].at("OverallScore"), rows[2].at("OverallScore"));
    }
    // A column of the first line named like an output column: refused before any output.
    for (const char* jobs : {"1", "3"}) {
        const ToolRun clash = RunTool({"--query-only", "--output", "csv", "--jobs", jobs},
                                      R"({"columns":{"Status":"x"},)" + body + "\n" + first);
        // Only the case differs from the output's status, and that is enough for a clash. The
        // second line is sound but gets no answer, because the header cannot be written.
        EXPECT_EQ(clash.ExitCode, 2);
        EXPECT_EQ(clash.Out, "");
        EXPECT_EQ(clash.Err,
                  "telvaro-eval: the first line's column Status would be written beside the "
                  "output's own of the same name: rename it in the lines\n");
    }
    // As JSON each reply repeats the columns of its own line, so a line without any has no
    // "columns" member at all.
    const ToolRun asJson = RunTool({"--query-only"}, input);
    std::istringstream lines(asJson.Out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(json::parse(line)["columns"], (json{{"name", "Ann"}, {"id", "7"}}));
    std::getline(lines, line);
    EXPECT_FALSE(json::parse(line).contains("columns"));
    // The column's value is a number, not a text, so the line is refused. The whole output is
    // compared, which fixes the order of the members too.
    EXPECT_EQ(
        RunTool({"--query-only"}, R"({"columns":{"a":1},"profile":{}})").Out,
        R"({"invalid":"\"columns\" must be an object of texts","column":"columns","value":""})"
        "\n");
}

// A student admitted nowhere still has a row that says so.
TEST(ToolsSheetExport, AStudentAdmittedNowhereHasAMessageInEveryForm) {
    const fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "Uni.dat").string();
    fixtures::WriteSqliteDatabase(
        path, fixtures::UniversityTable() +
                  "INSERT INTO universitydatabase VALUES ('Summit University', 5, 5, 800, 800, "
                  "0.01, 500);");
    for (const char* target : {"all", "mid"}) {
        SCOPED_TRACE(target);
        const ToolRun run = RunTool({"--database", path, "--target", target, kExample}, "");
        const std::vector<Row> rows = CsvRows(run.Out);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0].at("status"), "ok");
        EXPECT_EQ(rows[0].at("message"), "no university in the database meets these limits");
    }
}

}  // namespace
}  // namespace telvaro::eval::test
