// The texts of the results screen's value labels for one run.

#include <algorithm>
#include <cstdint>

#include "telvaro/matching/Matching.h"

namespace telvaro::matching {
namespace {

// The screen shows no limit above the top of the test's score scale; the
// query itself uses the uncapped value.
constexpr std::int32_t kHighestShownLimit = 800;

std::int32_t ShownLimit(std::int32_t limit) {
    return std::min(limit, kHighestShownLimit);
}

}  // namespace

ResultLabels ComputeResultLabels(const ApplicantProfile& profile, const EvaluationResult& result,
                                 std::int32_t analyticalLimit, std::int32_t quantitativeLimit,
                                 std::int32_t universityCount) {
    ResultLabels labels;
    // Each text is appended to its own empty label: no temporaries.
    AppendIntegerText(labels.AnalyticalScore, profile.AnalyticalScore);
    AppendIntegerText(labels.AnalyticalLimit, ShownLimit(analyticalLimit));
    AppendIntegerText(labels.QuantitativeScore, profile.QuantitativeScore);
    AppendIntegerText(labels.QuantitativeLimit, ShownLimit(quantitativeLimit));
    AppendIntegerText(labels.UniversityCount, universityCount);
    AppendNumberText(labels.OverallScore, result.OverallScore);
    // The acceptance level itself, not the limit of the kind of target.
    AppendNumberText(labels.AcceptanceLevel, result.AcceptanceLevel * 100);
    labels.AcceptanceLevel += " % ";
    return labels;
}

}  // namespace telvaro::matching
