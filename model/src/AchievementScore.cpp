// The achievement score, which also corrects the academic score when the GRE
// percentiles and the class rank tell different stories.

#include "RankRatio.h"
#include "ScoreChain.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Readable.h"

namespace telvaro::model {
namespace {

constexpr WideInteger kPublishedStart = 16;
constexpr WideInteger kUnpublishedStart = 6;
constexpr WideInteger kWorkExperiencePoints = 5;
constexpr WideInteger kTeachingOrResearchPoints = 10;
constexpr WideInteger kFeesPoints = 4;

constexpr Int16 kPercentileAverageForBonus = 77;  // above: add 2
constexpr Int16 kPairAverageForBonus = 83;        // above: add 6
constexpr Int16 kSubjectScoreForBonus = 680;      // above: add 2; -1 (none entered) never is

void AddStartingPoints(ScoreChain& chain, const ApplicantProfile& profile) {
    if (IsTrue(profile.HasPublished))
        chain.Set(kPublishedStart,
                  [] { return Words() + "published: starts from " + Whole(kPublishedStart); });
    else
        chain.Set(kUnpublishedStart, [] {
            return Words() + "not published: starts from " + Whole(kUnpublishedStart);
        });
    if (IsTrue(profile.HasWorkExperience))
        chain.Add(kWorkExperiencePoints, [] { return std::string("work experience"); });
    if (IsTrue(profile.HasTeachingOrResearch))
        chain.Add(kTeachingOrResearchPoints,
                  [] { return std::string("teaching or research experience"); });
    if (IsTrue(profile.CanPayFees))
        chain.Add(kFeesPoints, [] { return std::string("can pay the first semester's fees"); });
}

// The four corrections' bounds: a top rank is a ratio below kTopRank, a good
// one at most kGoodRank; the pair average is that of the Quantitative and
// Analytical percentiles.
constexpr double kTopRank = 0.059;
constexpr double kGoodRank = 0.089;
constexpr double kModestPairAverage = 80;  // at most: the top rank costs more
constexpr double kStrongPairAverage =
    85;  // below: the top rank costs less; above: a lower rank earns
constexpr double kHighPairAverage = 89;  // above: a good rank earns

struct AcademicCorrection {
    WideInteger Academic = 0;         // added to AcademicScore
    WideInteger Total = 0;            // added to the achievement score
    std::string (*Rule)() = nullptr;  // the words, when a correction applies
};

std::string PairAveraging(const std::string& band) {
    return Words() + "Quantitative and Analytical percentiles averaging " + band;
}

// The four corrections, tried in order; their conditions exclude one another.
// A top class rank with middling percentiles costs points, and percentiles
// well above what the rank suggests earn them.
AcademicCorrection CorrectionFor(double pairAverage, double rankRatio) {
    // Top rank, pair average 80 or less. A pair average of exactly 80 is
    // neither below 80 nor above it; it takes this rule, the one for the band
    // it tops.
    if (pairAverage <= kModestPairAverage && rankRatio < kTopRank)
        return {-4, -2, []() -> std::string {
                    return Words() + "top " + RankPercent(kTopRank) + " of the class, " +
                           PairAveraging(ExplainedNumber(kModestPairAverage) + " or less");
                }};
    if (pairAverage > kModestPairAverage && pairAverage < kStrongPairAverage &&
        rankRatio < kTopRank)
        return {-2, -1, []() -> std::string {
                    return Words() + "top " + RankPercent(kTopRank) + " of the class, " +
                           PairAveraging("above " + ExplainedNumber(kModestPairAverage) +
                                         " and below " + ExplainedNumber(kStrongPairAverage));
                }};
    // A lower rank with a pair average above 85.
    if (pairAverage > kStrongPairAverage && rankRatio > kGoodRank)
        return {+3, +2, []() -> std::string {
                    return Words() + "class rank below the top " + RankPercent(kGoodRank) + ", " +
                           PairAveraging("above " + ExplainedNumber(kStrongPairAverage));
                }};
    // A good rank with a pair average above 89. A ratio of exactly 0.089 is
    // neither above it (the rule before) nor below it; it takes this rule, as
    // the academic rank bands count 0.089 with the better ranks.
    if (pairAverage > kHighPairAverage && rankRatio <= kGoodRank)
        return {+5, +5, []() -> std::string {
                    return Words() + "top " + RankPercent(kGoodRank) + " of the class, " +
                           PairAveraging("above " + ExplainedNumber(kHighPairAverage));
                }};
    return {};
}

}  // namespace

AchievementScores ScoreAchievement(const ApplicantProfile& profile, Int16 academic, Steps* steps) {
    ScoreChain chain(steps, &Steps::Achievement);
    AddStartingPoints(chain, profile);

    const GrePercentiles percentiles = PercentilesToUse(profile);
    if (!IsTrue(profile.HasTakenGre))
        chain.Note([percentiles] {
            return Words() + "no GRE taken, percentiles estimated from the scores: Verbal " +
                   Whole(percentiles.Verbal) + ", Quantitative " + Whole(percentiles.Quantitative) +
                   ", Analytical " + Whole(percentiles.Analytical);
        });
    const WideInteger percentileSum =
        WideInteger{percentiles.Verbal} + percentiles.Quantitative + percentiles.Analytical;
    const double percentileAverage = percentileSum / 3.0;
    if (percentileAverage > kPercentileAverageForBonus)
        chain.Add(2, [percentileAverage] {
            return Words() + "GRE percentiles averaging " +
                   Readable(percentileAverage, Figure::Average) + ", above " +
                   Whole(kPercentileAverageForBonus);
        });

    const double pairAverage =
        (WideInteger{percentiles.Quantitative} + percentiles.Analytical) / 2.0;
    if (pairAverage > kPairAverageForBonus)
        chain.Add(6, [pairAverage] {
            return PairAveraging(Readable(pairAverage, Figure::Average) + ", above " +
                                 Whole(kPairAverageForBonus));
        });

    const AcademicCorrection correction = CorrectionFor(pairAverage, RankRatio(profile));
    if (correction.Rule != nullptr) chain.Add(correction.Total, correction.Rule);

    if (profile.SubjectScore > kSubjectScoreForBonus)
        chain.Add(
            2, [] { return Words() + "subject GRE score above " + Whole(kSubjectScoreForBonus); });

    // The same correction moves the academic score, as a step of its chain.
    const Int16 correctedAcademic = SaturateToInt16(WideInteger{academic} + correction.Academic);
    if (steps != nullptr && correction.Rule != nullptr)
        steps->Academic.push_back(
            {correction.Rule() + ": " + Signed(correction.Academic), correctedAcademic});
    // Every step adds a small constant: the achievement score is 4 to 50.
    return {static_cast<Int16>(chain.Value()), correctedAcademic};
}

}  // namespace telvaro::model
