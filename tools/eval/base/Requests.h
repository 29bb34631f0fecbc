#pragma once
// What one input line or spreadsheet row asks for, as the readers hand it to
// the runner: the screens' answers, a whole profile, or a line that cannot be
// read and why.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/model/Records.h"

namespace telvaro::eval {

// A line's own columns ("columns": {"name": "text", ...}), carried through as
// a sheet's are, in the line's order.
using LineColumns = std::vector<std::pair<std::string, std::string>>;

// What a user enters on the four question screens. Step 2's percentile frame
// is not part of it: Step 1's answer decides whether it is shown.
struct AnswersRequest {
    checks::Step1Entries Step1;
    checks::Step2Entries Step2;
    checks::Step3Entries Step3;
    checks::Step4Entries Step4;
    LineColumns Columns;
};

struct ProfileRequest {
    model::ApplicantProfile Profile;
    LineColumns Columns;
};

struct InvalidLine {
    std::string What;
    // The column (or answers path) at fault and its cell as read, when known.
    std::string Column;
    std::string Value;
    std::string Also;  // the other cells at fault: "column=value; column=value"
};

using ReadResult = std::variant<AnswersRequest, ProfileRequest, InvalidLine>;

}  // namespace telvaro::eval
