/*
 * Turns CSV records into checked university rows. The reader's constructor takes the first record
 * as the header and makes a list of column numbers from it. Each call to Next then takes one
 * record, has RowOf trim, parse and range-check its fields through that list, and registers the
 * lower-cased name to catch duplicates. Bad data is thrown as InputError with its line number, so
 * a row that is returned has passed the checks. The reader holds references to the CSV reader and
 * the name register, so both must outlive it.
 */
#include "makedb/UniversityTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "telvaro/text/AsciiText.h"

namespace telvaro::makedb {
namespace {

// Both bounds are inclusive: a rating of exactly 1 or 5 passes.
struct Range {
    double low;
    std::optional<double> high;  // none: no upper bound
    const char* what;
};

// The ranges where a figure has a meaning: the ratings are on the reputation
// scale of 1 to 5, the scores on the test's scale of 200 to 800, the
// acceptance rate is a fraction and money is never negative.
std::optional<Range> RangeOf(const std::string& column) {
    if (column == "reputationa" || column == "reputationr") return Range{1.0, 5.0, "a rating"};
    if (column == "Quantitative" || column == "Analytical") {
        return Range{200.0, 800.0, "a score on the test's scale"};
    }
    if (column == "Acceptance") return Range{0.0, 1.0, "an acceptance rate"};
    if (column == "expenditureperfaculty") {
        return Range{0.0, std::nullopt, "research money per faculty member"};
    }
    return std::nullopt;
}

// Fields lose the blanks around them; a field's own characters stay.
std::string Trim(const std::string& text) {
    return text::Trim(text, [](char c) { return c == ' ' || c == '\t'; });
}

using text::Lower;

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
    std::vector<int> columns;
    std::map<std::string, int> seen;
    for (const std::string& raw : header.fields) {
        const std::string name = Trim(raw);
        // -2 marks a name not matched yet; -1 is already taken by the university name.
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
        // The key is the folded name, so "Acceptance" and "ACCEPTANCE" count as the same column.
        if (!seen.emplace(Lower(name), column).second) {
            throw InputError(header.line,
                             "column " + Quoted(name) + " appears twice in the header");
        }
        // Header order is kept: a header that begins "Acceptance,University" gives 4, -1.
        columns.push_back(column);
    }
    if (seen.find(Lower(kNameColumn)) == seen.end()) {
        throw InputError(header.line, std::string("the header lacks the column ") + kNameColumn);
    }
    // With unknown and repeated names refused above, this leaves exactly one field for each
    // column, so RowOf can rely on a name being present.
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
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // from_chars takes a minus but no plus, so one plus is dropped by hand. Without this test
        // "+-5" would then be read as -5.
        if (digits.starts_with('+') || digits.starts_with('-')) return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    // The end must be the end of the text, or "3.5x" would pass as 3.5. from_chars also reads
    // "inf" and "nan", which the finite test refuses; a NaN would slip through the range
    // comparisons in RowOf.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Decodes each sequence to its code point, since the bit patterns of the bytes alone do not show
// overlong forms or surrogates. For example C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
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
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80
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
    // 200.0 appears as "200" in a message; 64 characters are ample for that.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

UniversityRow RowOf(const CsvRecord& record, const std::vector<int>& columns) {
    // The loop below indexes the record by header position, so the counts must agree first.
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
        if (const auto range = RangeOf(column); range) {
            const std::string figure = std::string(column) + " " + text;
            if (range->high && (*value < range->low || *value > *range->high)) {
                throw InputError(record.line, figure + " is outside " + FigureText(range->low) +
                                                  " to " + FigureText(*range->high) + " (" +
                                                  range->what + ")");
            }
            // Reached with a figure too low only when the range has no upper bound: -1 for
            // expenditureperfaculty "is below 0".
            if (*value < range->low) {
                throw InputError(record.line, figure + " is below " + FigureText(range->low) +
                                                  " (" + range->what + ")");
            }
        }
        row.numbers[index] = *value;
    }
    return row;
}

}  // namespace

std::optional<LineNumber> NamesInMemory::Add(const std::string& key, LineNumber line) {
    // emplace leaves an existing entry alone, so the line reported is that of the first
    // occurrence.
    const auto [first, inserted] = firstLineOf_.emplace(key, line);
    if (inserted) return std::nullopt;
    return first->second;
}

UniversityReader::UniversityReader(CsvReader& csv, NameRegister& names) : csv_(csv), names_(names) {
    const std::optional<CsvRecord> header = csv_.Next();
    if (!header) throw InputError(1, "the file is empty: it needs a header line");
    columns_ = ColumnsOfHeader(*header);
}

std::optional<UniversityRow> UniversityReader::Next() {
    const std::optional<CsvRecord> record = csv_.Next();
    if (!record) return std::nullopt;
    UniversityRow row = RowOf(*record, columns_);
    // The row is checked before its name is registered, and the message quotes the name as spelled
    // in the file, not the folded key.
    if (const auto first = names_.Add(Lower(row.University), row.line)) {
        throw InputError(row.line, "duplicate university " + Quoted(row.University) +
                                       " (first on line " + std::to_string(*first) + ")");
    }
    return row;
}

}  // namespace telvaro::makedb
