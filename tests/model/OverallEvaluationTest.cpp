/*
 * Checks how four component scores become a full result, and the evaluation that wraps this step.
 * The expected figures build up in stages: the scaled component sum picks a row of acceptance
 * level and adjustments, then corrections tied to single components change that row. The
 * reputation level comes separately, from grade plus personal score and two section scores. Three
 * whole examples come first, then tables that vary one stage while holding the others still.
 */
#include <utility>

#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

// A component sum of 130 stands for an overall score of 100. The tests compare exactly, and
// multiplying by this rounded quotient can differ in the last bit from sum * 100 / 130.
constexpr double kScaleFactor = 100.0 / 130.0;

using ModelOverallExamples = ModelTest;

// The components add up to 81, which scales to 62.31, in the band of 61 to 82. Personal 20 counts
// as good and turns the row of 0.29, 9 and 9 into 0.30, 12 and 11; achievement 22 counts as strong
// and takes off 0.06.
TEST_F(ModelOverallExamples, A) {
    profile.AnalyticalScore = 700;
    profile.QuantitativeScore = 760;
    result = CombineComponentScores(profile, 20, 28, 22, 11);
    EXPECT_EQ(result.OverallScore, 62.307692307692314);
    // Written as the steps that lead to it, because EXPECT_EQ compares doubles exactly and a
    // folded 0.24 may be a different double.
    EXPECT_EQ(result.AcceptanceLevel, 0.30 - 0.06);
    EXPECT_EQ(result.AnalyticalAdjustment, 12);
    EXPECT_EQ(result.QuantitativeAdjustment, 11);
    // Grade 11 plus personal 20 is 31, and 31 / 8 + 0.7 is 4.575. The section scores total 1460,
    // below 1510, so 1.33 comes off and 3.245 rounds to 3.
    EXPECT_EQ(result.ReputationLevel, 3);
    EXPECT_EQ(result.ExpenditureThreshold, 100);
    EXPECT_EQ(result.PersonalScore, 20);
    EXPECT_EQ(result.AcademicScore, 28);
    EXPECT_EQ(result.AchievementScore, 22);
    EXPECT_EQ(result.GradeScore, 11);
}

// Achievement 38 is outstanding, so 0.12, 23 and 23 replace the band's row. Academic 36 then earns
// two corrections, +4 and +5 for high, +5 and +6 for top, giving 32 and 34; expenditure goes 100 +
// 28 + 70 = 198. The acceptance level ends near -0.03: it is not held at zero.
TEST_F(ModelOverallExamples, B) {
    profile.AnalyticalScore = 780;
    profile.QuantitativeScore = 790;
    result = CombineComponentScores(profile, 24, 36, 38, 15);
    EXPECT_EQ(result.OverallScore, 86.92307692307693);
    EXPECT_EQ(result.AcceptanceLevel, 0.12 - 0.09 - 0.06);
    EXPECT_EQ(result.AnalyticalAdjustment, 32);
    EXPECT_EQ(result.QuantitativeAdjustment, 34);
    EXPECT_EQ(result.ReputationLevel, 4);
    EXPECT_EQ(result.ExpenditureThreshold, 198);
}

TEST_F(ModelOverallExamples, C) {
    profile.AnalyticalScore = 520;
    profile.QuantitativeScore = 610;
    result = CombineComponentScores(profile, 9, 18, 12, 5);
    EXPECT_EQ(result.OverallScore, 33.84615384615385);
    EXPECT_EQ(result.AcceptanceLevel, 0.39 + 0.07);
    EXPECT_EQ(result.AnalyticalAdjustment, -19);
    EXPECT_EQ(result.QuantitativeAdjustment, -8);
    // 14 / 8 + 0.7 is 2.45. The scores total only 1130, yet no 1.33 comes off, since that cut
    // applies above 4.37.
    EXPECT_EQ(result.ReputationLevel, 2);
    EXPECT_EQ(result.ExpenditureThreshold, 100);
}

