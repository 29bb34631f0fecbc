#pragma once
// Reads one input line: a JSON object holding either the screens' answers or
// a whole profile. Anything else is an invalid line with a message that names
// what is wrong.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/model/Records.h"

namespace telvaro::eval {

// What a user enters on the four question screens. Step 2's percentile frame
// is not part of it: Step 1's answer decides whether it is shown.
// A line's own columns ("columns": {"name": "text", ...}), carried through as
// a sheet's are, in the line's order.
using LineColumns = std::vector<std::pair<std::string, std::string>>;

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

ReadResult ReadLine(std::string_view line);
// The names of a line's own "columns", in its order; none when the line has
// none or cannot be read.
std::vector<std::string> ColumnNamesOfLine(std::string_view line);
// The same into `result`, which a caller may keep from line to line.
void ReadLine(std::string_view line, ReadResult& result);

}  // namespace telvaro::eval
