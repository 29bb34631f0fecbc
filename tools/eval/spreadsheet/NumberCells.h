#pragma once
// Number cells as spreadsheet programs export them in their locale's form:
// the decimal mark a point or a comma, whatever the separator between the
// fields; digits grouped in thousands by a point, a comma or a space
// (U+0020, U+00A0 or U+202F); a Percent cell's "%" right after the number or
// after such a space ("90%", "90 %").
//
// The sheet's decimal mark is told by its number cells: "7,00" and "3,5"
// can only have a decimal comma, "3.5" and "1,200.5" only a point. "1.200"
// may be either (1.2 or 1200): it is read as the sheet's other cells say,
// and refused when they say nothing. A thousands separator is never taken
// for a decimal mark.

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro::eval::spreadsheet {

enum class DecimalMark { Unknown, Point, Comma };

// "point", "comma"; nothing for Unknown.
const char* DecimalMarkName(DecimalMark mark);

// What a sheet's number cells say of its decimal mark, cell by cell.
class MarkEvidence {
  public:
    void Add(std::string_view cell);
    // Point or Comma when the cells with a mark agree; Unknown when none
    // has one or they disagree (each cell is then read by its own form).
    DecimalMark Mark() const;

  private:
    std::size_t points_ = 0;
    std::size_t commas_ = 0;
};

struct NumberCell {
    // The cell as the screen's box would hold it: blanks and thousands
    // separators dropped, a point for the decimal mark, the "%" dropped
    // where the column takes it. A cell that is no number in any form is
    // passed as it is (blanks and "%" aside), for the screen to judge.
    std::string Text;
    // A grouped number whose reading the sheet does not tell ("1.200: write
    // the number without a thousands separator"); Text is then empty.
    std::string Fault;
};

NumberCell ReadNumberCell(std::string_view cell, DecimalMark mark, bool takesPercent);

}  // namespace telvaro::eval::spreadsheet
