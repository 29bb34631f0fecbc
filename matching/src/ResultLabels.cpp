// The texts of the results screen's value labels for one run.

#include <algorithm>
#include <cstdint>

#include "telvaro/matching/Matching.h"

namespace telvaro {
namespace {

// The screen shows no limit above the top of the test's score scale; the
// query itself uses the uncapped value.
constexpr std::int32_t kHighestShownLimit = 800;

std::string ShownLimit(std::int32_t limit) {
    return IntegerText(std::min(limit, kHighestShownLimit));
}

}  // namespace

ResultLabels ComputeResultLabels(const ApplicantProfile& profile, const EvaluationResult& result,
                                 std::int32_t analyticalLimit, std::int32_t quantitativeLimit,
                                 std::int32_t universityCount) {
    ResultLabels labels;
    labels.AnalyticalScore = IntegerText(profile.AnalyticalScore);
    labels.AnalyticalLimit = ShownLimit(analyticalLimit);
    labels.QuantitativeScore = IntegerText(profile.QuantitativeScore);
    labels.QuantitativeLimit = ShownLimit(quantitativeLimit);
    labels.UniversityCount = IntegerText(universityCount);
    labels.OverallScore = NumberText(result.OverallScore);
    // The acceptance level itself, not the limit of the kind of target.
    labels.AcceptanceLevel = NumberText(result.AcceptanceLevel * 100) + " % ";
    return labels;
}

}  // namespace telvaro
