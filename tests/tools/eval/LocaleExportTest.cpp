// telvaro-eval on the example class as spreadsheet programs export it in
// other locales: each separator with either decimal mark, thousands
// separators, Percent cells with a space before the "%". Every form gives
// the comma sheet's answers; what cannot be told is refused, never guessed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

using ::testing::HasSubstr;

// The UTF-8 bytes of U+00A0, and below of U+202F; some forms put one of them between a number and
// its "%".
constexpr const char* kNbsp = "\xC2\xA0";
constexpr const char* kNarrowNbsp = "\xE2\x80\xAF";

// ExampleIn writes a whole number in these columns with a "%". In every other column it writes a
// plain number, with decimals only in kSliderColumns.
const std::vector<std::string> kPercentColumns{
    "class_top_percent", "university_top_percent",  "own_percent",
    "verbal_percentile", "quantitative_percentile", "analytical_percentile"};
const std::vector<std::string> kSliderColumns{"literature", "speaking", "writing", "motivation"};

bool IsOneOf(const std::string& name, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// How one locale's export writes the whole numbers of the example.
struct ExportForm {
    const char* Name;
    char Separator;
    char Mark;      // the decimal mark
    char Grouping;  // the thousands separator
    // Goes between the number and the "%"; empty for none.
    std::string PercentSpace;
    // At least one of these two flags must be set for the sheet to show its decimal mark. With
    // both false a grouped "1.200" stays ambiguous, which the refusal test relies on.
    bool PercentDecimals;  // "90,00 %" rather than "90 %"
    bool SliderDecimals;   // "10,00"
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it a failure would print the struct's raw bytes.
void PrintTo(const ExportForm& form, std::ostream* out) {
    *out << form.Name;
}

std::string Number(const std::string& whole, const ExportForm& form, bool decimals) {
    std::string text = whole;
    // Grouping comes before the decimals, because the length must count whole digits only: "90,00"
    // would otherwise become "90.,00". One separator is put in, enough for up to six digits:
    // "1200" becomes "1.200", then "1.200,00" with decimals.
    if (text.size() > 3) text.insert(text.size() - 3, 1, form.Grouping);
    if (decimals) text += std::string(1, form.Mark) + "00";
    return text;
}

std::string Field(const std::string& text, char separator) {
    // Quotes are needed when the cell holds the separator itself, as "90,00" does in a
    // comma-separated sheet with decimal commas. Quotes inside the cell are doubled.
    if (text.find_first_of(std::string(1, separator) + "\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The example with a class of 1200 for its second student, in `form`
// (none: the plain comma sheet).
std::string ExampleIn(const ExportForm* form) {
    const std::string example = ReadFile(kExample);
    const std::string header = example.substr(0, example.find('\n'));
    std::vector<std::string> names;
    // After the last name there is no further comma, so `end` and then `at` become npos and the
    // loop stops. Names are cut at each comma, so the header must hold no quoted commas.
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t end = header.find(',', at);
        names.push_back(header.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    const char separator = form ? form->Separator : ',';
    std::string sheet;
    for (std::size_t i = 0; i < names.size(); ++i)
        sheet += (i ? std::string(1, separator) : "") + names[i];
    sheet += '\n';
    // Cells are looked up by column name, so `names` is what keeps the columns in their order.
    std::vector<CsvRow> rows = CsvRows(example);
    // Four digits, so that the sheet holds a number that takes a thousands separator.
    rows[1]["class_size"] = "1200";
    for (const CsvRow& row : rows) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string cell = row.at(names[i]);
            // Only cells made of digits alone are rewritten; empty cells, texts and numbers that
            // already have a decimal mark pass unchanged.
            const bool number =
                !cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos;
            if (form && number && IsOneOf(names[i], kPercentColumns)) {
                // In the GermanTab form 90 becomes "90,00", a narrow no-break space and "%".
                cell = Number(cell, *form, form->PercentDecimals) + form->PercentSpace + "%";
            } else if (form && number) {
                cell =
                    Number(cell, *form, form->SliderDecimals && IsOneOf(names[i], kSliderColumns));
            }
            sheet += (i ? std::string(1, separator) : "") + Field(cell, separator);
        }
        sheet += '\n';
    }
    return sheet;
}

std::string WithPoints(std::string text) {
    // Every comma changes, so this suits a cell with one ungrouped number and not a whole sheet or
    // a sentence.
    for (char& c : text) c = c == ',' ? '.' : c;
    return text;
}

class ToolsLocaleExport : public ::testing::TestWithParam<ExportForm> {};

TEST_P(ToolsLocaleExport, GivesTheCommaSheetsAnswersInItsOwnForm) {
    const ExportForm& form = GetParam();
    // The reference holds the same data, the class of 1200 included, so the two runs differ only
    // in how the sheet is written.
    const ToolRun plain = RunTool({"--query-only", "--csv"}, ExampleIn(nullptr));
    const ToolRun run = RunTool({"--query-only", "--csv"}, ExampleIn(&form));
    ASSERT_EQ(run.ExitCode, plain.ExitCode) << run.Err;
    EXPECT_EQ(run.Err, plain.Err);
    const std::vector<CsvRow> expected = CsvRows(plain.Out);
    // The output must use the separator of the sheet that was read.
    const std::vector<CsvRow> rows = CsvRows(run.Out, form.Separator);
    ASSERT_EQ(rows.size(), expected.size());
    // The class of 1200 counts: its student's figures are not those of a class of 100.
    EXPECT_NE(expected[1].at("OverallScore"),
              CsvRows(RunTool({"--query-only", kExample}, "").Out)[1].at("OverallScore"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        for (const auto& [name, value] : expected[i]) {
            // These texts are not compared: `value` repeats a cell as its sheet wrote it, and
            // WithPoints would also change commas that belong to a message.
            if (name == "message" || name == "name" || name == "value") continue;
            EXPECT_EQ(form.Mark == ',' ? WithPoints(rows[i].at(name)) : rows[i].at(name), value)
                << name;
        }
    }
    // The output writes the decimal mark the sheet was written with.
    EXPECT_THAT(rows[0].at("OverallScore"), HasSubstr(std::string(1, form.Mark)));
}

// GermanComma is the form where separator and decimal mark are the same character, so its decimals
// depend on quoting. The names become part of the test names and must be unique, with letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Forms, ToolsLocaleExport,
    ::testing::Values(ExportForm{"GermanSemicolon", ';', ',', '.', kNbsp, false, true},
                      ExportForm{"GermanTab", '\t', ',', '.', kNarrowNbsp, true, true},
                      ExportForm{"GermanComma", ',', ',', '.', kNbsp, true, false},
                      ExportForm{"EnglishSemicolon", ';', '.', ',', "", false, true},
                      ExportForm{"EnglishTab", '\t', '.', ',', " ", true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The summary's steps take the sheet's decimal mark, as its figures do.
TEST(ToolsLocaleExport, TheStepsTextsTakeTheSheetsDecimalMark) {
    const ExportForm form{"GermanSemicolon", ';', ',', '.', kNbsp, false, true};
    const ToolRun run = RunTool(
        {"--database", TELVARO_BUNDLED_DATABASE, "--output", "summary", "--explain", "--csv"},
        ExampleIn(&form));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<CsvRow> rows = CsvRows(run.Out, ';');
    const std::string steps = rows[0].at("AcceptanceLevel_steps");
    EXPECT_THAT(steps, HasSubstr("0,29"));
    // The bounds keep both neighbours inside the text, and `i + 1 < size` also holds off an empty
    // one, where `size - 1` would wrap round. Only a point between two digits fails, as in "0.29";
    // one that ends a sentence passes.
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
        EXPECT_FALSE(steps[i] == '.' && std::isdigit(static_cast<unsigned char>(steps[i - 1])) &&
                     std::isdigit(static_cast<unsigned char>(steps[i + 1])))
            << steps;
    }
}

// "1.200" alone may be 1.2 or 1200: refused, naming the cell, unless told.
TEST(ToolsLocaleExport, AThousandsSeparatorTheSheetDoesNotExplainIsRefused) {
    // No cell is written with decimals, so nothing in the sheet tells which mark it uses.
    const ExportForm form{"GermanNoDecimals", ';', ',', '.', "", false, false};
    const std::string sheet = ExampleIn(&form);
    const ToolRun run = RunTool({"--query-only", "--csv"}, sheet);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_THAT(run.Err, HasSubstr("7 rows: 5 answered, 1 refused by a screen's check, 1 invalid"));
    const std::vector<CsvRow> rows = CsvRows(run.Out, ';');
    ASSERT_EQ(rows.size(), 7u);
    // The second student stands in sheet row 3, below the header and the first student, hence "row
    // 3" and H3.
    EXPECT_EQ(rows[1].at("status"), "invalid");
    EXPECT_EQ(rows[1].at("message"),
              "row 3: column class_size: 1.200: write the number without a thousands separator");
    EXPECT_EQ(rows[1].at("column"), "class_size");
    EXPECT_EQ(rows[1].at("value"), "1.200");
    EXPECT_EQ(rows[1].at("cell"), "H3");

    // With the mark given, the point in "1.200" can only separate thousands, so the row is
    // answered as for 1200.
    const ToolRun told = RunTool({"--query-only", "--csv", "--decimal-mark", "comma"}, sheet);
    EXPECT_EQ(told.ExitCode, 0) << told.Err;
    const ToolRun plain = RunTool({"--query-only", "--csv"}, ExampleIn(nullptr));
    EXPECT_EQ(WithPoints(CsvRows(told.Out, ';')[1].at("OverallScore")),
              CsvRows(plain.Out)[1].at("OverallScore"));
}

}  // namespace
}  // namespace telvaro::eval::test
