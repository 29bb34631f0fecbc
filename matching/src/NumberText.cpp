// Number text: how a double becomes text in the query and on the results
// screen (integer text is std::to_chars itself, in Matching.h).
// std::to_chars never looks at the locale, so the point is always ".".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "telvaro/matching/Matching.h"

namespace telvaro::matching {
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

// A finite, non-zero magnitude as whole * 2^binaryExponent, whole < 2^53.
struct BinaryParts {
    std::uint64_t whole;
    int binaryExponent;
};

BinaryParts PartsOf(double magnitude) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52) & 0x7FF;
    if (biased == 0) return {fraction, -1074};  // below the normal range
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The magnitude times 10^scale (0 to 18), rounded to a whole number, halves
// to even, computed exactly: 10^scale = 5^scale * 2^scale.
std::uint64_t ScaledAndRounded(BinaryParts parts, int scale) {
    const WideUnsigned product = WideUnsigned{parts.whole} * kPowersOfFive[scale];
    const int shift = parts.binaryExponent + scale;
    if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
    const int dropped = -shift;  // under 128 for every magnitude from 1e-4 on
    const WideUnsigned kept = product >> dropped;
    const WideUnsigned rest = product - (kept << dropped);
    const WideUnsigned half = WideUnsigned{1} << (dropped - 1);
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    return static_cast<std::uint64_t>(kept) + (up ? 1 : 0);
}

// Eight decimal digits of a value below 10^8, two at a time.
void WriteEightDigits(char* at, std::uint32_t value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = 6; i >= 0; i -= 2) {
        std::memcpy(at + i, kPairs + 2 * (value % 100), 2);
        value /= 100;
    }
}

// The plain form of a value whose 15-digit rounding has a decimal exponent
// from -4 to 14, exactly as to_chars would write it; the written end, or null
// when the value is outside that range. This is the common case and avoids
// to_chars' slower path for a given precision.
char* WritePlain(char* at, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
    const BinaryParts parts = PartsOf(magnitude);
    // A first guess of the decimal exponent from the binary one (1233 / 4096
    // is just under log10(2)); the rounded digits tell whether it was one off.
    const int guess = ((parts.binaryExponent + 52) * 1233) >> 12;
    int exponent = std::clamp(guess, kLowestPlainExponent, kHighestPlainExponent);
    std::uint64_t digits = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        digits = ScaledAndRounded(parts, kSignificantDigits - 1 - exponent);
        if (digits >= kSmallestSixteenDigits) {
            if (++exponent > kHighestPlainExponent) return nullptr;
        } else if (digits < kSmallestFifteenDigits) {
            if (--exponent < kLowestPlainExponent) return nullptr;
        } else {
            break;
        }
    }
    if (digits < kSmallestFifteenDigits || digits >= kSmallestSixteenDigits) return nullptr;

    // Fifteen digits: seven, then eight.
    constexpr std::uint64_t kEightDigits = 100'000'000;
    char text[16];
    WriteEightDigits(text, static_cast<std::uint32_t>(digits / kEightDigits));
    WriteEightDigits(text + 8, static_cast<std::uint32_t>(digits % kEightDigits));
    const char* first = text + 1;  // the leading 0 of the upper eight
    int length = kSignificantDigits;
    while (length > 1 && first[length - 1] == '0') --length;

    if (value < 0) *at++ = '-';
    if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        std::memcpy(at, first, static_cast<std::size_t>(wholeDigits));
        at += wholeDigits;
        if (length > wholeDigits) {
            *at++ = '.';
            std::memcpy(at, first + wholeDigits, static_cast<std::size_t>(length - wholeDigits));
            at += length - wholeDigits;
        }
    } else {
        *at++ = '0';
        *at++ = '.';
        for (int zeros = -exponent - 1; zeros > 0; --zeros) *at++ = '0';
        std::memcpy(at, first, static_cast<std::size_t>(length));
        at += length;
    }
    return at;
}

}  // namespace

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

}  // namespace telvaro::matching
