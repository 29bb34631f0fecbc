/*
 * Turns cells arriving in sheet order into quoted CSV records. For each row the caller runs
 * StartRow, then Cell at rising columns, then EndRow, and Take drains what the ended rows have
 * produced. Row 1 fixes each column's use and the least width of the records after it, and FieldOf
 * words later cells by that use. Empty rows and repeated rows are held as counts and written out
 * only when a later row or Take needs them.
 */
#include "eval/workbook/SheetText.h"

#include <charconv>
#include <cmath>

#include "eval/spreadsheet/CsvAnswers.h"
#include "eval/workbook/ZipParts.h"

namespace telvaro::eval::workbook {
namespace {

// The shortest text that reads back as the same double ("90", "0.07").
std::string NumberText(double value) {
    // to_chars would write "inf" or "nan" for these; the field is left empty instead.
    if (!std::isfinite(value)) return "";
    // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters,
    // so to_chars cannot run out of room and its error code is not looked at.
    char text[32];
    return std::string(
        text, static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text));
}

// A Percent cell's value as the percentage it shows: the decimal point moved
// two places in its shortest text, so 0.07 is 7, not 7.000000000000001.
std::string PercentText(double fraction) {
    std::string text = NumberText(fraction);
    // A form with an exponent, such as "1e-05", has no plain point to move, so it is multiplied
    // instead.
    if (text.empty() || text.find_first_of("eE") != std::string::npos) {
        return NumberText(fraction * 100);
    }
    const bool negative = text.front() == '-';
    if (negative) text.erase(0, 1);
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += "00";
    } else {
        // 0.075 becomes "0075" with the point due at 3, so "007.5". 0.5 becomes "05", is padded to
        // "050" and gets no point, as it would stand at the very end.
        text.erase(point, 1);
        point += 2;
        while (text.size() < point) text += '0';
        if (point < text.size()) text.insert(point, 1, '.');
    }
    // Drops the leading zeros the move left but keeps one before a point: "007.5" becomes "7.5",
    // "000.5" becomes "0.5", and "000" is plain "0".
    const std::size_t digit = text.find_first_not_of('0');
    if (digit == std::string::npos) {
        text = "0";
    } else if (digit > 0 && text[digit] != '.') {
        text.erase(0, digit);
    } else if (digit > 1) {
        text.erase(0, digit - 1);
    }
    return (negative ? "-" : "") + text;
}

// Doubling each inner quote keeps a comma, quote or line break in the cell inside its one field.
void AppendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string CellReference(std::int64_t column, std::int64_t row) {
    std::string letters;
    // Letters count from A as 1 with no zero digit, hence the n - 1 at each step: column 27 gives
    // n = 28, then "B", then n = 1 and "A", so "AB".
    for (std::int64_t n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + std::to_string(row);
}

double SavedNumber(std::string_view text, std::int64_t column, std::int64_t row) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    // The number must take up the whole text, so "12 " or "1,5" is refused rather than read in
    // part.
    if (parsed.ec != std::errc() || parsed.ptr != end) {
        throw WorkbookFault("cell " + CellReference(column, row) + " holds \"" +
                            std::string(text.substr(0, 40)) + "\" as a number (a damaged file)");
    }
    return number;
}

