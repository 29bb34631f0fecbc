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

ResultLabels ComputeResultLabels(std::int32_t AnalyticalLimit, std::int32_t QuantitativeLimit,
                                 std::int32_t RecordCount) {
    const ApplicantProfile& profile = control::Profile;
    const EvaluationResult& result = control::Result;

    ResultLabels labels;
    labels.Label2 = IntegerText(profile.AnalyticalScore);
    labels.Label4 = ShownLimit(AnalyticalLimit);
    labels.Label6 = IntegerText(profile.QuantitativeScore);
    labels.Label8 = ShownLimit(QuantitativeLimit);
    labels.Label10 = IntegerText(RecordCount);
    labels.Label12 = NumberText(result.OverallScore);
    // The acceptance level itself, not the limit of the kind of target.
    labels.Label15 = NumberText(result.AcceptanceLevel * 100) + " % ";
    return labels;
}

}  // namespace telvaro
