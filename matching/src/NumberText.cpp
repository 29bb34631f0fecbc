// Integer text and number text: how numbers become text in the query and on
// the results screen. std::to_chars never looks at the locale, so the point
// is always ".".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "telvaro/matching/Matching.h"

namespace telvaro {
namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

std::string IntegerText(std::int64_t value) {
    return std::to_string(value);
}

std::string NumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0.0) return "0";  // -0 as well

    // The value correctly rounded to 15 significant digits, trailing zeros
    // dropped; plain from 1E-04 up to below 1E+15, else d.dddE+XX.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, kSignificantDigits);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

}  // namespace telvaro
