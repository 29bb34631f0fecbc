// telvaro-eval with spreadsheets: the same answers as JSON Lines and as CSV
// give the same replies; bad rows and headers; every target at once against
// the three single-target runs; the example spreadsheet's expected output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/csv/Reader.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Holds no trailing slash of its own as used here, so each name appended to it starts with one, as
// in "/screens.jsonl". It is also read while the parameterized cases are built, because BadRows
// goes through GoodRow.
const std::string kCases = TELVARO_TOOLS_CASES_DIR;

// Every field quoted: the test's own writer, independent of the program's.
std::string Quoted(const std::string& field) {
    // A quote in the field is written twice, so a"b becomes "a""b" and an empty field becomes two
    // quotes. Commas and line ends need no further care, as the whole field stands between quotes.
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Joins the quoted fields with commas and ends with CR LF. Tests that alter the end of a line rely
// on those two bytes: they cut 2 from the size or search for "\r\n".
std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + Quoted(fields[i]);
    return line + "\r\n";
}

// The answer columns with the JSON form's place of each value.
struct AnswerColumn {
    const char* Name;
    const char* Array;  // "step1", "step2", "step3", "projects", "yesno"; "" for gre
    // Position inside Array, counted from 0. It goes unread for gre, which is a plain value and
    // not an array.
    std::size_t Index;
};
// The order matters: HeaderLine and RowLine both walk this list, which keeps cells under their
// names, and SpreadsheetOf walks it backwards. It has 25 entries, so with the leading name column
// a full row has the 26 fields that the expected messages speak of.
const std::vector<AnswerColumn> kColumns{
    {"gre", "", 0},
    {"class_top_percent", "step1", 0},
    {"university_top_percent", "step1", 1},
    {"own_percent", "step1", 2},
    {"class_rank", "step1", 3},
    {"class_size", "step1", 4},
    {"verbal", "step2", 0},
    {"quantitative", "step2", 1},
    {"analytical", "step2", 2},
    {"verbal_percentile", "step2", 3},
    {"quantitative_percentile", "step2", 4},
    {"analytical_percentile", "step2", 5},
    {"subject", "step2", 6},
    {"literature", "step3", 0},
    {"speaking", "step3", 1},
    {"writing", "step3", 2},
    {"motivation", "step3", 3},
    {"projects", "projects", 0},
    {"documented_projects", "projects", 1},
    {"published", "yesno", 0},
    {"work_experience", "yesno", 1},
    {"teaching_or_research", "yesno", 2},
    {"can_pay_fees", "yesno", 3},
    {"cats", "yesno", 4},
    {"extracurricular", "yesno", 5},
};

// The answers' path of a sheet's column ("" for none).
std::string JsonPathOfColumn(const std::string& name) {
    // The match is exact, so the caller lowers the name first. Examples: own_percent gives
    // step1[2], projects gives step4.projects[0] and can_pay_fees gives step4.yesno[3]; gre is its
    // own path.
    for (const AnswerColumn& column : kColumns) {
        if (name != column.Name) continue;
        const std::string array = column.Array;
        if (array.empty()) return "gre";
        const std::string index = "[" + std::to_string(column.Index) + "]";
        if (array == "projects" || array == "yesno") return "step4." + array + index;
        return array + index;
    }
    return "";
}

// A note's column names as the answers' paths name them
// ("own_percent=720: ..." is "step1[2]=720: ...", whatever the case).
std::string WithJsonPaths(const std::string& note) {
    // Splits the note into runs of letters and underscores, looks each run up as a column and
    // copies the rest byte by byte. Pass it text that came from a sheet: a path such as
    // step4.projects[0] would have its word projects replaced a second time. Ordinary words that
    // equal a column name are replaced too.
    std::string out;
    for (std::size_t i = 0; i < note.size();) {
        // When position i holds no letter or underscore, end equals i and the word is empty; that
        // one byte is copied and the loop moves on. When the word runs to the end of the note, end
        // is npos and substr takes all that is left.
        const std::size_t end =
            note.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_", i);
        const std::string word = note.substr(i, end == std::string::npos ? end : end - i);
        if (word.empty()) {
            out += note[i++];
            continue;
        }
        // The sheet names a column as its header spells it.
        std::string lower = word;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string path = JsonPathOfColumn(lower);
        // A word that is no column stays as spelled, and so does gre, whose path is the same word.
        // The lowered copy serves the lookup and is never written out.
        out += path.empty() || path == lower ? word : path;
        i += word.size();
    }
    return out;
}

// The cell a spreadsheet holds for one JSON answer.
std::string Cell(const json& answers, const AnswerColumn& column) {
    // Indexing a const json object requires the key to be there, so gre, step1, step2 and step4
    // must be present in the answers. Step3 is the exception: it is tested first, and its absence
    // gives empty slider cells.
    const std::string array = column.Array;
    if (array.empty()) return answers["gre"].is_null() ? "" : answers["gre"].get<std::string>();
    if (array == "step3") {
        return answers.contains("step3") ? std::to_string(answers["step3"][column.Index].get<int>())
                                         : "";
    }
    // Step1 and step2 sit at the top of the answers, while projects and yesno are nested under
    // step4. Both branches yield references, so nothing is copied here.
    const json& value = array == "step1" || array == "step2"
                            ? answers[array][column.Index]
                            : answers["step4"][array][column.Index];
    if (value.is_null()) return "";
    // The JSON holds a position in the caption list, and the sheet holds the caption itself: 3
    // becomes "11 to 15", the fourth caption. The at call throws on a position outside the list.
    if (array == "projects") return checks::kProjectScaleCaptions.at(value.get<std::size_t>());
    return value.get<std::string>();
}

