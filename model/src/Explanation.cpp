#include "telvaro/model/Explanation.h"

#include <charconv>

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

Steps Explain(const ApplicantProfile& profile) {
    Steps steps;
    Evaluate(profile, &steps);
    return steps;
}

}  // namespace telvaro::model
