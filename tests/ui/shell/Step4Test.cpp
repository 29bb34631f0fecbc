// "Step 4 of 4": the Yes/No checks and the evaluation it starts.
#include <stdexcept>

#include "WizardFixture.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;
using telvaro::model::Flag;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::shell::test {
namespace {

// Tests the last screen, where Next stores the answers, checks the Yes/No lists and, if none that
// counts is open, runs the evaluation. The fixture walks through the whole wizard first. A run
// counter tells whether the results step was started, and the profile and result are read
// afterwards. Step 4 stays on screen after an evaluation, so several tests change an answer and
// press Next again. These constants are list indexes, with -1 for no selection.
constexpr int kNone = -1;
constexpr int kYes = 0;
constexpr int kNo = 1;
const char* const kYesNoMessage = " Please select 'Yes' or 'No' From the box";

class UiShellStep4 : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        WalkToStep4();
    }
};

struct Step4Case {
    const char* name;
    // Combo2(4) is the cats question, the one list that may stay unanswered.
    std::array<int, 6> yesNo;  // Combo2(0) to Combo2(5)
    const char* focus;
};
void PrintTo(const Step4Case& c, std::ostream* os) {
    *os << c.name;
}

class UiShellStep4Checks : public UiShellStep4, public ::testing::WithParamInterface<Step4Case> {};

TEST_P(UiShellStep4Checks, RefusesAnUnansweredQuestionWithoutEvaluating) {
    // The first pair goes to the two project lists: the count is left open, the documented
    // projects get entry 3. Both values are expected in the profile although the Yes/No check then
    // refuses.
    AnswerStep4({kNone, 3}, GetParam().yesNo);
    Click(NextButton(Step4()));
    EXPECT_EQ(Prompts(), QStringList{kYesNoMessage});
    EXPECT_EQ(FocusedName(), GetParam().focus);
    EXPECT_EQ(resultsRuns, 0);
    // the project answers are stored before the checks
    EXPECT_EQ(Profile().ProjectCountChoice, -1);
    EXPECT_EQ(Profile().DocumentedProjectChoice, 3);
}

// The first open list in index order gets the focus. In "WorkExperienceUnanswered" lists 1, 2 and
// 3 are open and 1 is named. The last row answers the cats question but not list 5, which is still
// refused.
INSTANTIATE_TEST_SUITE_P(
    CheckTable, UiShellStep4Checks,
    ::testing::Values(
        Step4Case{"NothingSelected", {kNone, kNone, kNone, kNone, kNone, kNone}, "Combo2_0"},
        Step4Case{"WorkExperienceUnanswered", {kYes, kNone, kNone, kNone, kYes, kYes}, "Combo2_1"},
        Step4Case{"FeesUnanswered", {kNo, kNo, kYes, kNone, kNone, kNone}, "Combo2_3"},
        Step4Case{
            "ExtracurricularAfterTheFourOthers", {kNo, kNo, kNo, kNo, kYes, kNone}, "Combo2_5"}),
    [](const ::testing::TestParamInfo<Step4Case>& info) { return std::string(info.param.name); });

TEST_F(UiShellStep4, AllNoWithTheOptionalListsEmptyRunsTheEvaluation) {
    // The project lists and the cats question are left open, and none of them may hold up the
    // evaluation.
    AnswerStep4({kNone, kNone}, {kNo, kNo, kNo, kNo, kNone, kNo});
    Click(NextButton(Step4()));
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(resultsRuns, 1);
    const ApplicantProfile& p = Profile();
    EXPECT_EQ((std::array{p.HasPublished, p.HasWorkExperience, p.HasTeachingOrResearch,
                          p.CanPayFees, p.HasExtracurricular}),
              (std::array<Flag, 5>{kFalse, kFalse, kFalse, kFalse, kFalse}));
    EXPECT_EQ(p.ProjectCountChoice, -1);
    EXPECT_EQ(p.DocumentedProjectChoice, -1);
    // A default-constructed result is the mark of an evaluation that wrote nothing.
    EXPECT_NE(Result(), EvaluationResult{});  // the evaluation wrote its results
}