// The answers lines of JSON Lines as one spreadsheet: the columns in reverse
// order, some names in capitals, a carried-through "id" column in between.
std::string SpreadsheetOf(const std::vector<json>& answers) {
    // Starts with id at the front followed by the answer columns from last to first, so that the
    // reader has to find columns by name and not by place.
    std::vector<std::string> header{"id"};
    for (auto column = kColumns.rbegin(); column != kColumns.rend(); ++column) {
        header.emplace_back(column->Name);
    }
    // Index 1 is the last entry of kColumns, extracurricular. Its capitals make the header lookup
    // and the column names in replies cope with another case.
    header[1] = "EXTRACURRICULAR";
    // Moves the first element behind the next four, so id lands at index 4, after EXTRACURRICULAR,
    // cats, can_pay_fees and teaching_or_research.
    std::rotate(header.begin(), header.begin() + 1, header.begin() + 5);  // id fourth
    std::string text = CsvLine(header);
    for (std::size_t row = 0; row < answers.size(); ++row) {
        // The id value carries the row's index from 0. The comparison test looks for this same
        // text in the reply to row i, which shows that replies keep the input's order.
        std::vector<std::string> fields{"row " + std::to_string(row)};
        for (auto column = kColumns.rbegin(); column != kColumns.rend(); ++column) {
            fields.push_back(Cell(answers[row], *column));
        }
        // Must be the same rotation as the header's, or the first five cells would stand under the
        // wrong names.
        std::rotate(fields.begin(), fields.begin() + 1, fields.begin() + 5);
        text += CsvLine(fields);
    }
    return text;
}

// Gathers the answers objects of three case files, in file order. Lines without an answers member
// are passed over, and a line that is not JSON throws out of the test.
std::vector<json> AnswersLines() {
    std::vector<json> answers;
    for (const char* file : {"/screens.jsonl", "/check_failures.jsonl", "/worked_limits.jsonl"}) {
        for (const std::string& line : Lines(ReadFile(kCases + file))) {
            const json parsed = json::parse(line);
            // A sheet reads "1,5" as a decimal comma, which a screen refuses.
            if (parsed.contains("answers") && line.find("1,5") == std::string::npos) {
                answers.push_back(parsed["answers"]);
            }
        }
    }
    return answers;
}

// Writes one object to a line: dump without an indent adds no line breaks. Line i therefore holds
// the same applicant as row i of SpreadsheetOf, which is what lets the replies be compared by
// index.
std::string JsonLines(const std::vector<json>& answers) {
    std::string text;
    for (const json& a : answers) text += json{{"answers", a}}.dump() + "\n";
    return text;
}

// A value's text as the JSON line writes it: `"name":` up to the next , or }.
std::string RawValue(const std::string& line, const std::string& name) {
    // Takes the first place where the quoted name is directly followed by a colon, so
    // {"a":1.50,"b":2} with name a gives 1.50. It suits numbers; a string value with a comma in it
    // would be cut there. A missing name gives a text that no figure equals, so the comparison
    // fails and shows which name it was.
    const std::string key = "\"" + name + "\":";
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return "(no " + name + ")";
    const std::size_t from = start + key.size();
    return line.substr(from, line.find_first_of(",}", from) - from);
}

