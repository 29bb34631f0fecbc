#pragma once
// The evaluation told step by step. The rules record their own steps as they
// run: hand Evaluate (or any score function) a Steps and each rule that
// applies adds its words and the value after it; without one nothing is
// recorded. The last step of each chain is therefore exactly what Evaluate
// gives.

#include <cstdint>
#include <string>
#include <vector>

#include "telvaro/model/Records.h"

namespace telvaro::model {

// One step of a component score: the rule ("GRE total above 1850: starts
// from 3") and the score after it.
struct ScoreStep {
    std::string Rule;
    std::int32_t Value = 0;

    bool operator==(const ScoreStep&) const = default;
};

// The figures the overall evaluation works on, as they stand after a step.
// Reputation is the reputation value (a real) until the last step rounds it.
struct OverallFigures {
    double OverallScore = 0.0;
    double AcceptanceLevel = 0.0;
    std::int32_t AnalyticalAdjustment = 0;
    std::int32_t QuantitativeAdjustment = 0;
    std::int32_t ExpenditureThreshold = 0;
    double Reputation = 0.0;

    bool operator==(const OverallFigures&) const = default;
};

struct OverallStep {
    std::string Rule;
    OverallFigures Figures;

    bool operator==(const OverallStep&) const = default;
};

// The recorder: one chain a component score and one for the overall figures.
// Each chain starts from its starting value. Academic ends at the score as
// the achievement rules corrected it; Overall ends at the stored results.
struct Steps {
    std::vector<ScoreStep> Personal;
    std::vector<ScoreStep> Academic;
    std::vector<ScoreStep> Achievement;
    std::vector<ScoreStep> Grade;
    std::vector<OverallStep> Overall;

    bool operator==(const Steps&) const = default;
};

// Evaluate with a recorder.
Steps Explain(const ApplicantProfile& profile);

// A real as the explanation writes it: at most 15 significant digits, "."
// as the point whatever the locale (0.29 * 1.5 reads 0.435).
std::string ExplainedNumber(double value);

}  // namespace telvaro::model
