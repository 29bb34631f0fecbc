#pragma once
// A finished evaluation for the fault tests: the figures of the matching
// query's worked example, which every kind of target can query.

#include "telvaro/model/Records.h"

namespace telvaro::faults {

inline void SetEvaluatedApplicant() {
    control::ResetRecords();
    control::Profile.AnalyticalScore = 700;
    control::Profile.QuantitativeScore = 760;
    control::Result.AnalyticalAdjustment = 9;
    control::Result.QuantitativeAdjustment = 9;
    control::Result.AcceptanceLevel = 0.29;
    control::Result.ReputationLevel = 3;
    control::Result.ExpenditureThreshold = 140;
    control::Result.OverallScore = 62.307692307692314;
}

}  // namespace telvaro::faults
