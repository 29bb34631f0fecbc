#include "eval/write/ShortestDouble.h"

#include <cmath>
#include <cstdint>

namespace telvaro::eval::write {
namespace {

constexpr int kMostFractionDigits = 4;
constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
constexpr std::int64_t kWholePowersOfTen[] = {1, 10, 100, 1000, 10000};

char* WriteDigits(char* at, std::int64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + count;
}

int DigitCount(std::int64_t value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

}  // namespace

char* WriteShortestFraction(char* at, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 0.1 && magnitude < 100000.0)) return nullptr;
    if (magnitude == std::floor(magnitude)) return nullptr;
    // The nearest decimal with `places` digits after the point reads back as
    // the value exactly when dividing its digits by 10^places gives the
    // value: both are exact doubles (under 10^9 and 10^4), and a division is
    // correctly rounded, as reading the text is. No whole number reads back
    // as a value that is not whole, so the fewest places start at one. With
    // so few places no two decimals come near enough to both read back.
    // A value that some such decimal reads back as is, times 10^4, within a
    // few units of 10^-16 of a whole number, relatively; a value far from
    // that (most results of a division) is left to the library at once.
    const double scaled = magnitude * kPowersOfTen[kMostFractionDigits];
    if (std::fabs(scaled - std::nearbyint(scaled)) > scaled * 1e-12) return nullptr;
    for (int places = 1; places <= kMostFractionDigits; ++places) {
        const double digits = std::nearbyint(magnitude * kPowersOfTen[places]);
        if (digits / kPowersOfTen[places] != magnitude) continue;

        const auto whole = static_cast<std::int64_t>(digits);
        const std::int64_t integerPart = whole / kWholePowersOfTen[places];
        const std::int64_t fractionPart = whole % kWholePowersOfTen[places];
        if (value < 0) *at++ = '-';
        at = WriteDigits(at, integerPart, DigitCount(integerPart));
        *at++ = '.';
        return WriteDigits(at, fractionPart, places);
    }
    return nullptr;
}

}  // namespace telvaro::eval::write
