#include "telvaro/checks/NumberEntry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "telvaro/model/Arithmetic.h"

namespace telvaro::checks {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// What the shape test learns about a number on the way; enough to tell a
// value too large for a double from one too small.
struct NumberShape {
    bool negative = false;
    // Decimal exponent of the first non-zero digit (123.4 gives 2, 0.05
    // gives -2), saturated far beyond any double; absent when every digit is 0.
    std::optional<std::int64_t> leadingExponent;
    // The digits as one whole number and the power of ten that scales it
    // ("72.5" is 725 and -1), kept while the digits fit 19 places.
    std::uint64_t digits = 0;
    std::int64_t scale = 0;
    bool digitsFit = true;
};

constexpr std::int64_t kSaturation = 1'000'000'000;
// Below this, one more digit still fits 64 bits.
constexpr std::uint64_t kRoomForOneMoreDigit = 1'000'000'000'000'000'000;

// Whole numbers up to 2^53 and powers of ten up to 10^22 are exact doubles,
// so one multiplication or division of the two is the correctly rounded value
// of the text, as from_chars would read it, without reading it again.
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 53;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t kLargestExactPower = 22;

std::int64_t Saturate(std::int64_t value) {
    if (value > kSaturation) return kSaturation;
    if (value < -kSaturation) return -kSaturation;
    return value;
}

// Reads the trimmed text; nothing when it is not a number.
std::optional<NumberShape> ReadShape(std::string_view text) {
    NumberShape shape;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        shape.negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    std::int64_t integerDigits = 0;  // digits before the point, leading zeros dropped
    std::int64_t zerosAfterPoint = 0;
    bool nonZeroSeen = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
        } else if (IsDigit(c)) {
            anyDigit = true;
            if (c != '0') nonZeroSeen = true;
            if (nonZeroSeen) {
                if (shape.digits < kRoomForOneMoreDigit) {
                    shape.digits = shape.digits * 10 + static_cast<std::uint64_t>(c - '0');
                } else {
                    shape.digitsFit = false;
                }
            }
            if (seenPoint) ++shape.scale;
            if (!seenPoint) {
                if (nonZeroSeen) integerDigits = Saturate(integerDigits + 1);
            } else if (!nonZeroSeen) {
                zerosAfterPoint = Saturate(zerosAfterPoint + 1);
            }
        } else {
            break;
        }
    }
    if (!anyDigit) return std::nullopt;

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            exponent = Saturate(exponent * 10 + (text[i] - '0'));
        }
        if (negativeExponent) exponent = -exponent;
    }
    shape.scale = exponent - shape.scale;
    if (i != text.size()) return std::nullopt;

    if (nonZeroSeen) {
        const std::int64_t lead = integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1);
        shape.leadingExponent = lead + exponent;
    }
    return shape;
}

}  // namespace

bool IsNumberText(std::string_view text) {
    return ReadShape(TrimBlanks(text)).has_value();
}

std::optional<double> RealEntry(std::string_view text) {
    text = TrimBlanks(text);
    const std::optional<NumberShape> shape = ReadShape(text);
    if (!shape) return std::nullopt;

    if (!shape->leadingExponent) return shape->negative ? -0.0 : 0.0;
    if (shape->digitsFit && shape->digits <= kLargestExactWhole &&
        shape->scale >= -kLargestExactPower && shape->scale <= kLargestExactPower) {
        const auto whole = static_cast<double>(shape->digits);
        const double magnitude = shape->scale >= 0 ? whole * kExactPowersOfTen[shape->scale]
                                                   : whole / kExactPowersOfTen[-shape->scale];
        return shape->negative ? -magnitude : magnitude;
    }

    // from_chars reads "-" but not "+"; the shape test has vouched for the rest.
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Either beyond the largest double (refused) or below the smallest
        // (that is 0 for every purpose of the screens).
        const bool tooLarge = shape->leadingExponent.value_or(0) > 0;
        if (tooLarge) return std::nullopt;
        return shape->negative ? -0.0 : 0.0;
    }
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<Integer> IntegerEntry(std::string_view text) {
    const std::optional<double> value = RealEntry(text);
    if (!value) return std::nullopt;
    return RoundToInt16(*value);
}

}  // namespace telvaro::checks