TEST(ToolsSpreadsheet, TheSameAnswersAsJsonAndAsCsvGiveTheSameReplies) {
    const std::vector<json> answers = AnswersLines();
    // Guards against a comparison that passes because hardly any answers were collected.
    ASSERT_GT(answers.size(), 10u);
    const std::string spreadsheet = SpreadsheetOf(answers);

    // The first set of options needs no database and the second also classifies universities, so
    // both shapes of a reply are compared.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--query-only"},
          std::vector<std::string>{"--database", TELVARO_BUNDLED_DATABASE, "--target", "long",
                                   "--match-reputation"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        // Four runs cover both input forms with both output forms. The plain JSON run is the
        // reference, and the other three are measured against it row by row.
        const ToolRun fromJson = RunTool(options, JsonLines(answers));
        std::vector<std::string> asJson = options;
        asJson.insert(asJson.end(), {"--csv", "--output", "json"});
        const ToolRun fromCsv = RunTool(asJson, spreadsheet);
        std::vector<std::string> asCsv = options;
        asCsv.insert(asCsv.end(), {"--output", "csv"});
        const ToolRun csvFromJson = RunTool(asCsv, JsonLines(answers));
        asCsv.push_back("--csv");
        const ToolRun csvFromCsv = RunTool(asCsv, spreadsheet);
        // The case files include answers that a screen's check refuses, and the exit code still
        // has to be 0: a refusal is an answer, unlike an invalid row, which gives 2.
        for (const ToolRun* run : {&fromJson, &fromCsv, &csvFromJson, &csvFromCsv}) {
            ASSERT_EQ(run->ExitCode, 0) << run->Err;
        }

        const std::vector<std::string> jsonReplies = Lines(fromJson.Out);
        const std::vector<std::string> csvReplies = Lines(fromCsv.Out);
        ASSERT_EQ(csvReplies.size(), jsonReplies.size());
        const auto csvRows = CsvRows(csvFromCsv.Out);
        const auto jsonInputRows = CsvRows(csvFromJson.Out);
        ASSERT_EQ(csvRows.size(), jsonReplies.size());
        ASSERT_EQ(jsonInputRows.size(), jsonReplies.size());

        for (std::size_t i = 0; i < jsonReplies.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            const json expected = json::parse(jsonReplies[i]);
            // A copy that can be changed: what a sheet adds is checked and then removed or
            // translated, until the rest must equal the JSON run's reply as a whole.
            json fromSpreadsheet = json::parse(csvReplies[i]);
            // Columns that are no answers come back under "columns". The extra parentheses keep
            // the macro from splitting its argument at the comma inside the braces.
            EXPECT_EQ(fromSpreadsheet["columns"], (json{{"id", "row " + std::to_string(i)}}));
            fromSpreadsheet.erase("columns");
            // A refusal and a warning name the sheet's column or the answers'
            // path; the sheet's refusals name the cell too.
            json expectedFromSheet = expected;
            if (expected.contains("error")) {
                json& error = fromSpreadsheet["error"];
                const std::string column = error["column"];
                EXPECT_EQ(WithJsonPaths(column), expected["error"]["column"].get<std::string>());
                // The two spellings were just found to mean the same answer, so the sheet's own is
                // put into the expected reply. Without this the whole-object comparison below
                // would fail on the name alone.
                expectedFromSheet["error"]["column"] = column;
                // The cell must be present and filled before it is erased; the JSON run's refusal
                // has no such member.
                EXPECT_FALSE(error.value("cell", "").empty());
                error.erase("cell");
                if (error.contains("also")) error["also"] = WithJsonPaths(error["also"]);
            }
            // Indexing with [] adds a null member when the key is absent, so a reply without
            // warnings would fail the comparison below. An empty list passes through the loop
            // untouched.
            for (json& warning : fromSpreadsheet["warnings"]) warning = WithJsonPaths(warning);
            EXPECT_EQ(fromSpreadsheet, expectedFromSheet);

            // The CSV output holds the same status, message, focus and figures;
            // from JSON Lines it starts with the line number.
            std::map<std::string, std::string> row = csvRows[i];
            std::map<std::string, std::string> fromJsonRow = jsonInputRows[i];
            EXPECT_EQ(row["id"], "row " + std::to_string(i));
            EXPECT_EQ(fromJsonRow["line"], std::to_string(i + 1));
            EXPECT_EQ(WithJsonPaths(row["column"]), fromJsonRow["column"]);
            row.erase("id");
            fromJsonRow.erase("line");
            // Same step as for the JSON replies: the meaning was compared through WithJsonPaths on
            // the line that checks this column, so the spelling is now made equal.
            fromJsonRow["column"] = row["column"];
            EXPECT_EQ(fromJsonRow["cell"], "");
            row.erase("cell");
            fromJsonRow.erase("cell");
            row["also"] = WithJsonPaths(row["also"]);
            row["warnings"] = WithJsonPaths(row["warnings"]);
            // Compares names and values alike, so an extra or missing column fails just as a
            // different value does.
            EXPECT_EQ(row, fromJsonRow);
            if (expected.contains("error")) {
                EXPECT_EQ(row["status"], "error");
                EXPECT_EQ(row["message"], expected["error"]["message"].get<std::string>());
                // The CSV joins in one cell what the JSON reply holds as two members, screen and
                // focus, with a blank between them.
                EXPECT_EQ(row["focus"], expected["error"]["screen"].get<std::string>() + " " +
                                            expected["error"]["focus"].get<std::string>());
                EXPECT_EQ(row["OverallScore"], "");
                // A refused row has no figures, so the checks on result and matching below do not
                // apply to it.
                continue;
            }
            EXPECT_EQ(row["status"], "ok");
            EXPECT_EQ(row["message"], "");
            const json& result = expected["result"];
            const json& matching = expected["matching"];
            ASSERT_TRUE(expected.contains("result")) << jsonReplies[i];
            for (const char* name : {"OverallScore", "AcceptanceLevel", "ReputationLevel",
                                     "PersonalScore", "AcademicScore", "AchievementScore",
                                     "GradeScore", "AnalyticalLimit", "QuantitativeLimit"}) {
                // Some of the nine figures are in result and the others in matching, so result is
                // asked first and matching serves as the fallback.
                const json& figure = result.contains(name) ? result[name] : matching[name];
                EXPECT_EQ(std::stod(row[name]), figure.get<double>()) << name;
                // Equal numbers may still be written differently, as 1.5 and 1.50 are, so the text
                // of the cell is compared with the text in the JSON line as well.
                EXPECT_EQ(row[name], RawValue(jsonReplies[i], name)) << name << ": the JSON text";
            }
            if (matching.contains("count")) {
                EXPECT_EQ(row["count"], RawValue(jsonReplies[i], "count"));
            } else {
                // This is the map's own count, which looks without inserting. Indexing the row by
                // that name would create the column whose absence is being checked.
                EXPECT_EQ(row.count("count"), 0u);
            }
        }
    }
}

