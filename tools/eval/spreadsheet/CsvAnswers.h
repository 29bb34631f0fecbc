#pragma once
// A spreadsheet of the screens' answers: a header naming the columns in any
// order (ASCII case and blanks around a name do not count), then one row per
// applicant, each cell exactly as it was typed or chosen. The answer columns
// below map to the screens' controls; every other column is carried through
// to the output unchanged.
//
//   gre                                   Step 1's GRE list: Yes, No or empty
//   class_top_percent .. class_size       Step 1's Text1(0)..Text1(4)
//   verbal .. subject                     Step 2's Text1(0)..Text1(6)
//   literature .. motivation              Step 3's sliders: 1 to 10, empty 10
//   projects, documented_projects         Step 4's Combo1(0), Combo1(1)
//   published .. extracurricular          Step 4's Combo2(0)..Combo2(5)
//
// Every answer column must be present, even when its cells are empty: a
// misspelt name would otherwise be carried through unnoticed and its answers
// left blank. Only cats may be left out: the evaluation never reads it.
//
// Spreadsheet programs export with the separator and decimal mark of their
// settings: a comma, a semicolon or a tab between fields is told from the
// header, the decimal mark from the number cells (NumberCells.h), whatever
// the separator.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "eval/base/Requests.h"
#include "eval/spreadsheet/NumberCells.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::spreadsheet {

// The answer columns' names, in the order of the screens' controls.
std::span<const char* const> AnswerColumnNames();

// The field of an answer column the header leaves out (cats only).
inline constexpr std::size_t kAbsentField = static_cast<std::size_t>(-1);

struct CsvLayout {
    char Separator = ',';
    DecimalMark Mark = DecimalMark::Unknown;  // how the number cells are read
    bool FromWorkbook = false;                // cells may be marked unreadable (below)
    bool DecimalComma = false;                // how the output writes numbers
    std::size_t FieldCount = 0;
    std::vector<std::size_t> AnswerFields;   // the field of each answer column, in the order above
    std::vector<std::string> AnswerNames;    // each as the header spells it (blanks aside)
    std::vector<std::size_t> CarriedFields;  // the other columns, in input order
    std::vector<std::string> CarriedNames;   // their names as the header writes them
};

// How a header's column is read: carried through, an answer, or an answer
// that takes a percentage (Percent cells, "90%").
enum class ColumnUse { Carried, Answer, Percentage };
ColumnUse UseOfColumn(std::string_view name);

// A workbook's cell that no answer can be (a date, a boolean, an error
// value): what it holds and how it shows, marked so for the answer reader.
// Only a workbook's layout honours the mark (XML cannot hold the byte).
inline constexpr char kUnreadableCellMark = '\x01';
std::string UnreadableCell(std::string_view holds, std::string_view shown);

// The layout, or a message naming the answer columns that are missing or
// the one named twice. `separator` is the one the header was read with.
std::variant<CsvLayout, std::string> ReadCsvHeader(const csv::Record& header, char separator = ',');

// The separator that splits the header (the start of the input, up to its
// first line end at least) into the most answer columns: comma, semicolon or
// tab, a comma when none does better.
char DetectSeparator(std::string_view start);
// "comma", "semicolon", "tab"
const char* SeparatorName(char separator);

// The answer column behind a screen's control, for a refusal: the sheet's
// column name ("class_top_percent") or, for JSON input, the answers' path
// ("step1[0]"); empty for none.
std::string ColumnOfControl(const std::string& screen, const checks::CheckFailure& failure,
                            bool jsonPath);
// The same column as the sheet's header spells it.
std::string ColumnOfControl(const CsvLayout& layout, const std::string& screen,
                            const checks::CheckFailure& failure);
// The cell of that column in `row` (empty when there is none).
std::string_view CellOfControl(const CsvLayout& layout, const csv::Record& row,
                               const std::string& screen, const checks::CheckFailure& failure);

// What the row's number cells say of the sheet's decimal mark.
void AddMarkEvidence(const CsvLayout& layout, const csv::Record& row, MarkEvidence& evidence);
// Settles how the number cells are read and the output written: `chosen`
// (--decimal-mark) over what the cells say; an output mark the cells do
// not tell follows the separator (a decimal comma with semicolons).
void SettleDecimalMark(CsvLayout& layout, const MarkEvidence& evidence, DecimalMark chosen);

// The field of an answer column in the layout (kAbsentField for none); and
// of the column behind a screen's control.
std::size_t FieldOfColumn(const CsvLayout& layout, std::string_view column);
std::size_t FieldOfControl(const CsvLayout& layout, const std::string& screen,
                           const checks::CheckFailure& failure);
// A cell's name as spreadsheets write it: field 2 of row 7 is "C7"; empty
// for kAbsentField.
std::string CellName(std::size_t field, std::int64_t row);

// The row's answers for the screens' checks, or what is wrong with the row:
// the first cell at fault, and in `Also` every other one ("column=value; ...").
// The row must have the header's number of fields.
std::variant<AnswersRequest, InvalidLine> ReadCsvAnswers(const CsvLayout& layout,
                                                         const csv::Record& row);

// The answers as read, by answer column: a row's cells (a short row's
// missing ones empty), or what JSON answers hold, lists by their captions.
std::vector<std::pair<std::string, std::string>> AnswersAsRead(const CsvLayout& layout,
                                                               const csv::Record& row);
std::vector<std::pair<std::string, std::string>> AnswersAsRead(const AnswersRequest& request);

// A cell as a refusal shows it: at most its first 40 bytes, not cutting a
// UTF-8 character.
std::string CutCell(std::string_view cell);

// Whether every field of the row is empty (a spreadsheet's trailing rows).
bool IsEmptyRow(const csv::Record& row);

}  // namespace telvaro::eval::spreadsheet
