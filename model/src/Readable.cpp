// Figures rounded for reading.

#include "telvaro/model/Readable.h"

#include <charconv>
#include <cmath>

namespace telvaro::model {
namespace {

// `value` with `decimals` digits after the point at most, trailing zeros
// dropped.
std::string Fixed(double value, int decimals) {
    char buffer[400];  // the widest double in fixed form fits
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc()) return "?";
    std::string text(buffer, end);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string Readable(double value, Figure kind) {
    if (std::isnan(value)) return "none";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    switch (kind) {
        case Figure::Percent:
            return Fixed(std::round(value * 100), 0) + " %";
        case Figure::Whole:
            return Fixed(std::round(value), 0);
        case Figure::Score:
        case Figure::Average:
            break;
    }
    return Fixed(value, 1);
}

}  // namespace telvaro::model
