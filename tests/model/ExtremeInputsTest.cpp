// Entries far outside anything a screen accepts: the evaluation still runs to
// the end with well-defined arithmetic and results inside their ranges.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every integer field of the profile set to one value, every real to another.
ApplicantProfile Filled(Int16 integer, Flag flag, double real) {
    ApplicantProfile p;
    p.HasTakenGre = flag;
    p.ClassTopPercent = p.UniversityTopPercent = p.OwnPercent = real;
    p.ClassGrade = p.UniversityGrade = real;
    p.ClassRank = p.ClassSize = integer;
    p.VerbalScore = p.QuantitativeScore = p.AnalyticalScore = integer;
    p.VerbalPercentile = p.QuantitativePercentile = p.AnalyticalPercentile = integer;
    p.SubjectScore = integer;
    p.LiteratureRating = p.SpeakingRating = p.WritingRating = p.MotivationRating = integer;
    p.CanPayFees = p.HasPublished = p.HasWorkExperience = flag;
    p.HasExtracurricular = p.HasTeachingOrResearch = flag;
    p.ProjectCountChoice = p.DocumentedProjectChoice = integer;
    return p;
}

struct ExtremeCase {
    const char* what;
    ApplicantProfile profile;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) {
    *out << c.what;
}

ApplicantProfile EmptyClass(Int16 rank) {
    ApplicantProfile p = Filled(700, kTrue, 80);
    p.ClassRank = rank;
    p.ClassSize = 0;
    return p;
}

using ModelExtremeInputs = ModelTableTest<ExtremeCase>;

TEST_P(ModelExtremeInputs, EvaluateWithinRanges) {
    profile = GetParam().profile;
    EvaluateApplicant(records);

    constexpr std::array kThresholds{90, 97, 100, 120, 128, 140, 160, 198};
    EXPECT_NE(std::find(kThresholds.begin(), kThresholds.end(), result.ExpenditureThreshold),
              kThresholds.end());
    EXPECT_GE(result.AcceptanceLevel, -0.27);
    EXPECT_LE(result.AcceptanceLevel, 0.53);
    EXPECT_GE(result.AnalyticalAdjustment, -19);
    EXPECT_LE(result.AnalyticalAdjustment, 32);
    EXPECT_GE(result.QuantitativeAdjustment, -8);
    EXPECT_LE(result.QuantitativeAdjustment, 34);
    EXPECT_LE(result.ReputationLevel, 5);
    EXPECT_TRUE(std::isfinite(result.OverallScore));
    // The overall score is the stored component sum, scaled, with no wrap.
    const double sum = static_cast<double>(result.PersonalScore) + result.AcademicScore +
                       result.AchievementScore + result.GradeScore;
    EXPECT_EQ(result.OverallScore, sum * (100.0 / 130.0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelExtremeInputs,
    ::testing::Values(ExtremeCase{"all integers INT16_MAX", Filled(INT16_MAX, kTrue, 100)},
                      ExtremeCase{"all integers INT16_MIN", Filled(INT16_MIN, kTrue, 0)},
                      ExtremeCase{"INT16_MAX without GRE", Filled(INT16_MAX, kFalse, 1e308)},
                      ExtremeCase{"INT16_MIN without GRE", Filled(INT16_MIN, kFalse, -1e308)},
                      ExtremeCase{"flags holding 1", Filled(INT16_MAX, FlagFromStored(1), 90)},
                      ExtremeCase{"reals NaN", Filled(600, kTrue, kNaN)},
                      ExtremeCase{"reals infinite", Filled(INT16_MIN, kTrue, kInf)},
                      ExtremeCase{"empty class, rank 1", EmptyClass(1)},
                      ExtremeCase{"empty class, rank 0", EmptyClass(0)},
                      ExtremeCase{"empty class, rank -1", EmptyClass(-1)}));

using ModelSaturation = ModelTest;

// A stray motivation rating tops the personal score out instead of wrapping
// it round to a large negative score.
TEST_F(ModelSaturation, PersonalScoreHoldsAtTheBound) {
    profile.MotivationRating = INT16_MAX;
    profile.HasExtracurricular = kTrue;
    EXPECT_EQ(ScorePersonal(profile), INT16_MAX);
    profile.MotivationRating = INT16_MIN;
    EXPECT_EQ(ScorePersonal(profile), INT16_MIN + 3 + 2);
}

TEST_F(ModelSaturation, AcademicCorrectionHoldsAtTheBound) {
    profile.HasTakenGre = kTrue;
    profile.ClassRank = 1;
    profile.ClassSize = 100;  // with percentiles 0 and a top rank: 4 off
    EXPECT_EQ(ScoreAchievement(profile, INT16_MIN + 1).Academic, INT16_MIN);
}

// Four extreme component scores sum without overflow.
TEST_F(ModelSaturation, ComponentSumIsFormedWide) {
    result = CombineComponentScores(profile, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX);
    EXPECT_EQ(result.OverallScore, 4.0 * INT16_MAX * (100.0 / 130.0));
    result = CombineComponentScores(profile, INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN);
    EXPECT_EQ(result.OverallScore, 4.0 * INT16_MIN * (100.0 / 130.0));
    EXPECT_EQ(result.AcceptanceLevel, 0.39 + 0.07);  // lowest band, weak personal, weak academic
}

}  // namespace
}  // namespace telvaro::model::test
