// Each question screen's "Next >>" check fed arbitrary texts, list selections
// and slider positions (only the values the widgets can produce). A check must
// never crash, must name a known message and control, must store only sound
// values when it passes, and must give the same answer twice.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "telvaro/checks/ScreenChecks.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Flag;
using telvaro::model::Int16;
using telvaro::model::IsTrue;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace {

using namespace telvaro;
using namespace telvaro::checks;

// Aborting, unlike assert, still stops the run when NDEBUG is defined, and the fuzzer records it
// as a crash with its input.
void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsFlag(Flag flag) {
    return flag == kTrue || flag == kFalse;
}

// Ties the failure's three naming fields together: a control in an array is its group plus the
// index, so group "Text1" with index 3 must give "Text1(3)", while a negative index marks a
// control that stands alone under the group's name.
void RequireWellFormed(const CheckFailure& failure) {
    static const std::set<std::string> messages{kGreQuestionMessage,       kScoreEntryMessage,
                                                kHighestPercentageMessage, kRankMessage,
                                                kStudentsMessage,          kYesNoMessage};
    Require(messages.count(failure.Message) == 1);
    if (failure.Index < 0) {
        Require(failure.Control == failure.Group);
    } else {
        Require(failure.Control == failure.Group + "(" + std::to_string(failure.Index) + ")");
    }
}

// Runs a check twice on copies of the same profile: both runs must agree.
template <typename Entries, typename Check>
std::optional<CheckFailure> RunTwice(const Entries& entries, ApplicantProfile& profile,
                                     Check check) {
    // The copy has to be taken before the first run, because a check writes its answers into the
    // profile it is given.
    ApplicantProfile again = profile;
    const auto failure = check(entries, profile);
    Require(check(entries, again) == failure);
    // Compared after a failure too, so whatever a refused check has already stored must also be
    // the same both times.
    Require(again == profile);
    if (failure) RequireWellFormed(*failure);
    return failure;
}

void FuzzStep1(FuzzedDataProvider& input, ApplicantProfile& profile) {
    Step1Entries entries;
    entries.GreChoice = input.ConsumeIntegralInRange(-1, 1);
    for (auto& text : entries.Texts) text = input.ConsumeRandomLengthString(40);
    const auto failure = RunTwice(entries, profile, NextStep1);
    // With no list entry selected (-1) the GRE question must be the failure reported, whatever the
    // texts hold.
    if (entries.GreChoice < 0) {
        Require(failure && failure->Message == kGreQuestionMessage && failure->Control == "Combo1");
        return;
    }
    if (failure) {
        Require(failure->Group == "Text1" && failure->Index >= 0 && failure->Index <= 4);
        return;
    }
    Require(IsFlag(profile.HasTakenGre));
    Require(profile.ClassTopPercent != 0.0 && profile.UniversityTopPercent != 0.0);
    Require(profile.ClassRank > 0 && profile.ClassSize > 0);
}

void FuzzStep2(FuzzedDataProvider& input, ApplicantProfile& profile) {
    profile.HasTakenGre = input.ConsumeBool() ? kTrue : kFalse;
    Step2Entries entries;
    // Worked out from the profile, so HasTakenGre has to be set first.
    entries.PercentileFrameShown = PercentileFrameShown(profile);
    for (auto& text : entries.Texts) text = input.ConsumeRandomLengthString(40);
    const auto failure = RunTwice(entries, profile, NextStep2);
    if (failure) {
        Require(failure->Group == "Text1" && failure->Index >= 0 && failure->Index <= 5);
        // Entries 3 to 5 may be blamed only while the percentile frame is shown; otherwise the
        // user would be sent to a hidden control.
        if (!entries.PercentileFrameShown) Require(failure->Index <= 2);
        return;
    }
    // Entry 6 never fails the check: "650" is stored as 650, and a text that is no 16-bit integer
    // as -1.
    Require(profile.SubjectScore == IntegerEntry(entries.Texts[6]).value_or(-1));
}

void FuzzStep3(FuzzedDataProvider& input, ApplicantProfile& profile) {
    Step3Entries entries;
    for (auto& slider : entries.Sliders) slider = input.ConsumeIntegralInRange<Int16>(1, 10);
    // Every slider position from 1 to 10 is a valid answer, so this check has no failure to
    // return.
    Require(!RunTwice(entries, profile, NextStep3));
    Require(profile.LiteratureRating == entries.Sliders[0]);
    Require(profile.MotivationRating == entries.Sliders[3]);
}

void FuzzStep4(FuzzedDataProvider& input, ApplicantProfile& profile) {
    Step4Entries entries;
    for (auto& project : entries.Projects) project = input.ConsumeIntegralInRange(-1, 6);
    for (auto& answer : entries.YesNo) answer = input.ConsumeIntegralInRange(-1, 1);
    const auto failure = RunTwice(entries, profile, NextStep4);
    // Tested before the failure is looked at: both project choices are stored even when a yes/no
    // answer is refused, an unselected -1 included.
    Require(profile.ProjectCountChoice == entries.Projects[0]);
    Require(profile.DocumentedProjectChoice == entries.Projects[1]);
    if (failure) {
        Require(failure->Message == kYesNoMessage && failure->Group == "Combo2");
        // The control blamed must really be unanswered, and answer 4 may stay unselected without
        // being refused.
        Require(failure->Index != 4 && entries.YesNo[failure->Index] < 0);
        return;
    }
    for (Flag flag :
         {profile.HasPublished, profile.HasWorkExperience, profile.HasTeachingOrResearch,
          profile.CanPayFees, profile.HasExtracurricular}) {
        Require(IsFlag(flag));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ApplicantProfile profile;
    // An exhausted provider returns the lowest value of a range, so empty input runs step 1 with
    // GreChoice -1 and ends at the GRE question's failure.
    switch (input.ConsumeIntegralInRange(1, 4)) {
        case 1:
            FuzzStep1(input, profile);
            break;
        case 2:
            FuzzStep2(input, profile);
            break;
        case 3:
            FuzzStep3(input, profile);
            break;
        default:
            FuzzStep4(input, profile);
            break;
    }
    return 0;
}
