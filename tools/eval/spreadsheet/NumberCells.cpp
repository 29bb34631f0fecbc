#include "eval/spreadsheet/NumberCells.h"

#include <vector>

namespace telvaro::eval::spreadsheet {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

// The length of the space at `at` that may group digits or stand before a
// "%": U+0020, U+00A0 or U+202F; 0 for none.
std::size_t SpaceAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == ' ') return 1;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kNoBreakSpace)) return kNoBreakSpace.size();
    if (rest.starts_with(kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

std::size_t SpaceBefore(std::string_view text) {
    if (text.ends_with(' ') || text.ends_with('\t')) return 1;
    if (text.ends_with(kNoBreakSpace)) return kNoBreakSpace.size();
    if (text.ends_with(kNarrowNoBreakSpace)) return kNarrowNoBreakSpace.size();
    return 0;
}

std::string_view Trimmed(std::string_view text) {
    for (;;) {
        const std::size_t space = text.starts_with('\t') ? 1 : SpaceAt(text, 0);
        if (space == 0) break;
        text.remove_prefix(space);
    }
    while (const std::size_t space = SpaceBefore(text)) text.remove_suffix(space);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Form {
    NotNumber,
    Plain,      // digits, maybe a sign and an exponent
    Decimal,    // Mark is the decimal mark
    Grouped,    // Mark groups the thousands (a space: ' ')
    Ambiguous,  // one Mark with three digits after it: "1.200"
};

struct Shape {
    Form Kind = Form::NotNumber;
    char Mark = '\0';
    std::string Sign, Whole, Fraction, Exponent;
};

// Groups of thousands after the first: three digits each; the first one to
// three, and not a lone 0.
bool AreThousands(const std::vector<std::string>& groups, std::size_t count) {
    if (count < 2) return true;
    if (groups[0].empty() || groups[0].size() > 3) return false;
    for (std::size_t i = 1; i < count; ++i) {
        if (groups[i].size() != 3) return false;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& groups, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) digits += groups[i];
    return digits;
}

// A number's text after its sign, cut at its separators: the digit groups,
// the separators between them ('.', ',' or ' ' for any space) and the
// exponent ("e+5").
struct Pieces {
    std::vector<std::string> Groups = std::vector<std::string>(1);
    std::string Separators;
    std::string Exponent;
};

// False when the text cannot be a number of any form.
bool CutIntoPieces(std::string_view text, std::size_t at, Pieces& pieces) {
    std::vector<std::string>& groups = pieces.Groups;
    std::size_t digits = 0;
    while (at < text.size() && text[at] != 'e' && text[at] != 'E') {
        const char c = text[at];
        if (IsDigit(c)) {
            groups.back() += c;
            ++digits;
            ++at;
            continue;
        }
        std::size_t length = 1;
        char separator = c;
        if (c != '.' && c != ',') {
            length = SpaceAt(text, at);
            if (length == 0) return false;
            separator = ' ';
        }
        // Two separators in a row, or one after the sign, are no number.
        if (groups.back().empty() && !(separator != ' ' && groups.size() == 1)) return false;
        pieces.Separators += separator;
        groups.emplace_back();
        at += length;
    }
    if (digits == 0) return false;
    if (at < text.size()) {
        std::size_t e = at + 1;
        std::string exponent = "e";
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
        if (e == text.size()) return false;
        for (; e < text.size(); ++e) {
            if (!IsDigit(text[e])) return false;
            exponent += text[e];
        }
        pieces.Exponent = exponent;
    }
    return true;
}

// Only spaces, or one mark repeated: thousands throughout ("1 200",
// "1.200.000"), with no exponent.
Shape GroupedShape(Shape shape, const Pieces& pieces, char grouping) {
    const std::vector<std::string>& groups = pieces.Groups;
    for (const char separator : pieces.Separators) {
        if (separator != grouping) return shape;
    }
    if (!AreThousands(groups, groups.size()) || !shape.Exponent.empty() || groups.back().empty()) {
        return shape;
    }
    shape.Kind = Form::Grouped;
    shape.Mark = grouping;
    shape.Whole = Joined(groups, groups.size());
    return shape;
}

// The last separator is the decimal mark; it comes once, and every other
// one groups thousands with the same sign.
Shape DecimalShape(Shape shape, const Pieces& pieces) {
    const std::vector<std::string>& groups = pieces.Groups;
    const std::string& separators = pieces.Separators;
    const char last = separators.back();
    const std::size_t count = groups.size();
    if (last == ' ' || separators.find(last) != separators.size() - 1) return shape;
    const std::string grouping = separators.substr(0, separators.size() - 1);
    for (std::size_t i = 1; i < grouping.size(); ++i) {
        if (grouping[i] != grouping[0]) return shape;
    }
    if (!AreThousands(groups, count - 1)) return shape;
    shape.Mark = last;
    shape.Whole = Joined(groups, count - 1);
    shape.Fraction = groups.back();
    if (shape.Whole.empty() && shape.Fraction.empty()) return Shape{};
    shape.Kind = Form::Decimal;
    if (grouping.empty() && shape.Fraction.size() == 3 && !shape.Whole.empty() &&
        shape.Whole.size() <= 3 && shape.Whole != "0" && shape.Exponent.empty()) {
        shape.Kind = Form::Ambiguous;
    }
    return shape;
}

Shape ShapeOf(std::string_view text) {
    Shape shape;
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) shape.Sign = text[at++];
    Pieces pieces;
    if (!CutIntoPieces(text, at, pieces)) return shape;
    shape.Exponent = pieces.Exponent;
    const std::string& separators = pieces.Separators;
    if (separators.empty()) {
        shape.Kind = Form::Plain;
        shape.Whole = pieces.Groups[0];
        return shape;
    }
    const std::size_t points = separators.find('.') == std::string::npos ? 0 : 1;
    const std::size_t commas = separators.find(',') == std::string::npos ? 0 : 1;
    const char last = separators.back();
    if (points + commas == 0) return GroupedShape(std::move(shape), pieces, ' ');
    if (points + commas == 1 && separators.find(last) != separators.size() - 1) {
        return GroupedShape(std::move(shape), pieces, last);
    }
    return DecimalShape(std::move(shape), pieces);
}

char MarkChar(DecimalMark mark) {
    return mark == DecimalMark::Comma ? ',' : mark == DecimalMark::Point ? '.' : '\0';
}

std::string PlainText(const Shape& shape, bool decimal) {
    std::string text = shape.Sign + shape.Whole;
    if (decimal) text += "." + shape.Fraction;
    return text + shape.Exponent;
}

}  // namespace

const char* DecimalMarkName(DecimalMark mark) {
    return mark == DecimalMark::Comma ? "comma" : mark == DecimalMark::Point ? "point" : "";
}

void MarkEvidence::Add(std::string_view cell) {
    std::string_view text = Trimmed(cell);
    if (text.ends_with('%')) text = Trimmed(text.substr(0, text.size() - 1));
    const Shape shape = ShapeOf(text);
    char mark = '\0';
    if (shape.Kind == Form::Decimal) mark = shape.Mark;
    if (shape.Kind == Form::Grouped && shape.Mark != ' ') mark = shape.Mark == '.' ? ',' : '.';
    if (mark == '.') ++points_;
    if (mark == ',') ++commas_;
}

DecimalMark MarkEvidence::Mark() const {
    if (points_ > 0 && commas_ == 0) return DecimalMark::Point;
    if (commas_ > 0 && points_ == 0) return DecimalMark::Comma;
    return DecimalMark::Unknown;
}

NumberCell ReadNumberCell(std::string_view cell, DecimalMark mark, bool takesPercent) {
    std::string_view text = Trimmed(cell);
    if (takesPercent && text.ends_with('%')) text = Trimmed(text.substr(0, text.size() - 1));
    const Shape shape = ShapeOf(text);
    switch (shape.Kind) {
        case Form::NotNumber:
        case Form::Plain:
            return {std::string(text), {}};
        case Form::Decimal:
            return {PlainText(shape, true), {}};
        case Form::Grouped:
            // "1.200.000" in a sheet whose decimal mark is the point is no number.
            if (shape.Mark == MarkChar(mark)) return {std::string(text), {}};
            return {PlainText(shape, false), {}};
        case Form::Ambiguous:
            break;
    }
    if (mark == DecimalMark::Unknown) {
        return {{}, std::string(text) + ": write the number without a thousands separator"};
    }
    if (shape.Mark == MarkChar(mark)) return {PlainText(shape, true), {}};
    return {shape.Sign + shape.Whole + shape.Fraction, {}};
}

}  // namespace telvaro::eval::spreadsheet
