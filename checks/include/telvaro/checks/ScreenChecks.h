#pragma once
// What each question screen's "Next >>" does to the profile, as plain
// functions of the screen's entries. A function checks in the screen's order,
// stores what the screen stores (including what it stores before a later check
// fails) and returns the first failure, or nothing when the screen may move
// on. Navigation, message boxes and focus moves are the screen's own business;
// Step 4's screen runs the evaluation after a pass.

#include <array>
#include <optional>
#include <string>

#include "telvaro/checks/NumberEntry.h"
#include "telvaro/model/Records.h"

namespace telvaro::checks {

// The messages, as the screens show them (leading blanks and double blanks
// included).
inline constexpr const char* kGreQuestionMessage = "Indicate if you have taken GRE or not";
inline constexpr const char* kScoreEntryMessage = " Error in score entry (must be a valid number)";
// A highest percentage of 0 would make the grade ratios a division by zero.
inline constexpr const char* kHighestPercentageMessage =
    " Error in highest percentage entry (must be a  number other than 0)";
inline constexpr const char* kRankMessage = " Error in Rank entry (must be a  number > 0)";
inline constexpr const char* kStudentsMessage = " Error in Students entry (must be a  number > 0)";
inline constexpr const char* kYesNoMessage = " Please select 'Yes' or 'No' From the box";

// The first check that failed and the control that gets the focus.
struct CheckFailure {
    std::string Message;
    std::string Control;  // "Text1(2)", "Combo1", "Combo2(3)"
    std::string Group;    // "Text1"
    int Index = -1;       // 2; -1 for a control outside an indexed group

    bool operator==(const CheckFailure&) const = default;
};

// A drop-down list's selected position; -1 when nothing is selected.
inline constexpr int kNoSelection = -1;
// Position of "Yes" in every Yes/No list ("No" is 1).
inline constexpr int kYesPosition = 0;

// The items of the lists, by position: every Yes/No list, and Step 4's two
// project lists.
inline constexpr std::array<const char*, 2> kYesNoCaptions{"Yes", "No"};
inline constexpr std::array<const char*, model::kLastProjectChoice + 1> kProjectScaleCaptions{
    "< 3", "3 to 6", "7 to 10", "11 to 15", "16 to 20", "21 to 25", "> 25"};

// Step 1: the GRE list (Combo1) and Text1(0)..Text1(4).
struct Step1Entries {
    int GreChoice = kNoSelection;
    std::array<std::string, 5> Texts;
};
std::optional<CheckFailure> NextStep1(const Step1Entries& entries,
                                      model::ApplicantProfile& profile);

// Step 2: Text1(0)..Text1(6) and whether the "Percentile" frame is shown.
struct Step2Entries {
    std::array<std::string, 7> Texts;
    bool PercentileFrameShown = true;
};
std::optional<CheckFailure> NextStep2(const Step2Entries& entries,
                                      model::ApplicantProfile& profile);

// Step 3: the positions of Slider1(0)..Slider1(3), each 1 to 10.
struct Step3Entries {
    std::array<model::Int16, 4> Sliders{model::kHighestRating, model::kHighestRating,
                                        model::kHighestRating, model::kHighestRating};
};
std::optional<CheckFailure> NextStep3(const Step3Entries& entries,
                                      model::ApplicantProfile& profile);

// Step 4: the project lists Combo1(0), Combo1(1) (positions 0 to 6) and the
// Yes/No lists Combo2(0)..Combo2(5).
struct Step4Entries {
    std::array<int, 2> Projects{kNoSelection, kNoSelection};
    std::array<int, 6> YesNo{kNoSelection, kNoSelection, kNoSelection,
                             kNoSelection, kNoSelection, kNoSelection};
};
std::optional<CheckFailure> NextStep4(const Step4Entries& entries,
                                      model::ApplicantProfile& profile);

// Step 2's "Percentile" frame shows exactly when Step 1 recorded the GRE as
// taken.
bool PercentileFrameShown(const model::ApplicantProfile& profile);

// The screen that refused the answers, by its form name ("Form2" for Step 1
// .. "Form5" for Step 4), and why.
struct ScreenRefusal {
    const char* Form;
    CheckFailure Failure;
};

// The wizard's way through the question screens: each screen's "Next >>" in
// the wizard's order on `profile`, Step 2's frame shown as Step 1 leaves it
// (whatever `step2` says); the first refusal, or nothing when Step 4 passes.
std::optional<ScreenRefusal> CheckScreensInOrder(const Step1Entries& step1,
                                                 const Step2Entries& step2,
                                                 const Step3Entries& step3,
                                                 const Step4Entries& step4,
                                                 model::ApplicantProfile& profile);

}  // namespace telvaro::checks
