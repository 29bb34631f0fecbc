// The texts of the results screen's value labels for one run.

#include <cstdint>

#include "telvaro/matching/Matching.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;

namespace telvaro::matching {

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
