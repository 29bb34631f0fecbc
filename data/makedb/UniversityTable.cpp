/*
 * Turns raw CSV records into checked rows for the database, stopping with an InputError at the
 * first fault. The header is resolved once into a list that maps each field position to a table
 * column, and every later record is read through that list, so the CSV may order its columns
 * freely. Text is trimmed before it is judged, numbers are parsed without regard to the locale and
 * held against the range of their column, and names must be valid UTF-8 and unique. Rows come out
 * in the order of the file.
 */
#include "UniversityTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "telvaro/data/AsciiText.h"

namespace telvaro::makedb {
namespace {

// Both bounds are allowed values; `what` is the phrase that ends the error message.
struct Range {
    double low;
    double high;
    const char* what;
};

// The ratings are on the reputation scale of 1 to 5 and the acceptance rate
// is a fraction; the other figures are taken as they come.
std::optional<Range> RangeOf(const std::string& column) {
    // Compares case-sensitively, which works because RowOf passes the spelling from kNumberColumns
    // and not the one in the CSV header.
    if (column == "reputationa" || column == "reputationr") return Range{1.0, 5.0, "a rating"};
    if (column == "Acceptance") return Range{0.0, 1.0, "an acceptance rate"};
    return std::nullopt;
}

// Fields lose the blanks around them; a field's own characters stay.
std::string Trim(const std::string& text) {
    return data::text::Trim(text, [](char c) { return c == ' ' || c == '\t'; });
}

using data::text::Lower;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string KnownColumns() {
    std::string list = kNameColumn;
    for (const char* column : kNumberColumns) list += std::string(", ") + column;
    return list;
}

// The column of each field of a record: -1 for the name, else an index into
// kNumberColumns.
std::vector<int> ColumnsOfHeader(const CsvRecord& header) {
    // A header starting "Acceptance, university" gives 4, then -1. Unknown, repeated and missing
    // columns are all refused, so a returned list holds each table column exactly once.
    std::vector<int> columns;
    std::map<std::string, int> seen;
    for (const std::string& raw : header.fields) {
        const std::string name = Trim(raw);
        // -2 marks a name that has matched nothing yet; it never gets into the returned list.
        int column = -2;
        if (Lower(name) == Lower(kNameColumn)) column = -1;
        for (std::size_t i = 0; i < kNumberColumns.size(); ++i) {
            if (Lower(name) == Lower(kNumberColumns[i])) column = static_cast<int>(i);
        }
        if (column == -2) {
            throw InputError(header.line, "unknown column " + Quoted(name) +
                                              " in the header (the columns are " + KnownColumns() +
                                              ")");
        }
        // Keyed by the lowered name, so "Acceptance" and "ACCEPTANCE" count as the same column.
        if (!seen.emplace(Lower(name), column).second) {
            throw InputError(header.line,
                             "column " + Quoted(name) + " appears twice in the header");
        }
        columns.push_back(column);
    }
    if (seen.find(Lower(kNameColumn)) == seen.end()) {
        throw InputError(header.line, std::string("the header lacks the column ") + kNameColumn);
    }
    for (const char* column : kNumberColumns) {
        if (seen.find(Lower(column)) == seen.end()) {
            throw InputError(header.line, std::string("the header lacks the column ") + column);
        }
    }
    return columns;
}

// A decimal number in the C locale: sign, digits, one point, exponent.
std::optional<double> ParseNumber(const std::string& text) {
    std::string_view digits = text;
    // std::from_chars accepts a leading minus but no plus, so one plus is dropped here. The second
    // test keeps "+-5" from being read as -5.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('+') || digits.starts_with('-')) return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    // The end check refuses trailing text such as "12abc" or the comma in "3,5". from_chars also
    // understands "inf" and "nan", which isfinite turns away, and "1e999" fails as out of range.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Decodes each sequence to its code point rather than only checking bit patterns, because overlong
// forms and surrogates have well-formed bytes. Plain ASCII takes the short path, and an empty text
// is valid.
bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07;
        } else {
            // Either a continuation byte (0x80 to 0xBF) with no lead before it, or 0xF8 and above,
            // which start no sequence.
            return false;
        }
        // Checked before the inner loop, which would otherwise read past the end when a sequence
        // is cut short.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) |
            // 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the least code point that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string FigureText(double value) {
    char buffer[64];
    // Without a precision to_chars writes the shortest text that reads back as the same value, so
    // 5.0 appears as "5" in messages; 64 bytes are ample for that.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

UniversityRow RowOf(const CsvRecord& record, const std::vector<int>& columns) {
    // The loop below indexes the fields by header position, so both lists must be equally long.
    if (record.fields.size() != columns.size()) {
        throw InputError(record.line, "expected " + std::to_string(columns.size()) +
                                          " fields as in the header, found " +
                                          std::to_string(record.fields.size()));
    }
    UniversityRow row;
    row.line = record.line;
    for (std::size_t field = 0; field < columns.size(); ++field) {
        const std::string text = Trim(record.fields[field]);
        if (columns[field] == -1) {
            if (text.empty()) throw InputError(record.line, "the university name is empty");
            if (!IsValidUtf8(text)) {
                throw InputError(record.line,
                                 "the university name is not UTF-8 text (save the file as UTF-8)");
            }
            row.University = text;
            continue;
        }
        const auto index = static_cast<std::size_t>(columns[field]);
        const char* column = kNumberColumns[index];
        if (text.empty()) continue;  // no figure: null
        const std::optional<double> value = ParseNumber(text);
        if (!value) {
            throw InputError(record.line,
                             std::string(column) + " is not a number: " + Quoted(text));
        }
        if (const auto range = RangeOf(column);
            range && (*value < range->low || *value > range->high)) {
            // An acceptance of 45 gives "Acceptance 45 is outside 0 to 1 (an acceptance rate)";
            // the figure is quoted as the file wrote it.
            throw InputError(record.line, std::string(column) + " " + text + " is outside " +
                                              FigureText(range->low) + " to " +
                                              FigureText(range->high) + " (" + range->what + ")");
        }
        row.numbers[index] = *value;
    }
    return row;
}

}  // namespace

std::vector<UniversityRow> UniversityRows(const std::vector<CsvRecord>& records) {
    if (records.empty()) throw InputError(1, "the file is empty: it needs a header line");
    const std::vector<int> columns = ColumnsOfHeader(records.front());
    std::vector<UniversityRow> rows;
    std::map<std::string, int> firstLineOf;  // by name without regard to case
    for (std::size_t i = 1; i < records.size(); ++i) {
        UniversityRow row = RowOf(records[i], columns);
        // emplace leaves an existing entry alone, so `first` points at the earlier row and the
        // message can name its line.
        const auto [first, inserted] = firstLineOf.emplace(Lower(row.University), row.line);
        if (!inserted) {
            throw InputError(row.line, "duplicate university " + Quoted(row.University) +
                                           " (first on line " + std::to_string(first->second) +
                                           ")");
        }
        // The row is moved from here, so its name and line have to be used before this point.
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace telvaro::makedb