// Personal 12, academic 20 and achievement 12 trigger no correction, so the
// band row shows through; the grade score makes up the component sum.
Int16 GradeForSum(int componentSum, int personal, int academic, int achievement) {
    // The grade is whatever remains: 144 - 12 - 20 - 12 gives 100, and 42 - 12 - 18 - 12 gives 0.
    // The subtraction runs in int, so the difference must fit an Int16 before the cast.
    return static_cast<Int16>(componentSum - personal - academic - achievement);
}

struct BandCase {
    int componentSum;
    double acceptance;
    Int16 analytical, quantitative;
};

// GoogleTest finds PrintTo through the argument's type, so it must stay in the same namespace as
// the struct; without it a failed case prints as raw bytes.
void PrintTo(const BandCase& c, std::ostream* out) {
    *out << "sum " << c.componentSum;
}

using ModelScoreBand = ModelTableTest<BandCase>;

TEST_P(ModelScoreBand, PicksTheRow) {
    const BandCase& c = GetParam();
    // GradeForSum must get the same three components as the call around it, or the sum drifts away
    // from the case's.
    result = CombineComponentScores(profile, 12, 20, 12, GradeForSum(c.componentSum, 12, 20, 12));
    EXPECT_EQ(result.OverallScore, c.componentSum * kScaleFactor);
    EXPECT_EQ(result.AcceptanceLevel, c.acceptance);
    EXPECT_EQ(result.AnalyticalAdjustment, c.analytical);
    EXPECT_EQ(result.QuantitativeAdjustment, c.quantitative);
}

// Sums that fall between two bands keep the lower row: 79 gets the row of 78, not that of 80. From
// 80 to 128 the acceptance level is 0.29 throughout, so only the adjustments tell those two bands
// apart.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ModelScoreBand,
    ::testing::Values(
        BandCase{64, 0.45, 5, 7}, BandCase{65, 0.35, 8, 9}, BandCase{78, 0.35, 8, 9},
        BandCase{79, 0.35, 8, 9},  // 60.77, between the bands of 50 to 60 and 61 to 82
        BandCase{80, 0.29, 9, 9}, BandCase{106, 0.29, 9, 9},
        BandCase{107, 0.29, 9, 9},  // 82.31, between the bands of 61 to 82 and 83 to 98
        BandCase{108, 0.29, 12, 10}, BandCase{127, 0.29, 12, 10},
        BandCase{128, 0.29, 12, 10},  // 98.46, between the bands of 83 to 98 and 99 to 110
        BandCase{129, 0.30, 15, 14}, BandCase{143, 0.30, 15, 14}, BandCase{144, 0.21, 17, 16}));

using ModelScoreBandBounds = ModelTest;

// These sums meet the bands' bounds exactly, which puts them in the bands of
// 50 to 60, 50 to 60 and 99 to 110.
TEST_F(ModelScoreBandBounds, SomeSumsGiveWholeOverallValues) {
    // The products must round to exactly these values: a 65 that came out a hair under 50 could
    // drop to the row that 64 (49.23) gets.
    for (auto [sum, overall] : {std::pair{65, 50.0}, std::pair{78, 60.0}, std::pair{143, 110.0}}) {
        result = CombineComponentScores(profile, 12, 20, 12, GradeForSum(sum, 12, 20, 12));
        EXPECT_EQ(result.OverallScore, overall) << sum;
    }
}

// The level starts as gradePlusPersonal / 8 + 0.7, so 34 gives 4.95. The section scores matter
// only through their total.
struct ReputationCase {
    int gradePlusPersonal;
    Int16 analyticalScore, quantitativeScore;
    Int16 level;
};

void PrintTo(const ReputationCase& c, std::ostream* out) {
    *out << "sum " << c.gradePlusPersonal << ", scores " << c.analyticalScore + c.quantitativeScore;
}

using ModelReputation = ModelTableTest<ReputationCase>;

