#pragma once
// A worksheet's cells as the text the spreadsheet reader reads: one CSV
// record per sheet row from row 1 (the header), every field quoted, so that a
// cell's field and record are its column and row, and a refusal names the
// cell the workbook shows ("C7"). A cell is read by its type, never by how
// it is displayed: numbers in the one form the reader takes whatever the
// locale; a Percent-styled number (0.9) as the percentage it shows (90) on
// the columns that take a percentage, and refused on the other answer
// columns; dates, booleans, error values and formulas with no saved value
// refused on the answer columns (the answer reader names the column and the
// cell) and shown as text in the carried ones. Empty rows and cells, however
// often a workbook repeats them, cost nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telvaro::eval::workbook {

inline constexpr std::int64_t kMostSheetRows = 1048576;
inline constexpr std::int64_t kMostSheetColumns = 16384;
// What one row's cells may hold in all: far above any row the reader takes.
inline constexpr std::size_t kMostRowBytes = std::size_t{64} << 20;

struct SheetCell {
    enum class Kind { Empty, Number, Text, Unreadable };
    Kind What = Kind::Empty;
    double Number = 0.0;
    bool Percent = false;  // a Number styled as Percent
    std::string Text;      // Text; for Unreadable the cell as the workbook shows it
    std::string Holds;     // Unreadable: what it holds ("a date", "an error value")
};

// A number cell's value as the workbook saves it; WorkbookFault naming the
// cell for anything else.
double SavedNumber(std::string_view text, std::int64_t column, std::int64_t row);

// "C7": column 2 (from 0) of row 7.
std::string CellReference(std::int64_t column, std::int64_t row);
// The column of a reference's letters ("C7" is 2); -1 when it has none.
std::int64_t ColumnOfReference(std::string_view reference);

class SheetText {
  public:
    // Throws WorkbookFault past the sheet's limits. Rows come in order, each
    // cell of a row at a column after the last.
    void StartRow(std::int64_t row);
    void Cell(std::int64_t column, const SheetCell& cell, std::int64_t repeat = 1);
    // The row as often as the workbook repeats it.
    void EndRow(std::int64_t repeat = 1);
    // The next row's number, once a row has ended.
    std::int64_t NextRow() const { return nextRow_; }

    // Moves at most about `most` bytes of the text made so far to the end of
    // `out` (a row the workbook repeats is written out only as it is taken).
    // False when there is nothing more to take for now.
    bool Take(std::string& out, std::size_t most);

  private:
    std::string FieldOf(std::size_t column, const SheetCell& cell) const;

    std::string pending_;
    std::string repeated_;  // a row still to be written repeatsLeft_ more times
    std::int64_t repeatsLeft_ = 0;
    std::size_t rowBytes_ = 0;
    std::int64_t row_ = 0;
    std::int64_t nextRow_ = 1;
    std::int64_t emptyRows_ = 0;       // not yet written: only a later row needs them
    std::vector<std::string> fields_;  // the row's, up to its last cell
    std::int64_t nextColumn_ = 0;
    std::int64_t lastColumn_ = -1;  // its last cell that is not empty
    // From the header row: each column's use and the header's width.
    enum class Use : unsigned char { Carried, Answer, Percentage };
    std::vector<Use> uses_;
};

}  // namespace telvaro::eval::workbook