// A row that passes every check, by column name, and a spreadsheet of rows
// that each change some of its cells.
std::map<std::string, std::string> GoodRow() {
    // Rests on the first line of screens.jsonl passing the checks; the tests that build on this
    // row expect status ok from it. The file is read again on each call.
    const json answers = json::parse(Lines(ReadFile(kCases + "/screens.jsonl"))[0])["answers"];
    std::map<std::string, std::string> row{{"name", "Ann"}};
    for (const AnswerColumn& column : kColumns) row[column.Name] = Cell(answers, column);
    return row;
}

std::string HeaderLine() {
    std::vector<std::string> names{"name"};
    for (const AnswerColumn& column : kColumns) names.emplace_back(column.Name);
    return CsvLine(names);
}

// Starts from the good row, replaces the named cells and writes the result in HeaderLine's order.
// A name that is not in the header is accepted but never written, so a misspelled column silently
// leaves the good row as it was.
std::string RowLine(const std::map<std::string, std::string>& changes) {
    std::map<std::string, std::string> row = GoodRow();
    for (const auto& [name, value] : changes) row[name] = value;
    std::vector<std::string> fields{row["name"]};
    for (const AnswerColumn& column : kColumns) fields.push_back(row[column.Name]);
    return CsvLine(fields);
}

struct BadRow {
    const char* Name;
    std::string Line;  // the row as the file holds it
    // Without the "row 3: " in front, which the test adds because it places the bad line third.
    std::string Message;
};

// GoogleTest finds this by the argument's type and prints the short name in place of the struct's
// raw bytes.
void PrintTo(const BadRow& c, std::ostream* out) {
    *out << c.Name;
}

std::vector<BadRow> BadRows() {
    std::string fourFields = "\"Dee\",\"Yes\",\"90\",\"96\"\r\n";
    // Some rows are cut from a good one. TooManyFields drops the closing CR LF, 2 bytes, and adds
    // a 27th field. QuoteInsideAnUnquotedField drops the first 5 bytes, "Ann" with its quotes, and
    // puts Bo"b there. LongCellCutShort shows that a message quotes 40 bytes of a 100-byte cell
    // and then three dots.
    return {
        {"SliderAboveTen", RowLine({{"literature", "11"}}),
         "column literature: expected a whole number from 1 to 10, or nothing for 10, not \"11\""},
        {"SliderZero", RowLine({{"motivation", "0"}}),
         "column motivation: expected a whole number from 1 to 10, or nothing for 10, not \"0\""},
        {"SliderFraction", RowLine({{"writing", "5.5"}}),
         "column writing: expected a whole number from 1 to 10, or nothing for 10, not \"5.5\""},
        {"GreNotACaption", RowLine({{"gre", "maybe"}}),
         "column gre: expected Yes, No or nothing, not \"maybe\""},
        {"YesNoAbbreviated", RowLine({{"can_pay_fees", "Y"}}),
         "column can_pay_fees: expected Yes, No or nothing, not \"Y\""},
        {"ProjectsNotACaption", RowLine({{"projects", "3-6"}}),
         "column projects: expected one of < 3, 3 to 6, 7 to 10, 11 to 15, 16 to 20, 21 to 25, "
         "> 25, or nothing, not \"3-6\""},
        {"LongCellCutShort", RowLine({{"cats", std::string(100, 'x')}}),
         "column cats: expected Yes, No or nothing, not \"" + std::string(40, 'x') + "...\""},
        {"TooFewFields", fourFields, "4 fields where the header has 26"},
        {"TooManyFields", RowLine({}).substr(0, RowLine({}).size() - 2) + ",\"extra\"\r\n",
         "27 fields where the header has 26"},
        {"QuoteInsideAnUnquotedField", "Bo\"b" + RowLine({}).substr(5),
         "a quote inside an unquoted field (quote the whole field and double the quote)"},
    };
}

class ToolsSpreadsheetBadRow : public ::testing::TestWithParam<BadRow> {};