TEST_P(ModelReputation, Level) {
    const ReputationCase& c = GetParam();
    profile.AnalyticalScore = c.analyticalScore;
    profile.QuantitativeScore = c.quantitativeScore;
    // Personal stays at 12 and the grade takes the rest, so a sum of 0 needs a grade of -12.
    result =
        CombineComponentScores(profile, 12, 20, 12, static_cast<Int16>(c.gradePlusPersonal - 12));
    EXPECT_EQ(result.ReputationLevel, c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelReputation,
    ::testing::Values(ReputationCase{34, 750, 760, 5},   // 4.95
                      ReputationCase{35, 750, 760, 4},   // 5.075, capped to 4.3
                      ReputationCase{30, 750, 760, 4},   // 4.45: 1510 is not below 1510
                      ReputationCase{29, 750, 759, 4},   // 4.325, not above 4.37
                      ReputationCase{30, 750, 759, 3},   // 4.45 - 1.33
                      ReputationCase{45, 750, 759, 5},   // 4.995 after the cut
                      ReputationCase{46, 750, 759, 4},   // 5.12, capped
                      ReputationCase{0, 750, 759, 1}));  // 0.7

// The last four values are what remains after every correction named in `what`, not the change
// each one makes. For example, weak academic takes the row's 9 and 9 down to 6 and 6.
struct CorrectionCase {
    const char* what;
    Int16 personal, academic, achievement;
    int componentSum;
    double acceptance;
    Int16 analytical, quantitative, expenditure;
};

void PrintTo(const CorrectionCase& c, std::ostream* out) {
    *out << c.what;
}

using ModelCorrections = ModelTableTest<CorrectionCase>;

TEST_P(ModelCorrections, Apply) {
    const CorrectionCase& c = GetParam();
    result =
        CombineComponentScores(profile, c.personal, c.academic, c.achievement,
                               GradeForSum(c.componentSum, c.personal, c.academic, c.achievement));
    // The table spells acceptance levels in the order the corrections apply, since another order
    // of the same terms may round differently.
    EXPECT_EQ(result.AcceptanceLevel, c.acceptance);
    EXPECT_EQ(result.AnalyticalAdjustment, c.analytical);
    EXPECT_EQ(result.QuantitativeAdjustment, c.quantitative);
    EXPECT_EQ(result.ExpenditureThreshold, c.expenditure);
}

// A component sum of 90 gives the band of 61 to 82 (0.29, analytical 9,
// quantitative 9).
INSTANTIATE_TEST_SUITE_P(
    Table, ModelCorrections,
    ::testing::Values(
        CorrectionCase{"personal 10: weak personal", 10, 22, 12, 90, 0.39, -14, -3, 100},
        CorrectionCase{"personal 11: none", 11, 22, 12, 90, 0.29, 9, 9, 100},
        CorrectionCase{"personal 17: none", 17, 22, 12, 90, 0.29, 9, 9, 100},
        CorrectionCase{"personal 18: good personal", 18, 22, 12, 90, 0.30, 12, 11, 100},
        CorrectionCase{"personal 21: good personal", 21, 22, 12, 90, 0.30, 12, 11, 100},
        CorrectionCase{"personal 22: none", 22, 22, 12, 90, 0.29, 9, 9, 100},
        CorrectionCase{"achievement 35: very strong achievement keeps the row, then weak academic",
                       12, 18, 35, 90, 0.29 - 0.04 + 0.07, 6, 6, 100},
        CorrectionCase{"achievement 36: outstanding achievement, then weak academic", 12, 18, 36,
                       90, 0.12 + 0.07, 20, 20, 100},
        CorrectionCase{"achievement 20: neither strong nor very strong achievement", 12, 22, 20, 90,
                       0.29, 9, 9, 100},
        CorrectionCase{"achievement 21: strong achievement", 12, 22, 21, 90, 0.29 - 0.06, 9, 9,
                       100},
        CorrectionCase{
            "achievement 24: strong achievement, middling academic with strong achievement", 12, 22,
            24, 90, 0.29 - 0.06 - 0.20, 12, 13, 140},
        CorrectionCase{
            "achievement 25: very strong achievement, middling academic with strong achievement",
            12, 22, 25, 90, 0.29 - 0.04 - 0.20, 12, 13, 140},
        CorrectionCase{"academic 29, achievement 24: strong achievement, middling academic with "
                       "strong achievement",
                       12, 29, 24, 90, 0.29 - 0.06 - 0.20, 12, 13, 140},
        CorrectionCase{"academic 25, achievement 11: good academic with weak achievement", 12, 25,
                       11, 90, 0.29 + 0.04, 6, 6, 90},
        CorrectionCase{"academic 25, achievement 12: none", 12, 25, 12, 90, 0.29, 9, 9, 100},
        CorrectionCase{"personal 23, achievement 17: middling academic with strong personal, alone",
                       23, 20, 17, 90, 0.29 - 0.18, 12, 13, 120},
        CorrectionCase{"academic 30, achievement 18: high academic with modest achievement", 12, 30,
                       18, 90, 0.29 - 0.06, 12, 12, 97},
        CorrectionCase{"academic 30, achievement 19: neither modest nor strong achievement", 12, 30,
                       19, 90, 0.29, 9, 9, 100},
        CorrectionCase{"academic 30, achievement 20: neither modest nor strong achievement", 12, 30,
                       20, 90, 0.29, 9, 9, 100},
        CorrectionCase{"academic 30, achievement 21: strong achievement, high academic with strong "
                       "achievement",
                       12, 30, 21, 90, 0.29 - 0.06 - 0.09, 13, 14, 128},
        CorrectionCase{"academic 35, achievement 24: strong achievement, high and top academic", 12,
                       35, 24, 90, 0.29 - 0.06 - 0.09 - 0.06, 18, 20, 198},
        CorrectionCase{"personal 23, academic 25, achievement 40: outstanding achievement, both "
                       "middling academic",
                       23, 25, 40, 90, 0.12 - 0.20 - 0.18, 29, 31, 160},
        CorrectionCase{"lowest band and weak academic: the highest level", 12, 18, 12, 42,
                       0.45 + 0.07, 2, 4, 100}));

using ModelEvaluateApplicant = ModelTest;

// The screen step runs once per evaluation, after the results are complete,
// and CombineComponentScores alone never runs it.
TEST_F(ModelEvaluateApplicant, RunsTheResultsScreenStepLast) {
    profile.ClassSize = 1;
    int calls = 0;
    EvaluationResult seen;
    // Copies the result at the moment of the call, so a step run too early would leave `seen`
    // different from the final result.
    const auto resultsStep = [&] {
        ++calls;
        seen = result;
    };
    EvaluateApplicant(records, resultsStep);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, result);
    EXPECT_EQ(seen.ExpenditureThreshold, 100);

    EvaluateApplicant(records, resultsStep);  // "Next >>" pressed again on Step 4
    EXPECT_EQ(calls, 2);
    result = CombineComponentScores(profile, 12, 20, 12, 3);
    EXPECT_EQ(calls, 2);
}

