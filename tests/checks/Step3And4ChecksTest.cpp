/*
 * Checks how the answers of two form steps reach an applicant profile, and what is reported when
 * an answer is missing. The tests start from a profile made by SentinelProfile, pass it to
 * NextStep3 or NextStep4 and compare it with an expected profile, so that a field changed unasked
 * can show up too. An empty optional means the step succeeded; otherwise the failure tells which
 * list stopped it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Sentinel.h"
#include "telvaro/checks/ScreenChecks.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::checks {
namespace {

// These are list positions, not truth values: yes is 0 and no is 1, so an answer must be
// translated to kTrue or kFalse and not read as a bool.
constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kNone = -1;

TEST(ChecksStep3, StoresTheFourSliderPositions) {
    ApplicantProfile profile = SentinelProfile();
    EXPECT_EQ(NextStep3(Step3Entries{}, profile), std::nullopt);  // as first opened: all 10
    EXPECT_EQ(profile.LiteratureRating, 10);
    EXPECT_EQ(profile.MotivationRating, 10);

    // The profile still holds the tens of the first call, so this one must overwrite them. Four
    // different values would reveal two swapped fields.
    EXPECT_EQ(NextStep3(Step3Entries{{1, 4, 7, 2}}, profile), std::nullopt);
    ApplicantProfile expected = SentinelProfile();
    expected.LiteratureRating = 1;
    expected.SpeakingRating = 4;
    expected.WritingRating = 7;
    expected.MotivationRating = 2;
    EXPECT_EQ(profile, expected);
}

ApplicantProfile WithProjects(Int16 count, Int16 documented) {
    ApplicantProfile p = SentinelProfile();
    p.ProjectCountChoice = count;
    p.DocumentedProjectChoice = documented;
    return p;
}

TEST(ChecksStep4, AnswersStoredAsFlagsAndPositions) {
    ApplicantProfile profile = SentinelProfile();
    const Step4Entries entries{{3, 0}, {kYes, kNo, kNo, kYes, kNone, kYes}};
    EXPECT_EQ(NextStep4(entries, profile), std::nullopt);
    ApplicantProfile expected = WithProjects(3, 0);
    expected.HasPublished = kTrue;
    expected.HasWorkExperience = kFalse;
    expected.HasTeachingOrResearch = kFalse;
    expected.CanPayFees = kTrue;
    expected.HasExtracurricular = kTrue;
    EXPECT_EQ(profile, expected);
}

// An unselected project list is no failure: its -1 is stored as it is, unlike an unanswered yes/no
// list.
TEST(ChecksStep4, AllNoAndNothingElseChosen) {
    ApplicantProfile profile = SentinelProfile();
    const Step4Entries entries{{kNone, kNone}, {kNo, kNo, kNo, kNo, kNone, kNo}};
    EXPECT_EQ(NextStep4(entries, profile), std::nullopt);
    ApplicantProfile expected = WithProjects(-1, -1);
    expected.HasPublished = expected.HasWorkExperience = expected.HasTeachingOrResearch =
        expected.CanPayFees = expected.HasExtracurricular = kFalse;
    EXPECT_EQ(profile, expected);
}

TEST(ChecksStep4, TheCatsAnswerIsNeverRead) {
    Step4Entries entries{{1, 1}, {kYes, kYes, kYes, kYes, kNone, kNo}};
    ApplicantProfile unanswered = SentinelProfile();
    ASSERT_EQ(NextStep4(entries, unanswered), std::nullopt);
    // Index 4 is the cats question. Answering it either way must give the same profile as leaving
    // it at kNone.
    for (const int cats : {kYes, kNo}) {
        entries.YesNo[4] = cats;
        ApplicantProfile profile = SentinelProfile();
        EXPECT_EQ(NextStep4(entries, profile), std::nullopt);
        EXPECT_EQ(profile, unanswered);
    }
}

TEST(ChecksStep4, FirstUnansweredListThenExtracurricularProjectsKept) {
    struct Case {
        const char* name;
        Step4Entries entries;
        int failingList;
    };
    const Case cases[] = {
        {"nothing selected anywhere",
         {{kNone, kNone}, {kNone, kNone, kNone, kNone, kNone, kNone}},
         0},
        {"publication answered, work not", {{2, 1}, {kYes, kNone, kNone, kNone, kYes, kYes}}, 1},
        {"teaching missing", {{2, 1}, {kNo, kNo, kNone, kYes, kYes, kYes}}, 2},
        {"fees missing", {{2, 1}, {kNo, kNo, kNo, kNone, kYes, kNone}}, 3},
        {"only the extracurricular question missing",
         {{2, 1}, {kNo, kNo, kNo, kNo, kYes, kNone}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicantProfile profile = SentinelProfile();
        const CheckFailure expected{kYesNoMessage, "Combo2(" + std::to_string(c.failingList) + ")",
                                    "Combo2", c.failingList};
        EXPECT_EQ(NextStep4(c.entries, profile), expected);
        // The project positions are stored even though the step fails, but no flag is: in the
        // second case the yes for publication at index 0 must not show in the profile.
        EXPECT_EQ(profile, WithProjects(static_cast<Int16>(c.entries.Projects[0]),
                                        static_cast<Int16>(c.entries.Projects[1])));
    }
}

}  // namespace
}  // namespace telvaro::checks
