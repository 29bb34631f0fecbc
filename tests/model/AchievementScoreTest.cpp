/*
 * Checks ScoreAchievement, which returns two results: the achievement score and the academic score
 * after its correction. The tables fix the percentile bonuses, the corrections for class rank
 * against percentiles, and the subject test, mostly at the edges of each rule. A last test leaves
 * the GRE untaken and shows that estimates made from the scores take the place of the typed
 * percentiles.
 */
#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

// The signed numbers in the correction labels are the academic changes. The achievement score
// moves by its own amounts: -4 goes with -2, -2 with -1, +3 with +2, and +5 with +5.
struct AchievementCase {
    const char* what;
    // All three percentiles make up the sum that pays 2 from 232 on. The last two alone make up
    // the pair, which pays 6 above an average of 83.
    Int16 verbalP, quantitativeP, analyticalP;
    Int16 rank, size;
    Int16 subject;
    Int16 expected;          // the achievement score
    Int16 expectedAcademic;  // AcademicScore after the correction, from 20
};

void PrintTo(const AchievementCase& c, std::ostream* out) {
    *out << c.what;
}

using ModelAchievementScore = ModelTableTest<AchievementCase>;

// GRE taken and no yes-answers: the score starts from 6.
TEST_P(ModelAchievementScore, ScoresAndCorrectsTheAcademicScore) {
    const AchievementCase& c = GetParam();
    profile.HasTakenGre = kTrue;
    profile.VerbalPercentile = c.verbalP;
    profile.QuantitativePercentile = c.quantitativeP;
    profile.AnalyticalPercentile = c.analyticalP;
    profile.ClassRank = c.rank;
    profile.ClassSize = c.size;
    profile.SubjectScore = c.subject;
    // The 20 is an arbitrary academic score to correct, so an expected 16 means a correction of
    // -4.
    const AchievementScores scores = ScoreAchievement(profile, 20);
    EXPECT_EQ(scores.Achievement, c.expected);
    EXPECT_EQ(scores.Academic, c.expectedAcademic);
}

INSTANTIATE_TEST_SUITE_P(
    Averages, ModelAchievementScore,
    ::testing::Values(AchievementCase{"percentile sum 231: no bonus", 70, 80, 81, 10, 100, -1, 6,
                                      20},
                      AchievementCase{"percentile sum 232: + 2", 71, 80, 81, 10, 100, -1, 8, 20},
                      AchievementCase{"pair 83 (166): no bonus", 0, 83, 83, 10, 100, -1, 6, 20},
                      AchievementCase{"pair 83.5 (167): + 6", 0, 84, 83, 10, 100, -1, 12, 20}));

// Both rank limits are tested on the limit itself. 59 of 1000 is no longer a top rank and escapes
// the -4. 89 of 1000 still earns the +5 but is not yet low enough for the +3.
INSTANTIATE_TEST_SUITE_P(
    Corrections, ModelAchievementScore,
    ::testing::Values(
        AchievementCase{"top rank, pair 79.5: -4", 0, 79, 80, 1, 100, -1, 4, 16},
        AchievementCase{"top rank, pair exactly 80: -4", 0, 80, 80, 1, 100, -1, 4, 16},
        AchievementCase{"top rank, pair 80.5: -2", 0, 80, 81, 1, 100, -1, 5, 18},
        AchievementCase{"top rank, pair 84.5: -2, with the pair bonus", 0, 85, 84, 1, 100, -1, 11,
                        18},
        AchievementCase{"top rank, pair 85: no correction", 0, 85, 85, 1, 100, -1, 12, 20},
        AchievementCase{"ratio 0.059 is not below 0.059", 0, 79, 80, 59, 1000, -1, 6, 20},
        AchievementCase{"lower rank, pair 85.5: +3", 0, 86, 85, 10, 100, -1, 14, 23},
        AchievementCase{"top rank, pair 89.5: +5", 0, 90, 89, 1, 100, -1, 17, 25},
        AchievementCase{"ratio exactly 0.089, pair above 89: +5", 0, 90, 89, 89, 1000, -1, 17, 25},
        AchievementCase{"ratio exactly 0.089, pair 86: no correction", 0, 86, 86, 89, 1000, -1, 12,
                        20}));

INSTANTIATE_TEST_SUITE_P(
    SubjectScores, ModelAchievementScore,
    ::testing::Values(AchievementCase{"subject 680: nothing", 0, 0, 0, 10, 100, 680, 6, 20},
                      AchievementCase{"subject 681: + 2", 0, 0, 0, 10, 100, 681, 8, 20},
                      AchievementCase{"no subject test (-1): nothing", 0, 0, 0, 10, 100, -1, 6,
                                      20}));

using ModelAchievementEstimates = ModelTest;

// Without the GRE the typed percentiles, whatever they hold, take no part.
TEST_F(ModelAchievementEstimates, ReplaceWhateverThePercentilesHeld) {
    // With the typed percentiles of 1, the pair average of 1 at a top rank would give 6 - 2 = 4
    // and 20 - 4 = 16, so the expected 19 and 25 can only come from the estimates.
    profile.HasTakenGre = kFalse;
    profile.VerbalScore = 800;  // estimates 97, 98, 98: both bonuses and +5
    profile.QuantitativeScore = 800;
    profile.AnalyticalScore = 800;
    profile.VerbalPercentile = 1;
    profile.QuantitativePercentile = 1;
    profile.AnalyticalPercentile = 1;
    profile.ClassRank = 1;
    profile.ClassSize = 100;
    profile.SubjectScore = -1;
    const AchievementScores scores = ScoreAchievement(profile, 20);
    EXPECT_EQ(scores.Achievement, 6 + 2 + 6 + 5);
    EXPECT_EQ(scores.Academic, 25);
    // The evaluation stores the estimate it used in place of the typed values.
    EvaluateApplicant(records);
    EXPECT_EQ(profile.VerbalPercentile, 97);
    EXPECT_EQ(profile.QuantitativePercentile, 98);
    EXPECT_EQ(profile.AnalyticalPercentile, 98);
}

}  // namespace
}  // namespace telvaro::model::test
