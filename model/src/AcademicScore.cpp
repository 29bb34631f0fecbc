// The academic score: GRE totals, class rank and the applicant's own average.

#include <array>

#include "RankRatio.h"
#include "ScoreChain.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr WideInteger kGreTotalForHeadStart = 1850;  // above: start from 3
constexpr WideInteger kHeadStart = 3;
constexpr WideInteger kQuantAnalyticalForBonus = 1200;  // above: add 5
constexpr WideInteger kQuantAnalyticalBonus = 5;
constexpr WideInteger kGreTotalForExtraPoint = 2010;  // at least: add 1

// Quantitative and Analytical together, from the top band down; below the
// last band, 3 points.
struct SumBand {
    WideInteger AtLeast;
    WideInteger Points;
};
constexpr std::array<SumBand, 3> kQuantAnalyticalBands{{{1550, 12}, {1390, 8}, {1220, 5}}};
constexpr WideInteger kQuantAnalyticalFloorPoints = 3;

void AddQuantAnalyticalBand(ScoreChain& chain, WideInteger sum) {
    // Unrolled, the lookup is as quick as a chain of ifs.
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kQuantAnalyticalBands.size(); ++i) {
        if (sum < kQuantAnalyticalBands[i].AtLeast) continue;
        return chain.Add(kQuantAnalyticalBands[i].Points, [i] {
            const std::string from = Whole(kQuantAnalyticalBands[i].AtLeast);
            return Words() + "Quantitative and Analytical together " +
                   (i == 0 ? "at least " + from
                           : from + " to " + Whole(kQuantAnalyticalBands[i - 1].AtLeast - 1));
        });
    }
    chain.Add(kQuantAnalyticalFloorPoints, [] {
        return Words() + "Quantitative and Analytical together below " +
               Whole(kQuantAnalyticalBands.back().AtLeast);
    });
}

// Class rank bands, from the top: a ratio below Limit (up to it, for the last
// one) takes the points. The bands leave gaps below 0.06, 0.09 and 0.1; each
// band runs on up to where the next one starts, so a ratio in a gap keeps the
// better band's points. Below the last band (and for the NaN of an empty
// class), 2 points.
struct RankBand {
    double Limit;
    bool LimitIncluded;
    WideInteger Points;
};
constexpr std::array<RankBand, 4> kRankBands{{
    {0.06, false, 7},  // below 0.059, and the gap up to 0.06
    {0.09, false, 5},  // 0.06 to 0.089, and the gap up to 0.09
    {0.1, false, 4},   // 0.09 to 0.099, and the gap up to 0.1
    {0.15, true, 3},
}};
constexpr WideInteger kRankFloorPoints = 2;

void AddRankBand(ScoreChain& chain, double rankRatio) {
    // Unrolled, the lookup is as quick as a chain of ifs.
#pragma GCC unroll 8
    for (const RankBand& band : kRankBands) {
        if (band.LimitIncluded ? !(rankRatio <= band.Limit) : !(rankRatio < band.Limit)) continue;
        return chain.Add(band.Points, [&band] {
            return Words() + "class rank in the top " + RankPercent(band.Limit);
        });
    }
    chain.Add(kRankFloorPoints, [] {
        return Words() + "class rank below the top " + RankPercent(kRankBands.back().Limit);
    });
}

// A top rank in a small class counts for less.
constexpr double kSmallClassTopRatio = 0.07;  // below
constexpr Int16 kSmallClassSize = 50;         // below

void AddClassSize(ScoreChain& chain, double rankRatio, Int16 classSize) {
    if (rankRatio < kSmallClassTopRatio && classSize < kSmallClassSize)
        return chain.Add(-1, [] {
            return Words() + "top " + RankPercent(kSmallClassTopRatio) +
                   " of a class of fewer than " + Whole(kSmallClassSize);
        });
    chain.Add(1, [] { return std::string("class rank and class size"); });
}

// The own average's bands.
constexpr double kOwnLow = 73.8;   // 73.8 to 77: 2
constexpr double kOwnMiddle = 77;  // above 77 and below 80: 3
constexpr double kOwnHigh = 80;    // 80 to 85: 4
constexpr double kOwnTop = 85;     // above 85: 6

std::string OwnAverage(const std::string& band) {
    return Words() + "own average " + band + " %";
}

void AddOwnPercent(ScoreChain& chain, double own) {
    if (own >= kOwnLow && own <= kOwnMiddle)
        return chain.Add(2, [] {
            return OwnAverage(ExplainedNumber(kOwnLow) + " to " + ExplainedNumber(kOwnMiddle));
        });
    // Above 77, at most 79.99; an average between 79.99 and 80 stays here too,
    // since the next band starts at 80 exactly.
    if (own > kOwnMiddle && own < kOwnHigh)
        return chain.Add(3, [] {
            return OwnAverage("above " + ExplainedNumber(kOwnMiddle) + " and below " +
                              ExplainedNumber(kOwnHigh));
        });
    if (own >= kOwnHigh && own <= kOwnTop)
        return chain.Add(4, [] {
            return OwnAverage(ExplainedNumber(kOwnHigh) + " to " + ExplainedNumber(kOwnTop));
        });
    if (own > kOwnTop)
        return chain.Add(6, [] { return OwnAverage("above " + ExplainedNumber(kOwnTop)); });
    chain.Add(0, [] { return OwnAverage("below " + ExplainedNumber(kOwnLow)); });
}

}  // namespace

Int16 ScoreAcademic(const ApplicantProfile& profile, Steps* steps) {
    ScoreChain chain(steps, &Steps::Academic);
    const WideInteger greTotal =
        WideInteger{profile.VerbalScore} + profile.QuantitativeScore + profile.AnalyticalScore;
    const WideInteger quantAnalyticalSum =
        WideInteger{profile.QuantitativeScore} + profile.AnalyticalScore;

    if (greTotal > kGreTotalForHeadStart)
        chain.Set(kHeadStart, [greTotal] {
            return Words() + "GRE total " + Whole(greTotal) + " above " +
                   Whole(kGreTotalForHeadStart) + ": starts from " + Whole(kHeadStart);
        });
    else
        chain.Set(0, [greTotal] {
            return Words() + "GRE total " + Whole(greTotal) + " at most " +
                   Whole(kGreTotalForHeadStart) + ": starts from 0";
        });
    if (quantAnalyticalSum > kQuantAnalyticalForBonus)
        chain.Add(kQuantAnalyticalBonus, [quantAnalyticalSum] {
            return Words() + "Quantitative and Analytical together " + Whole(quantAnalyticalSum) +
                   ", above " + Whole(kQuantAnalyticalForBonus);
        });
    if (greTotal >= kGreTotalForExtraPoint)
        chain.Add(1,
                  [] { return Words() + "GRE total at least " + Whole(kGreTotalForExtraPoint); });
    AddQuantAnalyticalBand(chain, quantAnalyticalSum);
    const double rankRatio = RankRatio(profile);
    AddRankBand(chain, rankRatio);
    AddClassSize(chain, rankRatio, profile.ClassSize);
    AddOwnPercent(chain, profile.OwnPercent);
    return static_cast<Int16>(chain.Value());  // every step adds a small constant: -1 to 35
}

}  // namespace telvaro::model
