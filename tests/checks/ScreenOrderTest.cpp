// The question screens' checks in the wizard's order, as telvaro-eval runs
// them: the first screen that refuses is named, the ones before it have
// stored their answers, and Step 2's percentiles are asked for exactly when
// Step 1 recorded the GRE as taken.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "telvaro/checks/ScreenChecks.h"

using telvaro::model::ApplicantProfile;

namespace telvaro::checks {
namespace {

struct Answers {
    Step1Entries Step1{kYesPosition, {"90", "96", "72", "5", "60"}};
    Step2Entries Step2{{"560", "720", "680", "75", "82", "79", ""}, true};
    Step3Entries Step3;
    Step4Entries Step4{{1, 2}, {0, 1, 1, 0, 0, 1}};
};

std::optional<ScreenRefusal> Check(const Answers& answers, ApplicantProfile& profile) {
    return CheckScreensInOrder(answers.Step1, answers.Step2, answers.Step3, answers.Step4, profile);
}

TEST(ChecksScreenOrder, TheFirstScreenThatRefusesIsNamed) {
    struct Case {
        const char* name;
        void (*spoil)(Answers&);
        const char* form;  // null: every screen passes
        const char* control;
    };
    const Case cases[] = {
        {"all pass", [](Answers&) {}, nullptr, ""},
        {"no GRE answer", [](Answers& a) { a.Step1.GreChoice = kNoSelection; }, "Form2", "Combo1"},
        {"Step 2 and Step 4 bad",
         [](Answers& a) {
             a.Step2.Texts[0] = "abc";
             a.Step4.YesNo[0] = kNoSelection;
         },
         "Form3", "Text1(0)"},
        {"Step 4 alone bad", [](Answers& a) { a.Step4.YesNo[2] = kNoSelection; }, "Form5",
         "Combo2(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        c.spoil(answers);
        ApplicantProfile profile;
        const std::optional<ScreenRefusal> refusal = Check(answers, profile);
        if (c.form == nullptr) {
            EXPECT_EQ(refusal, std::nullopt);
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_STREQ(refusal->Form, c.form);
        EXPECT_EQ(refusal->Failure.Control, c.control);
    }
}

TEST(ChecksScreenOrder, ScreensBeforeTheRefusalHaveStoredTheirAnswers) {
    Answers answers;
    answers.Step4.YesNo[0] = kNoSelection;
    ApplicantProfile profile;
    ASSERT_TRUE(Check(answers, profile).has_value());
    EXPECT_EQ(profile.ClassRank, 5);
    EXPECT_EQ(profile.QuantitativeScore, 720);
    EXPECT_EQ(profile.QuantitativePercentile, 82);
}

// The frame follows Step 1's answer, whatever the Step 2 entries say of it.
TEST(ChecksScreenOrder, ThePercentileFrameShowsExactlyWhenTheGreWasTaken) {
    for (const bool frameClaimed : {true, false}) {
        SCOPED_TRACE(frameClaimed);
        Answers taken;
        taken.Step2 = {{"560", "720", "680", "", "82", "79", ""}, frameClaimed};
        ApplicantProfile profile;
        const std::optional<ScreenRefusal> refusal = Check(taken, profile);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_STREQ(refusal->Form, "Form3");
        EXPECT_EQ(refusal->Failure.Index, 3);

        Answers notTaken = taken;
        notTaken.Step1.GreChoice = 1;  // "No"
        ApplicantProfile estimated;
        EXPECT_EQ(Check(notTaken, estimated), std::nullopt);
    }
    ApplicantProfile profile;
    profile.HasTakenGre = model::kTrue;
    EXPECT_TRUE(PercentileFrameShown(profile));
    profile.HasTakenGre = model::kFalse;
    EXPECT_FALSE(PercentileFrameShown(profile));
}

}  // namespace
}  // namespace telvaro::checks
