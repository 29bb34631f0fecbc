#include "telvaro/checks/NumberEntry.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "telvaro/model/Arithmetic.h"

using telvaro::model::Int16;
using telvaro::model::RoundToInt16;

namespace telvaro::checks {
namespace {

// A line break pasted with a number looks like a blank and counts as one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The parts of a number's text, as the shape test finds them.
struct NumberShape {
    bool negative = false;
    std::string_view wholeDigits;     // before the point
    std::string_view fractionDigits;  // after it
    std::int64_t exponent = 0;        // saturated far beyond any double
};

constexpr std::int64_t kSaturation = 1'000'000'000;

std::int64_t Saturate(std::int64_t value) {
    if (value > kSaturation) return kSaturation;
    if (value < -kSaturation) return -kSaturation;
    return value;
}

std::size_t DigitsFrom(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// Reads the trimmed text; false when it is not a number.
bool ReadShape(std::string_view text, NumberShape& shape) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        shape.negative = text[i] == '-';
        ++i;
    }
    const std::size_t wholeEnd = DigitsFrom(text, i);
    shape.wholeDigits = text.substr(i, wholeEnd - i);
    i = wholeEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionEnd = DigitsFrom(text, i + 1);
        shape.fractionDigits = text.substr(i + 1, fractionEnd - i - 1);
        i = fractionEnd;
    }
    if (shape.wholeDigits.empty() && shape.fractionDigits.empty()) return false;

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) return false;
        std::int64_t exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent = Saturate(exponent * 10 + (text[i] - '0'));
        }
        shape.exponent = negativeExponent ? -exponent : exponent;
    }
    return i == text.size();
}

// Decimal exponent of the first non-zero digit (123.4 gives 2, 0.05 gives
// -2); nothing when every digit is 0. Enough to tell a value too large for a
// double from one too small.
std::optional<std::int64_t> LeadingExponent(const NumberShape& shape) {
    const std::size_t wholeLead = shape.wholeDigits.find_first_not_of('0');
    if (wholeLead != std::string_view::npos) {
        const auto digits = static_cast<std::int64_t>(shape.wholeDigits.size() - wholeLead);
        return Saturate(digits) - 1 + shape.exponent;
    }
    const std::size_t fractionLead = shape.fractionDigits.find_first_not_of('0');
    if (fractionLead == std::string_view::npos) return std::nullopt;
    return -(Saturate(static_cast<std::int64_t>(fractionLead)) + 1) + shape.exponent;
}

// Whole numbers up to 2^53 and powers of ten up to 10^22 are exact doubles,
// so one multiplication or division of the two is the correctly rounded value
// of the text, as from_chars would read it. Most entries are such short
// numbers; nothing for the others.
constexpr std::size_t kDigitsThatFit = 19;  // in 64 bits, whatever they are
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kLargestExactPower = 22;

std::optional<double> ShortNumberValue(const NumberShape& shape) {
    if (shape.wholeDigits.size() + shape.fractionDigits.size() > kDigitsThatFit) {
        return std::nullopt;
    }
    std::uint64_t digits = 0;
    for (const char c : shape.wholeDigits) digits = digits * 10 + static_cast<unsigned>(c - '0');
    for (const char c : shape.fractionDigits) digits = digits * 10 + static_cast<unsigned>(c - '0');
    if (digits == 0) return shape.negative ? -0.0 : 0.0;
    const std::int64_t scale =
        shape.exponent - static_cast<std::int64_t>(shape.fractionDigits.size());
    if (digits > kLargestExactWhole || scale < -kLargestExactPower || scale > kLargestExactPower) {
        return std::nullopt;
    }
    const auto whole = static_cast<double>(digits);
    const double magnitude =
        scale >= 0 ? whole * kExactPowersOfTen[scale] : whole / kExactPowersOfTen[-scale];
    return shape.negative ? -magnitude : magnitude;
}

std::optional<double> RealValue(std::string_view text, const NumberShape& shape) {
    if (const std::optional<double> value = ShortNumberValue(shape)) return value;

    // from_chars reads "-" but not "+"; the shape test has vouched for the rest.
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Either beyond the largest double (refused) or below the smallest
        // (that is 0 for every purpose of the screens).
        const bool tooLarge = LeadingExponent(shape).value_or(0) > 0;
        if (tooLarge) return std::nullopt;
        return shape.negative ? -0.0 : 0.0;
    }
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool IsNumberText(std::string_view text) {
    NumberShape shape;
    return ReadShape(TrimBlanks(text), shape);
}

std::optional<double> RealEntry(std::string_view text) {
    text = TrimBlanks(text);
    NumberShape shape;
    if (!ReadShape(text, shape)) return std::nullopt;
    return RealValue(text, shape);
}

std::optional<Int16> IntegerEntry(std::string_view text) {
    text = TrimBlanks(text);
    NumberShape shape;
    if (!ReadShape(text, shape)) return std::nullopt;
    // Plain digits, the usual entry: the value is its own rounding.
    constexpr std::size_t kPlainDigits = 5;
    if (shape.exponent == 0 && shape.fractionDigits.empty() &&
        shape.wholeDigits.size() <= kPlainDigits) {
        std::int32_t value = 0;
        for (const char c : shape.wholeDigits) value = value * 10 + (c - '0');
        if (shape.negative) value = -value;
        if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
        return static_cast<Int16>(value);
    }
    const std::optional<double> value = RealValue(text, shape);
    if (!value) return std::nullopt;
    return RoundToInt16(*value);
}

}  // namespace telvaro::checks
