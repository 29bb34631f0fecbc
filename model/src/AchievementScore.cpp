// The achievement score, which also corrects the academic score when the GRE
// percentiles and the class rank tell different stories.

#include "RankRatio.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro {
namespace {

constexpr Integer kPercentileAverageForBonus = 77;  // above: add 2
constexpr Integer kPairAverageForBonus = 83;        // above: add 6
constexpr Integer kSubjectScoreForBonus = 680;      // above: add 2; -1 (none entered) never is

WideInteger StartingPoints(const ApplicantProfile& profile) {
    WideInteger points = IsTrue(profile.HasPublished) ? 16 : 6;
    if (IsTrue(profile.HasWorkExperience)) points += 5;
    if (IsTrue(profile.HasTeachingOrResearch)) points += 10;
    if (IsTrue(profile.CanPayFees)) points += 4;
    return points;
}

struct AcademicCorrection {
    WideInteger Academic;  // added to AcademicScore
    WideInteger Total;     // added to the achievement score
};

// Rules A to D in order; their conditions exclude one another.
AcademicCorrection CorrectionFor(double pairAverage, double rankRatio) {
    // A. A pair average of exactly 80 is neither below 80 (A) nor above it (B);
    // it takes A, the rule for the band it tops.
    if (pairAverage <= 80 && rankRatio < 0.059) return {-4, -2};
    if (pairAverage > 80 && pairAverage < 85 && rankRatio < 0.059) return {-2, -1};  // B
    if (pairAverage > 85 && rankRatio > 0.089) return {+3, +2};                      // C
    // D. A ratio of exactly 0.089 is neither above it (C) nor below it (D); it
    // takes D, as the academic rank bands count 0.089 with the better ranks.
    if (pairAverage > 89 && rankRatio <= 0.089) return {+5, +5};
    return {0, 0};
}

}  // namespace

Integer ScoreAchievement() {
    ApplicantProfile& profile = control::Profile;
    WideInteger total = StartingPoints(profile);

    if (profile.HasTakenGre == kFalse) EstimatePercentiles();

    const WideInteger percentileSum = WideInteger{profile.VerbalPercentile} +
                                      profile.QuantitativePercentile + profile.AnalyticalPercentile;
    if (percentileSum / 3.0 > kPercentileAverageForBonus) total += 2;

    const double pairAverage =
        (WideInteger{profile.QuantitativePercentile} + profile.AnalyticalPercentile) / 2.0;
    const double rankRatio = RankRatio(profile);
    if (pairAverage > kPairAverageForBonus) total += 6;

    const AcademicCorrection correction = CorrectionFor(pairAverage, rankRatio);
    EvaluationResult& result = control::Result;
    result.AcademicScore = SaturateToInt16(WideInteger{result.AcademicScore} + correction.Academic);
    total += correction.Total;

    if (profile.SubjectScore > kSubjectScoreForBonus) total += 2;
    return static_cast<Integer>(total);  // every step adds a small constant: 4 to 50
}

}  // namespace telvaro
