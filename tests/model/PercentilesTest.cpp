/*
 * Checks the estimate of GRE percentiles from section scores. Each section has its own column of
 * percentiles over shared score bands, and the tables probe worked examples, both edges of the
 * bands and scores beyond the ends. The last test goes through the whole evaluation and shows that
 * the estimate lands in the profile itself.
 */
#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

struct PercentileCase {
    Int16 verbalScore, quantitativeScore, analyticalScore;
    Int16 verbal, quantitative, analytical;  // the expected percentiles
};

void PrintTo(const PercentileCase& c, std::ostream* out) {
    *out << c.verbalScore << "/" << c.quantitativeScore << "/" << c.analyticalScore;
}

using ModelPercentiles = ModelTableTest<PercentileCase>;

// The three scores are set separately, so a section that read another's score or column would
// show: 611 gives 88 as verbal, 80 as quantitative and 82 as analytical.
TEST_P(ModelPercentiles, EachSectionLooksUpItsOwnScore) {
    const PercentileCase& c = GetParam();
    profile.VerbalScore = c.verbalScore;
    profile.QuantitativeScore = c.quantitativeScore;
    profile.AnalyticalScore = c.analyticalScore;
    const GrePercentiles estimate = EstimatePercentiles(profile);
    EXPECT_EQ(estimate.Verbal, c.verbal);
    EXPECT_EQ(estimate.Quantitative, c.quantitative);
    EXPECT_EQ(estimate.Analytical, c.analytical);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ModelPercentiles,
                         ::testing::Values(PercentileCase{520, 640, 590, 73, 80, 79},
                                           PercentileCase{700, 736, 721, 97, 98, 94},
                                           PercentileCase{610, 611, 660, 85, 80, 82}));

// The same score in all three sections, at each band bound.
INSTANTIATE_TEST_SUITE_P(
    BandBounds, ModelPercentiles,
    ::testing::Values(
        PercentileCase{549, 549, 549, 73, 70, 70},
        PercentileCase{550, 550, 550, 73, 70, 70},  // between two bands: the lower one
        PercentileCase{551, 551, 551, 80, 73, 73}, PercentileCase{580, 580, 580, 80, 73, 73},
        PercentileCase{581, 581, 581, 85, 77, 79}, PercentileCase{610, 610, 610, 85, 77, 79},
        PercentileCase{611, 611, 611, 88, 80, 82}, PercentileCase{660, 660, 660, 88, 80, 82},
        PercentileCase{661, 661, 661, 92, 83, 85}, PercentileCase{699, 699, 699, 92, 83, 85},
        PercentileCase{700, 700, 700, 97, 87, 88}, PercentileCase{720, 720, 720, 97, 87, 88},
        PercentileCase{721, 721, 721, 97, 93, 94}, PercentileCase{735, 735, 735, 97, 93, 94},
        PercentileCase{736, 736, 736, 97, 98, 98}));

// Scores outside the bands are neither refused nor clamped to an error value: anything below takes
// the lowest band and anything above takes the highest, right up to the ends of Int16.
INSTANTIATE_TEST_SUITE_P(
    NoLimits, ModelPercentiles,
    ::testing::Values(PercentileCase{0, 0, 0, 73, 70, 70}, PercentileCase{-5, -5, -5, 73, 70, 70},
                      PercentileCase{INT16_MIN, INT16_MIN, INT16_MIN, 73, 70, 70},
                      PercentileCase{801, 801, 801, 97, 98, 98},
                      PercentileCase{INT16_MAX, INT16_MAX, INT16_MAX, 97, 98, 98}));

using ModelPercentileEstimate = ModelTest;

TEST_F(ModelPercentileEstimate, OverwritesTypedValues) {
    // 600 lies in the band of 581 to 610 (verbal 85), 700 in 700 to 720 (quantitative 87) and 730
    // in 721 to 735 (analytical 94). The typed 1, 2 and 3 match no band, so a value left in place
    // fails.
    profile.VerbalScore = 600;
    profile.QuantitativeScore = 700;
    profile.AnalyticalScore = 730;
    profile.VerbalPercentile = 1;
    profile.QuantitativePercentile = 2;
    profile.AnalyticalPercentile = 3;
    EvaluateApplicant(records);  // without the GRE: the estimate replaces them
    EXPECT_EQ(profile.VerbalPercentile, 85);
    EXPECT_EQ(profile.QuantitativePercentile, 87);
    EXPECT_EQ(profile.AnalyticalPercentile, 94);
}

}  // namespace
}  // namespace telvaro::model::test
