#pragma once
// Reads one input line: a JSON object holding either the screens' answers or
// a whole profile. Anything else is an invalid line with a message that names
// what is wrong.

#include <string>
#include <string_view>
#include <variant>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/model/Records.h"

namespace telvaro::eval {

// What a user enters on the four question screens. Step 2's percentile frame
// is not part of it: Step 1's answer decides whether it is shown.
struct AnswersRequest {
    checks::Step1Entries Step1;
    checks::Step2Entries Step2;
    checks::Step3Entries Step3;
    checks::Step4Entries Step4;
};

struct ProfileRequest {
    ApplicantProfile Profile;
};

struct InvalidLine {
    std::string What;
    // The column (or answers path) at fault and its cell as read, when known.
    std::string Column;
    std::string Value;
};

using ReadResult = std::variant<AnswersRequest, ProfileRequest, InvalidLine>;

ReadResult ReadLine(std::string_view line);
// The same into `result`, which a caller may keep from line to line.
void ReadLine(std::string_view line, ReadResult& result);

}  // namespace telvaro::eval
