/*
 * Pins down how typed text becomes a number, in three stages that can fail separately.
 * IsNumberText judges the form alone, RealEntry also needs a value that a double can hold, and
 * IntegerEntry then rounds and needs the result to fit 16 bits. Tables of texts are run through
 * these functions, with SCOPED_TRACE naming the text that failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "telvaro/checks/NumberEntry.h"

using telvaro::model::Int16;

namespace telvaro::checks {
namespace {

struct RealCase {
    std::string text;
    double value;
};

TEST(ChecksNumberEntry, AcceptsTheNumberForms) {
    const RealCase cases[] = {
        {"5", 5.0},      {" 5 ", 5.0},   {"\t-5\t", -5.0}, {"+7", 7.0},       {"5.", 5.0},
        {".5", 0.5},     {"-.5", -0.5},  {"007", 7.0},     {"1e5", 100000.0}, {"2.5E-3", 0.0025},
        {"1e+2", 100.0}, {"82.5", 82.5}, {"-0", 0.0},      {"0.1", 0.1},      {"1E0", 1.0},
        {"5\n", 5.0},    {"\n5", 5.0},   {"5\r\n", 5.0},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_TRUE(IsNumberText(c.text));
        const std::optional<double> value = RealEntry(c.text);
        ASSERT_TRUE(value.has_value());
        // Compared exactly, so "0.1" must give the same double as the literal. The sign of zero
        // goes unnoticed here, since -0.0 equals 0.0.
        EXPECT_EQ(*value, c.value);
    }
}

TEST(ChecksNumberEntry, RefusesOtherForms) {
    // The last entry is given its length, as a plain literal would end at the NUL and leave an
    // acceptable "5".
    const std::string cases[] = {
        "",   " ",     "1,5", "0x10", "$5",    "inf", "nan",   "Infinity", ".",
        "+",  "-",     "1e",  "1e+",  "- 5",   "5 5", "1.2.3", "e5",       "abc",
        "5%", "1e5.5", "++5", "1.5e", "1_000", "5d2", "١",     "5\n5",     std::string("5\0", 2),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("text \"" + text + "\"");
        EXPECT_FALSE(IsNumberText(text));
        EXPECT_FALSE(RealEntry(text).has_value());
        EXPECT_FALSE(IntegerEntry(text).has_value());
    }
}

TEST(ChecksNumberEntry, ANumberTooLargeForADoubleHasNoValue) {
    const std::string cases[] = {"1e999", "-1e400", std::string(400, '9'),
                                 "1e99999999999999999999"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(IsNumberText(text));
        EXPECT_FALSE(RealEntry(text).has_value());
        EXPECT_FALSE(IntegerEntry(text).has_value());
    }
}

TEST(ChecksNumberEntry, ANumberTooSmallForADoubleIsZero) {
    EXPECT_EQ(RealEntry("1e-999"), 0.0);
    // Checked by its sign bit, because == cannot tell -0.0 from 0.0.
    EXPECT_TRUE(std::signbit(*RealEntry("-1e-999")));
    EXPECT_EQ(RealEntry("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(RealEntry("4.9e-324"), 4.9e-324);  // the smallest subnormal still reads
    EXPECT_EQ(IntegerEntry("1e-99999999999999999999"), 0);
}

struct IntegerCase {
    std::string text;
    std::optional<Int16> value;
};

// Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 goes to the
// even 32768 and does not. On the other side -32768.5 goes to the even -32768 and still fits.
TEST(ChecksNumberEntry, IntegerFieldsRoundHalfToEvenAndMustFit16Bits) {
    const IntegerCase cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"650.5", 650},
        {"651.5", 652},
        {"-2.5", -2},
        {"0.4", 0},
        {"0.6", 1},
        {"-0.4", 0},
        {"32767", 32767},
        {"32767.4", 32767},
        {"32767.5", std::nullopt},
        {"-32768", -32768},
        {"-32768.5", -32768},
        {"-32768.6", std::nullopt},
        {"-32769", std::nullopt},
        {"40000", std::nullopt},
        {"1e5", std::nullopt},
        {"7e2", 700},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(IntegerEntry(c.text), c.value);
    }
}

}  // namespace
}  // namespace telvaro::checks
