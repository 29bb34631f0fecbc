/*
 * Pins down the rounding and narrowing helpers at the places where they are easiest to get wrong:
 * exact halves, range edges, NaN, infinities and a changed rounding mode. The two rounding
 * conversions report a value that does not fit as an empty optional, while SaturateToInt16 clamps
 * it to the nearest bound. Callers therefore choose between noticing an overflow and absorbing it.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "telvaro/model/Arithmetic.h"

namespace telvaro::model {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
    double value;
    double rounded;
};

class ModelRoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ModelRoundHalfEven, RoundsToNearestWithHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelRoundHalfEven,
                         ::testing::Values(RoundCase{2.5, 2.0}, RoundCase{3.5, 4.0},
                                           RoundCase{0.5, 0.0}, RoundCase{1.5, 2.0},
                                           RoundCase{-2.5, -2.0}, RoundCase{-3.5, -4.0},
                                           RoundCase{2.4999999999999996, 2.0},
                                           RoundCase{2.5000000000000004, 3.0}, RoundCase{4.95, 5.0},
                                           RoundCase{3.245, 3.0}, RoundCase{-0.7, -1.0},
                                           // Beyond 2^52 every double is whole already.
                                           RoundCase{4503599627370497.0, 4503599627370497.0},
                                           RoundCase{kInf, kInf}, RoundCase{-kInf, -kInf}));

// The sign needs its own check because -0.0 == 0.0 holds, so the equality test in the table could
// not tell them apart.
TEST(ModelRoundHalfEvenSpecial, NanStaysNanAndSmallNegativesGiveNegativeZero) {
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.4)));
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5)));
}

// The rounding must not follow a rounding mode some other code left behind.
TEST(ModelRoundHalfEvenSpecial, IgnoresTheFloatingPointRoundingMode) {
    // The mode is floating-point environment state that outlives this test, so it is saved here
    // and put back after the loop.
    const int saved = std::fegetround();
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        // Volatile makes the values be read at run time; otherwise the compiler could fold the
        // calls under the default mode.
        volatile double half = 2.5, above = 2.6, negativeHalf = -3.5;
        // A function that follows the current mode, such as std::nearbyint, would give 3 here
        // under FE_UPWARD.
        EXPECT_EQ(RoundHalfEven(half), 2.0) << mode;
        EXPECT_EQ(RoundHalfEven(above), 3.0) << mode;
        EXPECT_EQ(RoundHalfEven(negativeHalf), -4.0) << mode;
    }
    std::fesetround(saved);
}

TEST(ModelRoundToInt16, KeepsTheRangeAndRefusesWhatDoesNotFit) {
    // The input exceeds INT16_MAX but rounds into range, so the range has to be judged after
    // rounding.
    EXPECT_EQ(RoundToInt16(32767.4), std::int16_t{32767});
    EXPECT_EQ(RoundToInt16(-32768.5), std::int16_t{-32768});  // halves to even stay inside
    EXPECT_EQ(RoundToInt16(4.5), std::int16_t{4});
    EXPECT_EQ(RoundToInt16(32767.5), std::nullopt);  // rounds to 32768
    EXPECT_EQ(RoundToInt16(-32769.0), std::nullopt);
    EXPECT_EQ(RoundToInt16(std::nan("")), std::nullopt);
    EXPECT_EQ(RoundToInt16(kInf), std::nullopt);
}

TEST(ModelRoundToInt64, KeepsTheRangeAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(RoundToInt64(-9223372036854775808.0), INT64_MIN);
    // This is 2^63 - 1024, the largest double below 2^63. INT64_MAX itself has no exact double and
    // converts to 2^63, so an upper check written as "not above INT64_MAX" would let 2^63 through.
    EXPECT_EQ(RoundToInt64(9223372036854774784.0), std::int64_t{9223372036854774784});
    EXPECT_EQ(RoundToInt64(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(RoundToInt64(-kInf), std::nullopt);
    EXPECT_EQ(RoundToInt64(std::nan("")), std::nullopt);
    EXPECT_EQ(RoundToInt64(-2.5), std::int64_t{-2});
}

TEST(ModelSaturateToInt16, HoldsAtTheBounds) {
    EXPECT_EQ(SaturateToInt16(40000), INT16_MAX);
    EXPECT_EQ(SaturateToInt16(-40000), INT16_MIN);
    EXPECT_EQ(SaturateToInt16(-123), std::int16_t{-123});
}

}  // namespace
}  // namespace telvaro::model