// Each bad row is answered as invalid in its place, and the run goes on.
TEST_P(ToolsSpreadsheetBadRow, IsInvalidAndTheRunGoesOn) {
    const BadRow& c = GetParam();
    // The header counts as row 1, so the bad line is row 3, between two good rows. The last one
    // carries the name Cy so that it can be told from the first.
    const std::string input = HeaderLine() + RowLine({}) + c.Line + RowLine({{"name", "Cy"}});
    const ToolRun run = RunTool({"--csv", "--query-only"}, input);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_EQ(run.Err,
              "telvaro-eval: 3 rows: 2 answered, 0 refused by a screen's check, 1 invalid\n");
    const auto rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 3u) << run.Out;
    EXPECT_EQ(rows[0].at("status"), "ok");
    EXPECT_EQ(rows[1].at("status"), "invalid");
    EXPECT_EQ(rows[1].at("message"), "row 3: " + c.Message);
    // A cell that cannot be read is named by its column.
    const std::string message = c.Message;
    if (message.rfind("column ", 0) == 0) {
        // "column " is 7 bytes long and the name ends at the first colon: in "column literature:
        // expected ..." the colon is at 17, so 10 bytes are taken, literature.
        EXPECT_EQ(rows[1].at("column"), message.substr(7, message.find(':') - 7));
        EXPECT_FALSE(rows[1].at("value").empty());
        EXPECT_LE(rows[1].at("value").size(), 40u);
    } else {
        // A fault in the row's structure belongs to no single cell, so the column stays empty.
        EXPECT_EQ(rows[1].at("column"), "");
    }
    EXPECT_EQ(rows[1].at("OverallScore"), "");
    EXPECT_EQ(rows[2].at("status"), "ok");
    EXPECT_EQ(rows[2].at("name"), "Cy");

    const ToolRun asJson = RunTool({"--csv", "--query-only", "--output", "json"}, input);
    EXPECT_EQ(asJson.ExitCode, 2);
    const std::vector<std::string> replies = Lines(asJson.Out);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(json::parse(replies[1])["invalid"].get<std::string>(), "row 3: " + c.Message);
    // The get call throws on a null, so the JSON reply must hold a column string even where it is
    // empty.
    EXPECT_EQ(json::parse(replies[1])["column"].get<std::string>(), rows[1].at("column"));
}

// The rows are built when GoogleTest registers the cases, before any test runs. The names become
// part of the test names, so each must be unique and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ToolsSpreadsheetBadRow, ::testing::ValuesIn(BadRows()),
                         [](const auto& info) { return std::string(info.param.Name); });

// The words of a JSON line over the limit, with the row's name.
TEST(ToolsSpreadsheet, ARowOverTheLimitIsSaidAsALineOverItIs) {
    // The 600-byte name alone takes the middle row over the limit of 500. The header, 387 bytes
    // before its line end, stays under it, and the ordinary rows have to as well.
    const std::string input =
        HeaderLine() + RowLine({}) + RowLine({{"name", std::string(600, 'x')}}) + RowLine({});
    const ToolRun run = RunTool({"--csv", "--query-only", "--max-line-bytes", "500"}, input);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    const auto rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 3u) << run.Out;
    EXPECT_EQ(rows[1].at("message"), "row 3 is longer than 500 bytes");
    EXPECT_EQ(rows[2].at("status"), "ok");
}

TEST(ToolsSpreadsheet, ABadRowKeepsTheCarriedColumnsItHas) {
    // Both rows are invalid, for different reasons: one has a cell that cannot be read, the other
    // stops after two fields. In each the name column must still come back.
    const std::string input =
        HeaderLine() + RowLine({{"name", "Ann"}, {"gre", "maybe"}}) + "\"Bo\",\"Yes\"\r\n";
    const auto rows = CsvRows(RunTool({"--csv", "--query-only"}, input).Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("name"), "Ann");
    // Too few fields: the name is still the first.
    EXPECT_EQ(rows[1].at("name"), "Bo");
    EXPECT_EQ(rows[1].at("message"), "row 3: 2 fields where the header has 26");
}

// Lists take their captions without regard to case or blanks around them; an
// empty slider is 10.
TEST(ToolsSpreadsheet, CellsReadAsTheScreensControls) {
    const std::string input = HeaderLine() + RowLine({{"gre", " yes "},
                                                      {"projects", "11 TO 15"},
                                                      {"documented_projects", "> 25"},
                                                      {"literature", ""},
                                                      {"speaking", " 7 "},
                                                      {"published", "NO"},
                                                      {"extracurricular", "YES"}});
    const ToolRun run = RunTool({"--csv", "--query-only", "--output", "json"}, input);
    ASSERT_EQ(run.ExitCode, 0) << run.Out;
    // Checked first so that a refused row shows the tool's output; the lookups below would
    // otherwise meet a null. The output can be parsed in one go because there is a single reply.
    ASSERT_TRUE(json::parse(run.Out).contains("profile")) << run.Out;
    const json profile = json::parse(run.Out)["profile"];
    EXPECT_EQ(profile["HasTakenGre"], true);
    // Choices are positions in the caption list counted from 0: "11 to 15" is 3 and "> 25", the
    // last of seven, is 6.
    EXPECT_EQ(profile["ProjectCountChoice"], 3);
    EXPECT_EQ(profile["DocumentedProjectChoice"], 6);
    EXPECT_EQ(profile["LiteratureRating"], 10);
    EXPECT_EQ(profile["SpeakingRating"], 7);
    EXPECT_EQ(profile["HasPublished"], false);
    EXPECT_EQ(profile["HasExtracurricular"], true);
}

struct BadHeader {
    const char* Name;
    // Ends with its own line break, since the test appends a good row directly after it.
    std::string Input;
    std::string Message;
};

void PrintTo(const BadHeader& c, std::ostream* out) {
    *out << c.Name;
}

class ToolsSpreadsheetBadHeader : public ::testing::TestWithParam<BadHeader> {};

// A header that cannot serve is a usage error before any row: nothing is written.
TEST_P(ToolsSpreadsheetBadHeader, ExitsTwoNamingTheFaultAndWritesNothing) {
    const BadHeader& c = GetParam();
    // The good row after the header makes the empty output meaningful: there was a row to answer,
    // and the header stopped the run before it.
    const ToolRun run = RunTool({"--csv", "--query-only"}, c.Input + RowLine({}));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "telvaro-eval: standard input: " + c.Message + "\n");
}

