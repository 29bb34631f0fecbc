// Integer text and number text: how numbers become text in the query and on
// the results screen. std::to_chars never looks at the locale, so the point
// is always ".".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "telvaro/matching/Matching.h"

namespace telvaro {
namespace {

constexpr int kSignificantDigits = 15;

__extension__ typedef unsigned __int128 WideUnsigned;

constexpr std::uint64_t kPowersOfFive[] = {
    1,          5,           25,           125,          625,          3125,      15625,
    78125,      390625,      1953125,      9765625,      48828125,     244140625, 1220703125,
    6103515625, 30517578125, 152587890625, 762939453125, 3814697265625};
constexpr std::uint64_t kSmallestFifteenDigits = 100'000'000'000'000;
constexpr std::uint64_t kSmallestSixteenDigits = 1'000'000'000'000'000;
// The plain form's range of decimal exponents.
constexpr int kLowestPlainExponent = -4;
constexpr int kHighestPlainExponent = 14;
constexpr double kLowerPowersOfTen[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                        1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};

// The magnitude times 10^scale (0 to 18), rounded to a whole number, halves
// to even, computed exactly: magnitude = whole * 2^binaryExponent, and
// 10^scale = 5^scale * 2^scale.
std::uint64_t ScaledAndRounded(double magnitude, int scale) {
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    binaryExponent -= 53;
    const WideUnsigned product = WideUnsigned{whole} * kPowersOfFive[scale];
    const int shift = binaryExponent + scale;
    if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
    const int dropped = -shift;  // under 128 for every magnitude from 1e-4 on
    const WideUnsigned kept = product >> dropped;
    const WideUnsigned rest = product - (kept << dropped);
    const WideUnsigned half = WideUnsigned{1} << (dropped - 1);
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    return static_cast<std::uint64_t>(kept) + (up ? 1 : 0);
}

// The plain form of a value whose 15-digit rounding has a decimal exponent
// from -4 to 14, exactly as to_chars would write it; the written end, or null
// when the value is outside that range. This is the common case and avoids
// to_chars' slower path for a given precision.
char* WritePlain(char* at, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= kLowerPowersOfTen[0] && magnitude < 1e15)) return nullptr;
    // A first guess of the exponent from the (rounded) powers of ten; the
    // rounded digits tell whether it was one off.
    int exponent = kHighestPlainExponent;
    while (exponent > kLowestPlainExponent &&
           magnitude < kLowerPowersOfTen[exponent - kLowestPlainExponent]) {
        --exponent;
    }
    std::uint64_t digits = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        digits = ScaledAndRounded(magnitude, kSignificantDigits - 1 - exponent);
        if (digits >= kSmallestSixteenDigits) {
            if (++exponent > kHighestPlainExponent) return nullptr;
        } else if (digits < kSmallestFifteenDigits) {
            if (--exponent < kLowestPlainExponent) return nullptr;
        } else {
            break;
        }
    }
    if (digits < kSmallestFifteenDigits || digits >= kSmallestSixteenDigits) return nullptr;

    char text[kSignificantDigits];
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int length = kSignificantDigits;
    while (length > 1 && text[length - 1] == '0') --length;

    if (value < 0) *at++ = '-';
    if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        std::memcpy(at, text, static_cast<std::size_t>(wholeDigits));
        at += wholeDigits;
        if (length > wholeDigits) {
            *at++ = '.';
            std::memcpy(at, text + wholeDigits, static_cast<std::size_t>(length - wholeDigits));
            at += length - wholeDigits;
        }
    } else {
        *at++ = '0';
        *at++ = '.';
        for (int zeros = -exponent - 1; zeros > 0; --zeros) *at++ = '0';
        std::memcpy(at, text, static_cast<std::size_t>(length));
        at += length;
    }
    return at;
}

}  // namespace

void AppendIntegerText(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string IntegerText(std::int64_t value) {
    std::string text;
    AppendIntegerText(text, value);
    return text;
}

void AppendNumberText(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0.0) {  // -0 as well
        out += '0';
        return;
    }
    char buffer[32];
    if (const char* end = WritePlain(buffer, value)) {
        out.append(buffer, static_cast<std::size_t>(end - buffer));
        return;
    }
    // The value correctly rounded to 15 significant digits, trailing zeros
    // dropped; plain from 1E-04 up to below 1E+15, else d.dddE+XX.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, kSignificantDigits);
    std::replace(buffer, result.ptr, 'e', 'E');
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string NumberText(double value) {
    std::string text;
    AppendNumberText(text, value);
    return text;
}

}  // namespace telvaro
