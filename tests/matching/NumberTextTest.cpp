// Integer text and number text, the two ways numbers become text in the
// query and on the results screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "telvaro/matching/Matching.h"

namespace telvaro {

using matching::IntegerText;
using matching::NumberText;
namespace {

struct NumberCase {
    double value;
    const char* text;
};

class MatchingNumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(MatchingNumberText, WritesFifteenSignificantDigits) {
    EXPECT_EQ(NumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    MatchingCases, MatchingNumberText,
    ::testing::Values(
        // The 17-digit double 0.43499999999999994 reads 0.435.
        NumberCase{0.29 * 1.5, "0.435"}, NumberCase{0.29 / 1.12, "0.258928571428571"},
        NumberCase{0.29, "0.29"}, NumberCase{3, "3"}, NumberCase{0, "0"}, NumberCase{-0.0, "0"},
        // 28.999999999999996 as a double.
        NumberCase{0.29 * 100, "29"}, NumberCase{62.307692307692314, "62.3076923076923"},
        NumberCase{0.1 + 0.2, "0.3"}, NumberCase{100, "100"}, NumberCase{2.5, "2.5"},
        // The plain form reaches down to exponent -4 and up to 14.
        NumberCase{0.0001, "0.0001"}, NumberCase{0.00001, "1E-05"}, NumberCase{0.000015, "1.5E-05"},
        NumberCase{123456789012345.0, "123456789012345"}, NumberCase{1e15, "1E+15"},
        NumberCase{1234567890123456.0, "1.23456789012346E+15"},
        // Rounding to 15 digits can carry into the next exponent.
        NumberCase{999999999999999.9, "1E+15"}, NumberCase{0.9999999999999999, "1"},
        NumberCase{1e100, "1E+100"},
        NumberCase{std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        NumberCase{std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        NumberCase{-0.03, "-0.03"}, NumberCase{-0.26, "-0.26"}, NumberCase{-3, "-3"},
        NumberCase{-0.00001, "-1E-05"}, NumberCase{-1e15, "-1E+15"},
        // Cannot come out of the evaluation, but must not break anything.
        NumberCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
        NumberCase{std::numeric_limits<double>::infinity(), "Infinity"},
        NumberCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

// The general 15-digit form, as the standard library writes it.
std::string LibraryText(double value) {
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

// The plain form is worked out digit by digit; it must agree with the library
// on every value, most of all where rounding is close: exact halves at the
// 16th digit (binary fractions such as 1 + 2^-15), the neighbours of powers
// of ten, and values of every magnitude around the plain range's ends.
TEST(MatchingNumberText, AgreesWithTheLibrarysFifteenDigitForm) {
    std::vector<double> values;
    for (int bits = 1; bits <= 60; ++bits) {
        for (std::int64_t odd = 1; odd < 4000; odd += 2) {
            values.push_back(std::ldexp(static_cast<double>(odd), -bits));
            values.push_back(1.0 + std::ldexp(static_cast<double>(odd), -bits));
            values.push_back(99999.0 + std::ldexp(static_cast<double>(odd), -bits));
        }
    }
    for (int exponent = -8; exponent <= 17; ++exponent) {
        const double power = std::pow(10.0, exponent);
        double below = power, above = power;
        for (int step = 0; step < 50; ++step) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
        // Just under a carry into the next power: 0.9999999999999995 and the like.
        values.push_back(power * (1 - 5e-16));
        values.push_back(power * (1 - 4.9e-16));
        values.push_back(power * (1 - 5.1e-16));
    }
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> exponents(-7.0, 17.0);
    for (int i = 0; i < 200000; ++i) values.push_back(std::pow(10.0, exponents(random)));
    for (int i = 0; i < 20000; ++i) values.push_back(static_cast<double>(random() % 100000) / 1000);

    int disagreements = 0;
    for (const double value : values) {
        for (const double signedValue : {value, -value}) {
            if (NumberText(signedValue) != LibraryText(signedValue) && ++disagreements <= 10) {
                ADD_FAILURE() << "value " << std::hexfloat << signedValue << ": "
                              << NumberText(signedValue) << " against " << LibraryText(signedValue);
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(MatchingIntegerText, WritesDigitsWithMinusOnlyForNegatives) {
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(816), "816");
    EXPECT_EQ(IntegerText(-14), "-14");
    EXPECT_EQ(IntegerText(-32768), "-32768");
    EXPECT_EQ(IntegerText(75364), "75364");
    EXPECT_EQ(IntegerText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace telvaro
