/*
 * Turns the steps of a score explanation into lists of rule and value, one list per figure, and
 * joins such a list into text. ExplainFigures gets all steps from one call of Explain; ScoreSteps
 * converts the lists that belong to a single score, and OverallSteps picks one figure out of steps
 * that carry several.
 */
#include "eval/write/Explained.h"

#include "telvaro/model/Explanation.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::ExplainedNumber;
using telvaro::model::OverallFigures;
using telvaro::model::OverallStep;
using telvaro::model::ScoreStep;
using telvaro::model::Steps;

namespace telvaro::eval::write {
namespace {

// Keeps every step, including one that repeats the value before it, unlike OverallSteps.
std::vector<ExplainedStep> ScoreSteps(const std::vector<ScoreStep>& steps) {
    std::vector<ExplainedStep> explained;
    explained.reserve(steps.size());
    for (const ScoreStep& step : steps) {
        explained.push_back({step.Rule, static_cast<double>(step.Value)});
    }
    return explained;
}

// `figure` selects the number to follow. Values 3, 3, 5, 5, 3 give 3, 5, 3: only neighbours are
// compared, so a return to an earlier value is kept. The first step is always kept as the starting
// value.
template <typename Figure>
std::vector<ExplainedStep> OverallSteps(const std::vector<OverallStep>& steps, Figure figure) {
    std::vector<ExplainedStep> explained;
    for (const OverallStep& step : steps) {
        const double value = static_cast<double>(figure(step.Figures));
        // A step that leaves this figure as it was says nothing about it.
        if (!explained.empty() && explained.back().Value == value) continue;
        explained.push_back({step.Rule, value});
    }
    return explained;
}

}  // namespace

std::vector<ExplainedFigure> ExplainFigures(const ApplicantProfile& profile) {
    const Steps explanation = Explain(profile);
    const std::vector<OverallStep>& overall = explanation.Overall;
    return {
        {"PersonalScore", ScoreSteps(explanation.Personal)},
        {"AcademicScore", ScoreSteps(explanation.Academic)},
        {"AchievementScore", ScoreSteps(explanation.Achievement)},
        {"GradeScore", ScoreSteps(explanation.Grade)},
        {"AcceptanceLevel",
         OverallSteps(overall, [](const OverallFigures& f) { return f.AcceptanceLevel; })},
        {"AnalyticalAdjustment",
         OverallSteps(overall, [](const OverallFigures& f) { return f.AnalyticalAdjustment; })},
        {"QuantitativeAdjustment",
         OverallSteps(overall, [](const OverallFigures& f) { return f.QuantitativeAdjustment; })},
    };
}

// Gives "rule = value; rule = value" in step order, and an empty string for a figure without
// steps.
std::string ExplainedText(const ExplainedFigure& figure) {
    std::string text;
    for (const ExplainedStep& step : figure.Steps) {
        if (!text.empty()) text += "; ";
        text += step.Rule + " = " + ExplainedNumber(step.Value);
    }
    return text;
}

}  // namespace telvaro::eval::write
