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
// left blank.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "eval/json/LineReader.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {

// The answer columns' names, in the order of the screens' controls.
std::span<const char* const> AnswerColumnNames();

struct CsvLayout {
    std::size_t FieldCount = 0;
    std::vector<std::size_t> AnswerFields;   // the field of each answer column, in the order above
    std::vector<std::size_t> CarriedFields;  // the other columns, in input order
    std::vector<std::string> CarriedNames;   // their names as the header writes them
};

// The layout, or a message naming the answer column that is missing or
// named twice.
std::variant<CsvLayout, std::string> ReadCsvHeader(const csv::Record& header);

// The row's answers for the screens' checks, or what is wrong with the row.
// The row must have the header's number of fields.
std::variant<AnswersRequest, InvalidLine> ReadCsvAnswers(const CsvLayout& layout,
                                                         const csv::Record& row);

// Whether every field of the row is empty (a spreadsheet's trailing rows).
bool IsEmptyRow(const csv::Record& row);

}  // namespace telvaro::eval