// Removes the comma, the quotes and the name together, so the remaining columns stay well formed.
// The closing quote keeps verbal from matching verbal_percentile. The first column has no comma
// before it and cannot be removed this way; a name that is not found makes erase throw.
std::string WithoutColumn(const std::string& header, const std::string& name) {
    std::string text = header;
    const std::string field = ",\"" + name + "\"";
    text.erase(text.find(field), field.size());
    return text;
}

// ColumnTwice adds Verbal with a capital and without quotes, yet it has to clash with verbal:
// names are compared without regard to case, and the message uses the lower-case one.
INSTANTIATE_TEST_SUITE_P(
    Headers, ToolsSpreadsheetBadHeader,
    ::testing::Values(
        BadHeader{"MissingColumn", WithoutColumn(HeaderLine(), "verbal_percentile"),
                  "the header has no column verbal_percentile (every answer column must be "
                  "there, even when empty; see --help)"},
        BadHeader{"ColumnTwice", HeaderLine().substr(0, HeaderLine().size() - 2) + ",Verbal\r\n",
                  "the header names the column verbal twice"},
        BadHeader{"TextAfterAClosingQuote", "\"name\"x,gre\n",
                  "the header row cannot be read: line 1: unexpected text after a closing quote"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ToolsSpreadsheet, AnEmptyInputHasNoHeader) {
    // Blank lines are not taken for a header, so input made of nothing else fails as having none.
    const ToolRun run = RunTool({"--csv", "--query-only"}, "\n\n");
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_THAT(run.Err, HasSubstr("no header row"));
}

// Rows whose cells are all empty (a spreadsheet's trailing rows) are skipped;
// a byte-order mark in the input comes back in the output; LF and CR LF alike.
TEST(ToolsSpreadsheet, EmptyRowsAreSkippedAndAByteOrderMarkComesBack) {
    // The short row ",,,," has 5 fields where the header has 26. It would be invalid for its
    // length if its cells were not all empty, so emptiness has to be decided before the fields are
    // counted.
    std::string input = "\xEF\xBB\xBF" + HeaderLine() + RowLine({}) + ",,,,\n\n";
    input += RowLine({{"name", "Cy"}});
    // The last CR LF at this point belongs to Cy's row, so that row ends in a bare LF among rows
    // that end in CR LF.
    input.replace(input.rfind("\r\n"), 2, "\n");
    input += ",,,,,,,,,,,,,,,,,,,,,,,,,\r\n";
    const ToolRun run = RunTool({"--csv", "--query-only"}, input);
    EXPECT_EQ(run.ExitCode, 0) << run.Out;
    ASSERT_TRUE(
        run.Out.starts_with("\xEF\xBB\xBF"
                            "name,status,"));
    const auto rows = CsvRows(run.Out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("name"), "Cy");
    // The counterpart: without the mark in the input, the output must begin directly with the
    // first column's name.
    const ToolRun plain = RunTool({"--csv", "--query-only"}, HeaderLine() + RowLine({}));
    EXPECT_TRUE(plain.Out.starts_with("name,status,"));
}

// A scratch database made from an SQL script.
class ScriptDatabase {
  public:
    // Leaves a closed database file at Path() or throws, so a test never runs the tool on a
    // fixture that was half made.
    explicit ScriptDatabase(const std::string& script) {
        path_ = (directory_ / "Uni.dat").string();
        sqlite3* db = nullptr;
        char* error = nullptr;
        // The script runs only if the file could be opened. When opening fails, error stays null
        // and the exception ends without a detail.
        const bool made = sqlite3_open(path_.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
        // Copied before sqlite3_free releases SQLite's buffer. Both clean-up calls accept null,
        // and they come before the throw so that a failure leaks neither the text nor the handle.
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (!made) throw std::runtime_error("cannot make the fixture database: " + message);
    }
    // Refers to a member, so the object must outlive the use of the path; the tests keep it in a
    // local variable for as long as they run the tool.
    const std::string& Path() const { return path_; }

  private:
    fixtures::TemporaryDirectory directory_;
    std::string path_;
};

// The example in docs/, classified on a dozen invented universities placed
// around its students' limits, and its figures without a database.
TEST(ToolsSpreadsheet, TheExampleSpreadsheetGivesTheExpectedFiles) {
    const ScriptDatabase database(ReadFile(kCases + "/example_universities.sql"));
    const std::string expected = std::string(TELVARO_TOOLS_EXPECTED_DIR) + "/";
    // The spreadsheet is named as an argument, so standard input is left empty.
    const ToolRun all = RunTool({"--target", "all", "--database", database.Path(), kExample}, "");
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    // One student is refused by Step 1's rank check: counted at the end.
    EXPECT_EQ(all.Err,
              "telvaro-eval: 7 rows: 6 answered, 1 refused by a screen's check, 0 invalid\n");
    // Compared byte for byte, so a change of column order, number format or line end shows up here
    // and calls for new expected files.
    EXPECT_EQ(all.Out, ReadFile(expected + "class_example_all.csv"));
    const ToolRun figures = RunTool({"--query-only", kExample}, "");
    EXPECT_EQ(figures.ExitCode, 0) << figures.Err;
    EXPECT_EQ(figures.Out, ReadFile(expected + "class_example_figures.csv"));
}

// --target all holds each single target's matching object as that run gives
// it, and lists every university any of them admits once, safety first, with
// the most certain target that admits it.
TEST(ToolsSpreadsheet, EveryTargetAtOnceAgreesWithTheThreeSingleTargetRuns) {
    const std::vector<std::vector<std::string>> conditionSets{
        {}, {"--match-reputation", "--match-expenditure"}, {"--match-expenditure"}};
    const std::vector<std::pair<const char*, std::string>> databases{
        {"bundled", TELVARO_BUNDLED_DATABASE}, {"example", ""}};
    const ScriptDatabase example(ReadFile(kCases + "/example_universities.sql"));
    for (const auto& [databaseName, bundledPath] : databases) {
        // The script database's path is known only once it has been made, so its entry in the
        // table leaves the path out and it is filled in here.
        const std::string path = bundledPath.empty() ? example.Path() : bundledPath;
        for (const std::vector<std::string>& conditions : conditionSets) {
            SCOPED_TRACE(std::string(databaseName) + " " + ::testing::PrintToString(conditions));
            // Runs the tool with the current database and conditions and returns its output. The
            // exit code is checked with EXPECT because ASSERT returns without a value, which a
            // lambda that returns a string does not allow.
            const auto runWith = [&](const char* target, const char* output) {
                std::vector<std::string> arguments{"--target", target,     "--database",
                                                   path,       "--output", output};
                arguments.insert(arguments.end(), conditions.begin(), conditions.end());
                arguments.push_back(kExample);
                const ToolRun run = RunTool(arguments, "");
                EXPECT_EQ(run.ExitCode, 0) << run.Err;
                return run.Out;
            };
            const std::vector<std::string> all = Lines(runWith("all", "json"));
            std::map<std::string, std::vector<std::string>> single;
            for (const char* target : {"safety", "mid", "long"}) {
                single[target] = Lines(runWith(target, "json"));
            }
            const auto csvRows = CsvRows(runWith("all", "csv"));
            // Walks the CSV output in step with the JSON replies. A refused applicant takes one
            // row, an admitted one takes a row for each university, and one without any takes a
            // single row: a refusal, three universities and an empty list make 5 rows.
            std::size_t csvRow = 0;

            for (std::size_t i = 0; i < all.size(); ++i) {
                const json reply = json::parse(all[i]);
                if (reply.contains("error")) {
                    ++csvRow;
                    continue;
                }
                const json& targets = reply.at("targets");
                std::map<std::string, std::vector<json>> lists;
                for (const auto& [name, lines] : single) {
                    // All four runs read the same spreadsheet, so line i is the same applicant in
                    // each. The at call throws if a single-target run wrote fewer lines.
                    const json alone = json::parse(lines.at(i));
                    EXPECT_EQ(targets.at(name), alone.at("matching")) << name;
                    EXPECT_EQ(reply.at("result"), alone.at("result"));
                    lists[name] = alone.at("matching").at("universities");
                }
                // Two lists grow together: listed holds the universities as the single runs give
                // them, for finding repeats, and union_ holds them with the category added. A
                // university in both safety and mid is entered once, as safety.
                std::vector<json> union_, listed;
                // The order is spelled out because the map would yield long, mid, safety, and the
                // first list that has a university decides its category.
                for (const char* name : {"safety", "mid", "long"}) {
                    for (const json& university : lists[name]) {
                        if (std::find(listed.begin(), listed.end(), university) != listed.end())
                            continue;
                        listed.push_back(university);
                        json classified = university;
                        classified["Category"] = name;
                        union_.push_back(classified);
                    }
                }
                const json universities = reply.at("universities");
                ASSERT_EQ(universities.size(), union_.size());
                for (std::size_t u = 0; u < union_.size(); ++u) {
                    EXPECT_EQ(universities[u], union_[u]);
                    const std::string category = universities[u]["Category"];
                    json plain = universities[u];
                    // The single runs' objects have no Category, so it must go before the object
                    // can be found in their lists.
                    plain.erase("Category");
                    const auto admits = [&](const char* name) {
                        return std::find(lists[name].begin(), lists[name].end(), plain) !=
                               lists[name].end();
                    };
                    // Works the category out a second way, straight from the three lists, as a
                    // check that does not depend on how union_ was filled.
                    EXPECT_EQ(category, admits("safety") ? "safety"
                                        : admits("mid")  ? "mid"
                                                         : "long");
                    // Stops before the row is indexed past the end, which would be undefined for a
                    // vector.
                    ASSERT_LT(csvRow, csvRows.size());
                    EXPECT_EQ(csvRows[csvRow].at("University"),
                              plain["University"].get<std::string>());
                    EXPECT_EQ(csvRows[csvRow].at("Category"), category);
                    ++csvRow;
                }
                if (union_.empty()) ++csvRow;  // the applicant's one row
            }
            // Rows left over here would be ones that no JSON reply accounts for.
            EXPECT_EQ(csvRow, csvRows.size());
        }
    }
}

// Many rows over several batches: the workers write what one thread writes,
// in input order, with the database and without it.
TEST(ToolsSpreadsheet, AnyNumberOfWorkersWritesTheSameRows) {
    std::string input = HeaderLine();
    // Mixes outcomes across the batches: rank 0 comes at rows 0, 23, 46 and so on, 66 times, and
    // slider 11 at rows 5, 102 and so on up to 1460, 16 times. The two never fall on the same row,
    // so both kinds of failure are passed between workers.
    for (int i = 0; i < 1500; ++i) {
        const std::string n = std::to_string(i);
        input += RowLine({{"name", "s" + n},
                          {"class_rank", std::to_string(i % 23)},  // 0 is refused
                          {"verbal", std::to_string(400 + i % 400)},
                          {"quantitative", std::to_string(500 + i % 300)},
                          {"literature", i % 97 == 5 ? "11" : std::to_string(1 + i % 10)}});
    }
    const ScriptDatabase database(ReadFile(kCases + "/example_universities.sql"));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--csv", "--query-only"},
          std::vector<std::string>{"--csv", "--database", database.Path(), "--target", "all"},
          std::vector<std::string>{"--csv", "--database", database.Path(), "--output", "json"}}) {
        SCOPED_TRACE(::testing::PrintToString(options));
        std::vector<std::string> one = options;
        // One worker gives the reference output; the runs with 2 and 5 workers must match it byte
        // for byte, which also fixes the order.
        one.insert(one.end(), {"--jobs", "1"});
        const ToolRun serial = RunTool(one, input);
        EXPECT_EQ(serial.ExitCode, 2) << serial.Err;  // the sliders at 11
        // A lower bound and not an exact count, because the header adds a line in CSV and an
        // applicant can take several rows with every target.
        EXPECT_GE(Lines(serial.Out).size(), 1500u);
        for (const char* jobs : {"2", "5"}) {
            std::vector<std::string> many = options;
            many.insert(many.end(), {"--jobs", jobs});
            const ToolRun parallel = RunTool(many, input);
            EXPECT_EQ(parallel.ExitCode, 2) << parallel.Err;
            EXPECT_EQ(parallel.Out, serial.Out) << jobs << " workers";
        }
    }
}

TEST(ToolsSpreadsheet, AFailingQueryStopsTheRunAfterTheRowsBefore) {
    // Al is refused by a check and Bo has an unreadable cell, so both are answered without a
    // query. Cy is the first to need the database, and the run ends there with Di unanswered.
    const std::string input = HeaderLine() + RowLine({{"name", "Al"}, {"class_rank", "0"}}) +
                              RowLine({{"name", "Bo"}, {"gre", "maybe"}}) +
                              RowLine({{"name", "Cy"}}) + RowLine({{"name", "Di"}});
    // A valid database file without the tables the tool asks for, so opening it works and the
    // failure comes from the query.
    const ScriptDatabase withoutTable("CREATE TABLE something (x INTEGER);");
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const ToolRun run =
            RunTool({"--csv", "--database", withoutTable.Path(), "--jobs", jobs}, input);
        EXPECT_EQ(run.ExitCode, 1);
        const auto rows = CsvRows(run.Out);
        // With three workers, too, what came before the failing row must be written, in order, and
        // nothing after it.
        ASSERT_EQ(rows.size(), 2u) << run.Out;
        EXPECT_EQ(rows[0].at("status"), "error");
        EXPECT_EQ(rows[1].at("status"), "invalid");
        // A single message, even if several workers met the same failure.
        EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
        EXPECT_THAT(run.Err, HasSubstr(withoutTable.Path()));
    }
}

