#pragma once
// How reals become integers, for every layer: round to the nearest whole
// number, halves to the even one (2.5 gives 2, 3.5 gives 4). The rounding is
// done by hand (floor and an exact remainder), so it gives the same result
// whatever rounding mode the floating-point unit was left in.

#include <cstdint>
#include <optional>

namespace telvaro::model {

// Sums of 16-bit record integers are formed in this type: even four extreme
// 16-bit values cannot overflow it.
using WideInteger = std::int32_t;

// The nearest whole number as a double, halves to even; NaN and infinities
// come back unchanged.
double RoundHalfEven(double value);

// RoundHalfEven, then the value as a signed 16-bit integer; nothing when the
// value is not finite or the rounded value does not fit.
std::optional<std::int16_t> RoundToInt16(double value);

// RoundHalfEven as a 64-bit integer; nothing when not finite or out of range.
std::optional<std::int64_t> RoundToInt64(double value);

// A wide sum back into 16 bits, held at the nearer bound when it does not
// fit: a score fed by an entry far outside its range tops out instead of
// wrapping round to the other sign.
constexpr std::int16_t SaturateToInt16(WideInteger value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(value);
}

}  // namespace telvaro::model