// Nothing left by an earlier evaluation feeds the next one.
TEST_F(ModelEvaluateApplicant, ReadsNothingFromEarlierResults) {
    profile.HasTakenGre = kTrue;
    profile.VerbalScore = 650;
    profile.QuantitativeScore = 720;
    profile.AnalyticalScore = 690;
    profile.VerbalPercentile = 90;
    profile.QuantitativePercentile = 85;
    profile.AnalyticalPercentile = 86;
    profile.ClassRank = 7;
    profile.ClassSize = 70;
    profile.OwnPercent = 81;
    profile.ClassGrade = 3.6;
    profile.UniversityGrade = 3.4;
    profile.LiteratureRating = 6;
    profile.SpeakingRating = 6;
    profile.WritingRating = 6;
    profile.MotivationRating = 7;
    profile.SubjectScore = -1;
    EvaluateApplicant(records);
    // A copy is needed, as the next evaluation writes into the same `result`.
    const EvaluationResult fresh = result;

    // Values far outside the usual ranges, so that a field read before it is written would shift
    // the outcome.
    result = EvaluationResult{-999, -999, 5.0, -999, -1.0, 999, 999, 999, 999, -999};
    EvaluateApplicant(records);
    EXPECT_EQ(result, fresh);
}

}  // namespace
}  // namespace telvaro::model::test
