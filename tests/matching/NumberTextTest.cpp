// Integer text and number text, the two ways numbers become text in the
// query and on the results screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "telvaro/matching/Matching.h"

namespace telvaro {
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
