// The achievement score, which also corrects the academic score when the GRE
// percentiles and the class rank tell different stories.

#include "RankRatio.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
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

// The four corrections, tried in order; their conditions exclude one another.
// A top class rank with middling percentiles costs points, and percentiles
// well above what the rank suggests earn them.
AcademicCorrection CorrectionFor(double pairAverage, double rankRatio) {
    // Top rank, pair average 80 or less. A pair average of exactly 80 is
    // neither below 80 nor above it; it takes this rule, the one for the band
    // it tops.
    if (pairAverage <= 80 && rankRatio < 0.059) return {-4, -2};
    // Top rank, pair average above 80 and below 85.
    if (pairAverage > 80 && pairAverage < 85 && rankRatio < 0.059) return {-2, -1};
    // A lower rank with a pair average above 85.
    if (pairAverage > 85 && rankRatio > 0.089) return {+3, +2};
    // A good rank with a pair average above 89. A ratio of exactly 0.089 is
    // neither above it (the rule before) nor below it; it takes this rule, as
    // the academic rank bands count 0.089 with the better ranks.
    if (pairAverage > 89 && rankRatio <= 0.089) return {+5, +5};
    return {0, 0};
}

}  // namespace

AchievementScores ScoreAchievement(const ApplicantProfile& profile, Integer academic) {
    WideInteger total = StartingPoints(profile);

    const GrePercentiles percentiles = PercentilesToUse(profile);
    const WideInteger percentileSum =
        WideInteger{percentiles.Verbal} + percentiles.Quantitative + percentiles.Analytical;
    if (percentileSum / 3.0 > kPercentileAverageForBonus) total += 2;

    const double pairAverage =
        (WideInteger{percentiles.Quantitative} + percentiles.Analytical) / 2.0;
    const double rankRatio = RankRatio(profile);
    if (pairAverage > kPairAverageForBonus) total += 6;

    const AcademicCorrection correction = CorrectionFor(pairAverage, rankRatio);
    total += correction.Total;

    if (profile.SubjectScore > kSubjectScoreForBonus) total += 2;
    // Every step adds a small constant: the achievement score is 4 to 50.
    return {static_cast<Integer>(total),
            SaturateToInt16(WideInteger{academic} + correction.Academic)};
}

}  // namespace telvaro::model
