// Integer text and number text: how numbers become text in the query and on
// the results screen. std::to_chars never looks at the locale, so the point
// is always ".".

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "telvaro/matching/Matching.h"

namespace telvaro {
namespace {

constexpr int kSignificantDigits = 15;
// Decimal exponents written plainly; outside them the scientific form.
constexpr int kLowestPlainExponent = -4;
constexpr int kHighestPlainExponent = 14;
constexpr int kExponentDigits = 2;  // at least

// "d.ddd" from the significant digits (trailing zeros already dropped).
std::string Mantissa(std::string_view digits) {
    std::string text(digits.substr(0, 1));
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    return text;
}

// The significant digits placed around the point for a plain exponent.
std::string PlainText(std::string_view digits, int exponent) {
    std::string text;
    if (exponent < 0) {
        text = "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
        std::string padded(digits);
        if (padded.size() < integerDigits) padded.append(integerDigits - padded.size(), '0');
        text = padded.substr(0, integerDigits);
        if (padded.size() > integerDigits) {
            text += '.';
            text.append(padded, integerDigits);
        }
    }
    return text;
}

std::string ScientificText(std::string_view digits, int exponent) {
    std::string text = Mantissa(digits);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < kExponentDigits)
        exponentDigits.insert(0, kExponentDigits - exponentDigits.size(), '0');
    return text + exponentDigits;
}

}  // namespace

std::string IntegerText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0) return "0";  // -0 as well

    // "d.dddddddddddddde+XX": the value correctly rounded to 15 significant
    // digits, with the exponent of the rounded value (9.999...95 becomes 1e+01).
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);

    std::string digits;
    digits += scientific[0];
    digits += scientific.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const bool plain = exponent >= kLowestPlainExponent && exponent <= kHighestPlainExponent;
    const std::string magnitude =
        plain ? PlainText(digits, exponent) : ScientificText(digits, exponent);
    return value < 0 ? "-" + magnitude : magnitude;
}

}  // namespace telvaro