TEST_F(UiShellStep4, EachYesBecomesTrueAndTheCatsAnswerChangesNothing) {
    AnswerStep4({6, 2}, {kYes, kNo, kYes, kYes, kYes, kYes});
    Click(NextButton(Step4()));
    // Profile and result are copied by value here, so the second press of Next has an independent
    // state to be compared with.
    const ApplicantProfile withCats = Profile();
    const EvaluationResult resultWithCats = Result();
    EXPECT_EQ(withCats.HasPublished, kTrue);
    EXPECT_EQ(withCats.HasWorkExperience, kFalse);
    EXPECT_EQ(withCats.HasTeachingOrResearch, kTrue);
    EXPECT_EQ(withCats.CanPayFees, kTrue);
    EXPECT_EQ(withCats.HasExtracurricular, kTrue);
    EXPECT_EQ(withCats.ProjectCountChoice, 6);

    // Only the cats answer changes before the second run, so any difference in the profile or the
    // result would come from it.
    YesNoList(4)->setCurrentIndex(kNo);
    Click(NextButton(Step4()));
    EXPECT_EQ(Profile(), withCats);
    EXPECT_EQ(Result(), resultWithCats);
}

// A second press must evaluate again from the changed answer but keep the same results window.
// Comparing the window pointers shows that no second one took its place, and the differing result
// shows that the new "Yes" was used.
TEST_F(UiShellStep4, NextPressedAgainReRunsTheEvaluationOnOneResultsScreen) {
    AnswerStep4({0, 0}, {kNo, kNo, kNo, kNo, kNone, kNo});
    Click(NextButton(Step4()));
    QWidget* firstResults = results.Window();
    const EvaluationResult before = Result();

    YesNoList(0)->setCurrentIndex(kYes);  // published after all
    Click(NextButton(Step4()));
    EXPECT_EQ(resultsRuns, 2);
    EXPECT_EQ(results.Window(), firstResults);
    EXPECT_EQ(Profile().HasPublished, kTrue);
    EXPECT_NE(Result(), before);
    EXPECT_TRUE(IsShown(Step4()));
}

// The replaced step throws in place of evaluating. Its what() text must appear as the one message,
// and the exception must not escape the click, or the test itself would end there.
TEST_F(UiShellStep4, AResultsStepThatFailsIsReportedAndTheProgramGoesOn) {
    wizard.ReplaceResultsStep([] { throw std::runtime_error("the database file was not found"); });
    AnswerStep4({0, 0}, {kNo, kNo, kNo, kNo, kNone, kNo});
    Click(NextButton(Step4()));
    EXPECT_EQ(Prompts(), QStringList{"the database file was not found"});
    EXPECT_TRUE(IsShown(Step4()));
    // Lets pending events run first, so a shutdown queued by the failure would show up as a
    // missing connector.
    ProcessEvents();
    EXPECT_NE(wizard.Connector(), nullptr);
}

TEST_F(UiShellStep4, TheScreenStartsWithNothingSelected) {
    QWidget* window = Step4().Window();
    EXPECT_EQ(window->windowTitle(), "Step 4 of 4");
    for (int index = 0; index < 2; ++index) {
        // The index must be -1 rather than 0, since 0 is a real answer and would be stored as one.
        EXPECT_EQ(ProjectList(index)->currentIndex(), -1);
        EXPECT_EQ(ProjectList(index)->count(), 7);
    }
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(YesNoList(index)->currentIndex(), -1);
        EXPECT_EQ(YesNoList(index)->count(), 2);
    }
    EXPECT_EQ(ProjectList(0)->itemText(6), "> 25");
    EXPECT_EQ(window->findChild<QLabel*>("Label5")->text(),
              "Do you have any academic teaching or research experince?");
}

}  // namespace
}  // namespace telvaro::shell::test