std::int64_t ColumnOfReference(std::string_view reference) {
    std::int64_t column = 0;
    std::size_t i = 0;
    // Four letters are enough to pass the last column, XFD (16383), since "AAAA" is already 18278;
    // stopping there keeps a long run of letters from overflowing, and Cell refuses the column.
    for (; i < reference.size() && i < 4; ++i) {
        const char c = reference[i];
        if (c < 'A' || c > 'Z') break;
        column = column * 26 + (c - 'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

void SheetText::StartRow(std::int64_t row) {
    if (row < nextRow_) {
        throw WorkbookFault("the sheet's rows are out of order at row " + std::to_string(row));
    }
    if (row > kMostSheetRows) {
        throw WorkbookFault("the sheet has rows past row " + std::to_string(kMostSheetRows) +
                            ", the last a spreadsheet has");
    }
    // Rows the workbook leaves out count as empty: after row 3, starting row 7 adds 7 - 4 = 3. A
    // row number that repeats or goes back was refused above, so this is never negative.
    emptyRows_ += row - nextRow_;
    row_ = row;
    fields_.clear();
    rowBytes_ = 0;
    nextColumn_ = 0;
    lastColumn_ = -1;
}

std::string SheetText::FieldOf(std::size_t column, const SheetCell& cell) const {
    // The header's own cells are read before any use is known, and cells past the header's width
    // have none, so both are taken as Carried.
    const Use use = row_ == 1 || column >= uses_.size() ? Use::Carried : uses_[column];
    switch (cell.What) {
        case SheetCell::Kind::Empty:
            return {};
        case SheetCell::Kind::Text:
            return cell.Text;
        case SheetCell::Kind::Number:
            if (!cell.Percent) return NumberText(cell.Number);
            if (use == Use::Percentage) return PercentText(cell.Number);
            if (use == Use::Answer) {
                return spreadsheet::UnreadableCell("a Percent-styled number",
                                                   PercentText(cell.Number) + "%");
            }
            return PercentText(cell.Number) + "%";
        case SheetCell::Kind::Unreadable:
            break;
    }
    if (use == Use::Carried) return cell.Text;
    return spreadsheet::UnreadableCell(cell.Holds, cell.Text);
}

void SheetText::Cell(std::int64_t column, const SheetCell& cell, std::int64_t repeat) {
    if (column < nextColumn_) {
        throw WorkbookFault("the sheet's cells are out of order at " + CellReference(column, row_));
    }
    // Moved on even for empty cells, so the order is still checked after them, while a long run of
    // blanks at the end of a row is neither stored nor held against the column limit.
    nextColumn_ = column + repeat;
    if (cell.What == SheetCell::Kind::Empty) return;  // only a later cell needs the room
    if (column + repeat > kMostSheetColumns) {
        throw WorkbookFault("row " + std::to_string(row_) + " has cells past column " +
                            CellReference(kMostSheetColumns - 1, row_) +
                            ", the last a spreadsheet has");
    }
    // Columns skipped since the last filled cell become empty fields here.
    fields_.resize(static_cast<std::size_t>(column + repeat));
    for (std::int64_t i = 0; i < repeat; ++i) {
        const auto at = static_cast<std::size_t>(column + i);
        fields_[at] = FieldOf(at, cell);
        rowBytes_ += fields_[at].size();
        // Checked after each copy, so a large repeat stops early: 1 MiB of text repeated 16384
        // times is refused at its 65th copy.
        if (rowBytes_ > kMostRowBytes) {
            throw WorkbookFault("row " + std::to_string(row_) +
                                " holds more than 64 MiB of text, far more than any row of "
                                "answers (a damaged file?)");
        }
    }
    lastColumn_ = column + repeat - 1;
}

void SheetText::EndRow(std::int64_t repeat) {
    if (row_ + repeat - 1 > kMostSheetRows) {
        throw WorkbookFault("the sheet has rows past row " + std::to_string(kMostSheetRows) +
                            ", the last a spreadsheet has");
    }
    nextRow_ = row_ + repeat;
    // A row without filled cells only adds to the count, so empty rows at the end of the sheet are
    // never written.
    if (lastColumn_ < 0) {
        emptyRows_ += repeat;
        return;
    }
    if (row_ == 1) {
        for (const std::string& name : fields_) {
            const spreadsheet::ColumnUse use = spreadsheet::UseOfColumn(name);
            uses_.push_back(use == spreadsheet::ColumnUse::Carried  ? Use::Carried
                            : use == spreadsheet::ColumnUse::Answer ? Use::Answer
                                                                    : Use::Percentage);
        }
    }
    // A row with fewer cells than the header has the rest empty.
    if (fields_.size() < uses_.size()) fields_.resize(uses_.size());
    // A repeated row not yet taken comes first; past a limit it is no sheet
    // of answers but a bomb.
    if (repeatsLeft_ > 0) {
        if (static_cast<std::size_t>(repeatsLeft_) * repeated_.size() > kMostPartBytes) {
            throw WorkbookFault("the sheet repeats a row to more than " +
                                std::string(kMostPartText) + " of text (a damaged file?)");
        }
        for (; repeatsLeft_ > 0; --repeatsLeft_) pending_ += repeated_;
    }
    // The order is earlier repeats, then empty rows, then this row. Each empty row is written as a
    // record with one empty field, which keeps record numbers equal to sheet rows.
    for (; emptyRows_ > 0; --emptyRows_) pending_ += "\"\"\n";
    std::string record;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) record += ',';
        AppendQuoted(record, fields_[i]);
    }
    record += '\n';
    pending_ += record;
    // One copy is already in pending_, so a repeat of 3 leaves 2 for Take or the next filled row
    // to write.
    if (repeat > 1) {
        repeated_ = std::move(record);
        repeatsLeft_ = repeat - 1;
    }
}

// pending_ goes out whole and a repeated record is never split, so `out` can end up longer than
// `most`; the limit only decides whether another repeat is added. Empty rows still being counted
// do not make it return true.
bool SheetText::Take(std::string& out, std::size_t most) {
    if (pending_.empty() && repeatsLeft_ == 0) return false;
    out += pending_;
    pending_.clear();
    while (repeatsLeft_ > 0 && out.size() < most) {
        out += repeated_;
        --repeatsLeft_;
    }
    return true;
}

}  // namespace telvaro::eval::workbook
