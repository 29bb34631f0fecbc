/*
 * Formats a double with std::to_chars, except for negative zero, which is returned as a fixed
 * text.
 */
#include "DoubleText.h"

#include <charconv>
#include <cmath>

namespace telvaro::eval {

std::string DoubleText(double value) {
    if (value == 0.0 && std::signbit(value)) return "-0.0";
    // Ample room: the longest results, such as -2.2250738585072014e-308, take 24 characters.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

}  // namespace telvaro::eval
