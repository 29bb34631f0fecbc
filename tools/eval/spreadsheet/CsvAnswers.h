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
// header, and with semicolons a decimal comma (3,5) in a number cell is read
// as a decimal point.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "eval/base/Requests.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::spreadsheet {

// The answer columns' names, in the order of the screens' controls.
std::span<const char* const> AnswerColumnNames();

// The field of an answer column the header leaves out (cats only).
inline constexpr std::size_t kAbsentField = static_cast<std::size_t>(-1);

struct CsvLayout {
    char Separator = ',';
    bool DecimalComma = false;  // with a semicolon separator
    std::size_t FieldCount = 0;
    std::vector<std::size_t> AnswerFields;   // the field of each answer column, in the order above
    std::vector<std::size_t> CarriedFields;  // the other columns, in input order
    std::vector<std::string> CarriedNames;   // their names as the header writes them
};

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
// The cell of that column in `row` (empty when there is none).
std::string_view CellOfControl(const CsvLayout& layout, const csv::Record& row,
                               const std::string& screen, const checks::CheckFailure& failure);

// The row's answers for the screens' checks, or what is wrong with the row.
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
