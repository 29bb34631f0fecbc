#include <array>

#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

// Scores up to HighestScore take the band's three percentiles.
struct PercentileBand {
    Int16 HighestScore;
    Int16 Verbal;
    Int16 Quantitative;
    Int16 Analytical;
};

// Tried from the lowest band up; each section looks up its own score.
constexpr std::array<PercentileBand, 8> kPercentileBands{{
    // 550 or less. The table's lowest band ends at 549 and the next starts at
    // 551; 550 stays in this one, as an estimate should not flatter.
    {550, 73, 70, 70},
    {580, 80, 73, 73},
    {610, 85, 77, 79},
    {660, 88, 80, 82},
    {699, 92, 83, 85},
    {720, 97, 87, 88},
    {735, 97, 93, 94},
    {INT16_MAX, 97, 98, 98},  // 736 or more, without upper limit
}};

const PercentileBand& BandFor(Int16 score) {
    for (const PercentileBand& band : kPercentileBands) {
        if (score <= band.HighestScore) return band;
    }
    return kPercentileBands.back();  // not reached: the top band ends at INT16_MAX
}

}  // namespace

GrePercentiles EstimatePercentiles(const ApplicantProfile& profile) {
    return {BandFor(profile.VerbalScore).Verbal, BandFor(profile.QuantitativeScore).Quantitative,
            BandFor(profile.AnalyticalScore).Analytical};
}

GrePercentiles PercentilesToUse(const ApplicantProfile& profile) {
    if (!IsTrue(profile.HasTakenGre)) return EstimatePercentiles(profile);
    return {profile.VerbalPercentile, profile.QuantitativePercentile, profile.AnalyticalPercentile};
}

}  // namespace telvaro::model
