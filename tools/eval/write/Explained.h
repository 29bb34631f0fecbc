#pragma once
// The evaluation's explanation as the replies give it: one chain of steps
// for each figure a counsellor reads, keyed by the result's own field names,
// each chain's last value the figure the reply gives.

#include <string>
#include <vector>

#include "telvaro/model/Records.h"

namespace telvaro::eval::write {

struct ExplainedStep {
    std::string Rule;
    double Value = 0.0;
};

struct ExplainedFigure {
    const char* Name;  // "PersonalScore", ..., "AcceptanceLevel", "QuantitativeAdjustment"
    std::vector<ExplainedStep> Steps;
};

// PersonalScore, AcademicScore, AchievementScore, GradeScore, AcceptanceLevel,
// AnalyticalAdjustment, QuantitativeAdjustment, in that order. The last three
// keep the overall steps that change them (and the first).
std::vector<ExplainedFigure> ExplainFigures(const model::ApplicantProfile& profile);

// A summary's cell: "rule = value; rule = value".
std::string ExplainedText(const ExplainedFigure& figure);

}  // namespace telvaro::eval::write
