#pragma once
// How reals become integers, for every layer: round to the nearest whole
// number, halves to the even one (2.5 gives 2, 3.5 gives 4).

#include <cstdint>
#include <optional>

namespace telvaro {

// The nearest whole number as a double, halves to even; NaN and infinities
// come back unchanged.
double RoundHalfEven(double value);

// RoundHalfEven, then the value as a signed 16-bit integer; nothing when the
// value is not finite or the rounded value does not fit.
std::optional<std::int16_t> RoundToInt16(double value);

// RoundHalfEven as a 64-bit integer; nothing when not finite or out of range.
std::optional<std::int64_t> RoundToInt64(double value);

}  // namespace telvaro
