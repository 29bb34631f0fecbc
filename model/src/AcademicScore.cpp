// The academic score: GRE totals, class rank and the applicant's own average.

#include "RankRatio.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr WideInteger kGreTotalForHeadStart = 1850;     // above: start from 3
constexpr WideInteger kQuantAnalyticalForBonus = 1200;  // above: add 5
constexpr WideInteger kGreTotalForExtraPoint = 2010;    // at least: add 1

Integer QuantAnalyticalPoints(WideInteger quantAnalyticalSum) {
    if (quantAnalyticalSum >= 1550) return 12;
    if (quantAnalyticalSum >= 1390) return 8;
    if (quantAnalyticalSum >= 1220) return 5;
    return 3;
}

// The bands leave gaps below 0.06, 0.09 and 0.1; each band runs on up to where
// the next one starts, so a ratio in a gap keeps the better band's points.
Integer RankRatioPoints(double rankRatio) {
    if (rankRatio < 0.06) return 7;  // below 0.059, and the gap up to 0.06
    if (rankRatio < 0.09) return 5;  // 0.06 to 0.089, and the gap up to 0.09
    if (rankRatio < 0.1) return 4;   // 0.09 to 0.099, and the gap up to 0.1
    if (rankRatio <= 0.15) return 3;
    return 2;  // above 0.15 (and the NaN of an empty class)
}

// A top rank in a small class counts for less.
Integer SmallClassPoints(double rankRatio, Integer classSize) {
    return rankRatio < 0.07 && classSize < 50 ? -1 : 1;
}

Integer OwnPercentPoints(double ownPercent) {
    if (ownPercent >= 73.8 && ownPercent <= 77) return 2;
    // Above 77, at most 79.99; an average between 79.99 and 80 stays here too,
    // since the next band starts at 80 exactly.
    if (ownPercent > 77 && ownPercent < 80) return 3;
    if (ownPercent >= 80 && ownPercent <= 85) return 4;
    if (ownPercent > 85) return 6;
    return 0;  // below 73.8
}

}  // namespace

Integer ScoreAcademic(const ApplicantProfile& profile) {
    const WideInteger greTotal =
        WideInteger{profile.VerbalScore} + profile.QuantitativeScore + profile.AnalyticalScore;
    const WideInteger quantAnalyticalSum =
        WideInteger{profile.QuantitativeScore} + profile.AnalyticalScore;

    WideInteger total = greTotal > kGreTotalForHeadStart ? 3 : 0;
    if (quantAnalyticalSum > kQuantAnalyticalForBonus) total += 5;
    if (greTotal >= kGreTotalForExtraPoint) total += 1;
    total += QuantAnalyticalPoints(quantAnalyticalSum);
    const double rankRatio = RankRatio(profile);
    total += RankRatioPoints(rankRatio);
    total += SmallClassPoints(rankRatio, profile.ClassSize);
    total += OwnPercentPoints(profile.OwnPercent);
    return static_cast<Integer>(total);  // every step adds a small constant: -1 to 35
}

}  // namespace telvaro::model
