#include "telvaro/model/Explanation.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "ScoreChain.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {

std::string ExplainedNumber(double value) {
    // A whole number of fewer than 16 digits reads as its digits, as the
    // general form would write it, and much sooner.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return std::to_string(static_cast<long long>(value));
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

void AppendChange(std::vector<ScoreStep>& steps, std::string rule, WideInteger points,
                  WideInteger value) {
    rule += ": ";
    rule += Signed(points);
    steps.push_back({std::move(rule), value});
}

void AppendOverall(std::vector<OverallStep>& steps, std::string rule,
                   const OverallFigures& figures) {
    steps.push_back({std::move(rule), figures});
}

Steps Explain(const ApplicantProfile& profile) {
    Steps steps;
    // Room for the longest chains the rules make.
    steps.Personal.reserve(8);
    steps.Academic.reserve(9);
    steps.Achievement.reserve(9);
    steps.Grade.reserve(3);
    steps.Overall.reserve(12);
    Evaluate(profile, &steps);
    return steps;
}

}  // namespace telvaro::model
