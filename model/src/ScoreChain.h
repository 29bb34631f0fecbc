#pragma once
// A component score as its rules build it up, recording each step when a
// recorder is given. The rule's words come as a function that is called only
// when recording, so an evaluation without a recorder builds no text.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Explanation.h"

namespace telvaro::model {

// A whole number as a step writes it: 5 and -3, or +5 and -3 for a change.
inline std::string Whole(WideInteger value) {
    return std::to_string(value);
}
inline std::string Signed(WideInteger value) {
    return (value < 0 ? "" : "+") + Whole(value);
}

// A step's words, joined in one buffer: `Words() + "GRE total " + Whole(total)`
// makes one allocation however many pieces it has.
class Words {
  public:
    Words() { text_.reserve(160); }
    Words&& operator+(std::string_view piece) && {
        text_ += piece;
        return std::move(*this);
    }
    operator std::string() && { return std::move(text_); }

  private:
    std::string text_;
};

// The one place each kind of step is added to its chain (Explanation.cpp),
// so that the rules' own copies hold only their words.
void AppendStep(std::vector<ScoreStep>& steps, std::string rule, WideInteger value);
void AppendChange(std::vector<ScoreStep>& steps, std::string rule, WideInteger points,
                  WideInteger value);
void AppendOverall(std::vector<OverallStep>& steps, std::string rule,
                   const OverallFigures& figures);

// The rule's words. A rule that captures nothing words itself from constants
// alone, so it is worded once, on its first step.
template <typename Rule>
std::string WordsOf(const Rule& rule) {
    if constexpr (std::is_empty_v<Rule>) {
        static const std::string words = rule();
        return words;
    } else {
        return rule();
    }
}

// Out of line and marked cold, so that the rules' words stay out of the
// evaluation's own path. Everything comes by value: nothing of the caller's
// needs an address, so its figures can stay in registers.
template <typename Rule>
[[gnu::cold, gnu::noinline]] void RecordStep(std::vector<ScoreStep>* steps, Rule rule,
                                             WideInteger value) {
    AppendStep(*steps, WordsOf(rule), value);
}
template <typename Rule>
[[gnu::cold, gnu::noinline]] void RecordChange(std::vector<ScoreStep>* steps, Rule rule,
                                               WideInteger points, WideInteger value) {
    AppendChange(*steps, WordsOf(rule), points, value);
}

class ScoreChain {
  public:
    // Starts from 0 and records into (*steps).*chain when steps is given.
    ScoreChain(Steps* steps, std::vector<ScoreStep> Steps::*chain)
        : steps_(steps != nullptr ? &(steps->*chain) : nullptr) {}

    // The rule sets the score: "starts from 3", "communication 12". Rules
    // capture by value (see RecordStep).
    template <typename Rule>
    void Set(WideInteger value, Rule rule) {
        value_ = value;
        if (steps_ != nullptr) [[unlikely]]
            RecordStep(steps_, rule, value_);
    }
    // The rule adds points; the step reads "rule: +points".
    template <typename Rule>
    void Add(WideInteger points, Rule rule) {
        value_ += points;
        if (steps_ != nullptr) [[unlikely]]
            RecordChange(steps_, rule, points, value_);
    }
    // A step that changes nothing but tells what the next ones work on.
    template <typename Rule>
    void Note(Rule rule) {
        if (steps_ != nullptr) [[unlikely]]
            RecordStep(steps_, rule, value_);
    }

    WideInteger Value() const { return value_; }

  private:
    std::vector<ScoreStep>* steps_;
    WideInteger value_ = 0;
};

}  // namespace telvaro::model