TEST(ToolsSpreadsheet, OutputThatCannotBeWrittenEndsTheRunWithOneMessageAndExitOne) {
    const std::string answers = ReadFile(kCases + "/screens.jsonl");
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::string Input;
        // True gives the tool a pipe that nobody reads; false sends its output to /dev/full, where
        // Linux lets the file be opened but fails writes for lack of space.
        bool ClosedPipe;
        const char* Reason;
    } cases[] = {
        {"spreadsheet, one thread",
         {"--query-only", "--jobs", "1", kExample},
         "",
         false,
         "No space left on device"},
        {"spreadsheet, several",
         {"--query-only", "--jobs", "4", kExample},
         "",
         false,
         "No space left on device"},
        {"spreadsheet, broken pipe",
         {"--query-only", "--jobs", "1", kExample},
         "",
         true,
         "Broken pipe"},
        {"JSON Lines as CSV, several",
         {"--query-only", "--output", "csv", "--jobs", "4"},
         answers,
         false,
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ToolSetup setup;
        if (c.ClosedPipe) {
            setup.OutputIsClosedPipe = true;
        } else {
            setup.OutputPath = "/dev/full";
        }
        const ToolRun run = RunToolWith(c.Arguments, c.Input, setup);
        // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. No
        // signal together with exit code 1 means the tool has to survive it and report the failed
        // write itself.
        EXPECT_EQ(run.Signal, 0);
        EXPECT_EQ(run.ExitCode, 1);
        // The whole error text is compared, so neither a summary line nor a second message from
        // another worker may follow.
        EXPECT_EQ(run.Err,
                  std::string("telvaro-eval: cannot write the output: ") + c.Reason + "\n");
    }
}

}  // namespace
}  // namespace telvaro::eval::test
