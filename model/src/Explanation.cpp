#include "telvaro/model/Explanation.h"

#include <charconv>
#include <utility>

#include "ScoreChain.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {

std::string ExplainedNumber(double value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) return "?";
    std::string text(buffer, end);
    return text == "-0" ? "0" : text;
}

void AppendStep(std::vector<ScoreStep>& steps, std::string rule, WideInteger value) {
    steps.push_back({std::move(rule), value});
}

void AppendChange(std::vector<ScoreStep>& steps, const std::string& rule, WideInteger points,
                  WideInteger value) {
    steps.push_back({rule + ": " + Signed(points), value});
}

void AppendOverall(std::vector<OverallStep>& steps, std::string rule,
                   const OverallFigures& figures) {
    steps.push_back({std::move(rule), figures});
}

Steps Explain(const ApplicantProfile& profile) {
    Steps steps;
    Evaluate(profile, &steps);
    return steps;
}

}  // namespace telvaro::model
