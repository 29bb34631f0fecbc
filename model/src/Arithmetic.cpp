#include "telvaro/model/Arithmetic.h"

#include <cmath>

namespace telvaro::model {

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double below = std::floor(value);
    // value - floor(value) is exact, so no rounding mode can tip a half.
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    // -0.4 rounds to -0, as a rounding instruction would give.
    return std::copysign(rounded, value);
}

std::optional<std::int16_t> RoundToInt16(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<std::int64_t> RoundToInt64(double value) {
    // 2^63 is a double; INT64_MAX is not, so the upper test is strict.
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= -kTwoToThe63 && rounded < kTwoToThe63)) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace telvaro::model
