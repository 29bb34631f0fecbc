#pragma once
// What a reply says of the answers beyond the screens' verdict: every other
// entry a screen would refuse after the first, and the answers the screens
// take but no real student gives. Neither changes the verdict or a figure.

#include <functional>
#include <string>
#include <vector>

#include "eval/base/Requests.h"
#include "eval/run/Runner.h"

namespace telvaro::eval::run {

// The entry behind a refusal as the input holds it (a sheet's cell as typed).
using EntryOfRefusal = std::function<std::string(const ScreenError&)>;
// How the reply names the answer behind a screen's control: the sheet's
// column as its header spells it, or the answers' path.
using ColumnNamer =
    std::function<std::string(const std::string& screen, const checks::CheckFailure& failure)>;

// The screens' refusals after the first, as "column=value; column=value":
// the screens are run again with each refused entry set to one they take,
// until every screen moves on.
std::string OtherRefusals(const AnswersRequest& answers, const ColumnNamer& nameOf,
                          const EntryOfRefusal& entryOf);

// "own_percent=720: a percentage above 100", one per odd answer: a
// percentage above 100; the three percentages all 1 or less (fractions for
// percentages); a rank above the class size; a GRE section score outside 200
// to 800 or not a multiple of 10; a percentile above 99 (when the GRE was
// taken); a subject score that is not a number (taken as no subject test).
std::vector<std::string> AnswerWarnings(const AnswersRequest& answers, const ColumnNamer& nameOf);

}  // namespace telvaro::eval::run
