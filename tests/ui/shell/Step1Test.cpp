// "Step 1 of 4" through its widgets: the check order, the messages, the
// focus, what is stored, and what it sets on Step 2.
#include <QImage>

#include "WizardFixture.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::shell::test {
namespace {

// Drives the first wizard screen as a user would: fill the boxes, press Next, then look at the
// message box, the focused control and the applicant profile. The fixture walks past the welcome
// screen first, so each test begins on Step 1. A table of refused entries pins down which check
// wins when several controls are at fault. The other tests follow accepted entries into the
// profile and on to Step 2, whose layout depends on the GRE answer.
class UiShellStep1 : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        PassWelcome();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on from the
        // wrong screen.
        ASSERT_TRUE(IsShown(Step1()));
    }
};

struct Step1Case {
    const char* name;
    // Index in the GRE list: 0 is "Yes", 1 is "No", -1 leaves it unanswered.
    int gre;
    QStringList texts;  // Text1(0) to Text1(4)
    const char* prompt;
    const char* focus;
};
// GoogleTest finds this through argument-dependent lookup and prints the row's name instead of the
// raw bytes of the struct.
void PrintTo(const Step1Case& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class UiShellStep1Checks : public UiShellStep1, public ::testing::WithParamInterface<Step1Case> {};

TEST_P(UiShellStep1Checks, RefusesWithTheMessageAndFocusOnTheControlAtFault) {
    const Step1Case& c = GetParam();
    FillStep1(c.gre, c.texts);
    Click(NextButton(Step1()));

    EXPECT_EQ(Prompts(), QStringList{c.prompt});
    EXPECT_EQ(FocusedName(), c.focus);
    EXPECT_TRUE(IsShown(Step1()));
    // A refusal must stop before Step 2 is even loaded, not merely leave it hidden.
    EXPECT_FALSE(Step2().IsLoaded());
}

// Messages are compared character for character, so the leading and double blanks in these four
// texts count.
const char* const kScore = " Error in score entry (must be a valid number)";
const char* const kRank = " Error in Rank entry (must be a  number > 0)";
const char* const kStudents = " Error in Students entry (must be a  number > 0)";
const char* const kHighest = " Error in highest percentage entry (must be a  number other than 0)";

// All five boxes must hold numbers before any is tested for zero or sign. A rank of 40000 is above
// 32767, the 16-bit maximum, and so gets the score message, not the rank one. Ranks are tested
// after rounding: 0.4 and 0.5 both become 0 and are refused. Row names become part of the test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    CheckTable, UiShellStep1Checks,
    ::testing::Values(
        Step1Case{"NothingAnswered",
                  -1,
                  {"", "", "", "", ""},
                  "Indicate if you have taken GRE or not",
                  "Combo1"},
        Step1Case{"GreUnansweredComesFirst",
                  -1,
                  {"90", "96", "72", "5", "60"},
                  "Indicate if you have taken GRE or not",
                  "Combo1"},
        Step1Case{"OwnAverageBeforeRank", 0, {"90", "96", "abc", "", "60"}, kScore, "Text1_2"},
        Step1Case{"ClassTopEmpty", 1, {"", "96", "72", "5", "60"}, kScore, "Text1_0"},
        Step1Case{"StudentsNotANumber", 0, {"90", "96", "72", "5", "1,5"}, kScore, "Text1_4"},
        Step1Case{"RealTooLarge", 0, {"1e999", "96", "72", "5", "60"}, kScore, "Text1_0"},
        Step1Case{"RankBeyond16Bits", 0, {"90", "96", "72", "40000", "60"}, kScore, "Text1_3"},
        Step1Case{"ClassTopZero", 0, {"0", "96", "72", "5", "60"}, kHighest, "Text1_0"},
        Step1Case{"UniversityTopZero", 0, {"90", "0.0", "0", "5", "60"}, kHighest, "Text1_1"},
        Step1Case{"RankZero", 0, {"90", "96", "72", "0", "60"}, kRank, "Text1_3"},
        Step1Case{"RankNegative", 0, {"90", "96", "72", "-3", "60"}, kRank, "Text1_3"},
        Step1Case{"RankRoundsToZero", 0, {"90", "96", "72", "0.4", "60"}, kRank, "Text1_3"},
        Step1Case{"RankHalfRoundsToEvenZero", 0, {"90", "96", "72", "0.5", "60"}, kRank, "Text1_3"},
        Step1Case{"NoStudents", 1, {"90", "96", "72", "5", "0"}, kStudents, "Text1_4"}),
    [](const ::testing::TestParamInfo<Step1Case>& info) { return std::string(info.param.name); });

// The drop-down list that the "Error" box sends the user back to shows that
// it has the focus, although no key moved it there.
TEST_F(UiShellStep1, TheListTheErrorBoxPointsToShowsItsFocus) {
    // A widget has the keyboard focus only while its window is active, so without this wait the
    // two pictures could be equal.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Step1().Window()));
    RecordBox(0)->setFocus();
    const QImage unfocused = GreList()->grab().toImage();
    Click(NextButton(Step1()));  // nothing answered
    ASSERT_EQ(Prompts().size(), 1);
    ASSERT_EQ(FocusedName(), "Combo1");
    EXPECT_NE(GreList()->grab().toImage(), unfocused);
}

// Grades are the own average over the highest one, scaled to 4: 72 / 90 * 4 = 3.2 and 72 / 96 * 4
// = 3.0. The first has no exact binary form, hence the tolerant comparison.
TEST_F(UiShellStep1, TheWorkedExampleIsStoredAndStep2AsksForPercentiles) {
    FillStep1(0, {"90", "96", "72", "5", "60"});
    Click(NextButton(Step1()));

    EXPECT_TRUE(Prompts().isEmpty());
    const ApplicantProfile& p = Profile();
    EXPECT_EQ(p.HasTakenGre, kTrue);
    EXPECT_EQ(p.ClassTopPercent, 90.0);
    EXPECT_EQ(p.UniversityTopPercent, 96.0);
    EXPECT_EQ(p.OwnPercent, 72.0);
    EXPECT_DOUBLE_EQ(p.ClassGrade, 3.2);
    EXPECT_EQ(p.UniversityGrade, 3.0);
    EXPECT_EQ(p.ClassRank, 5);
    EXPECT_EQ(p.ClassSize, 60);

    EXPECT_FALSE(IsShown(Step1()));
    ASSERT_TRUE(IsShown(Step2()));
    EXPECT_TRUE(EstimateLabel()->isHidden());
    EXPECT_FALSE(PercentileFrame()->isHidden());
}

TEST_F(UiShellStep1, RanksRoundHalfToEven) {
    struct Case {
        const char* entry;
        Int16 stored;
    };
    // Halves go to the even neighbour, so 2.5 is stored as 2 but 3.5 as 4. Blanks around a number
    // are accepted.
    for (const Case c : {Case{"0.6", 1}, Case{"2.5", 2}, Case{"3.5", 4}, Case{" 7 ", 7}}) {
        FillStep1(0, {"90", "96", "72", c.entry, "60"});
        Click(NextButton(Step1()));
        EXPECT_TRUE(Prompts().isEmpty()) << c.entry;
        EXPECT_EQ(Profile().ClassRank, c.stored) << c.entry;
        Click(BackButton(Step2()));  // back for the next case
    }
}

// The student count is checked last, and a refusal there undoes nothing: the rank and both grades,
// 60 / 80 * 4 = 3.0 and 60 / 100 * 4 = 2.4, are already in the profile.
TEST_F(UiShellStep1, AStudentsFailureKeepsWhatWasStoredBeforeIt) {
    FillStep1(1, {"80", "100", "60", "5", "0"});
    Click(NextButton(Step1()));

    EXPECT_EQ(Prompts(), QStringList{kStudents});
    EXPECT_EQ(Profile().ClassRank, 5);
    EXPECT_DOUBLE_EQ(Profile().ClassGrade, 3.0);
    EXPECT_DOUBLE_EQ(Profile().UniversityGrade, 2.4);
    EXPECT_EQ(Profile().HasTakenGre, kFalse);
}

TEST_F(UiShellStep1, TheGreAnswerSetsStep2AfreshEachTime) {
    PassStep1(1);  // "No": the scores are estimates, no percentiles
    ASSERT_TRUE(IsShown(Step2()));
    EXPECT_FALSE(EstimateLabel()->isHidden());
    EXPECT_TRUE(PercentileFrame()->isHidden());
    // The box sits inside the percentile frame, so isVisible() follows the frame, whereas
    // isHidden() tells only whether a widget itself was hidden.
    EXPECT_FALSE(ScoreBox(3)->isVisible());

    Click(BackButton(Step2()));
    GreList()->setCurrentIndex(0);  // now "Yes"
    Click(NextButton(Step1()));
    EXPECT_TRUE(EstimateLabel()->isHidden());
    EXPECT_FALSE(PercentileFrame()->isHidden());
    EXPECT_TRUE(ScoreBox(3)->isVisible());
}

TEST_F(UiShellStep1, TheScreenStartsEmptyWithItsDesignedTexts) {
    QWidget* window = Step1().Window();
    EXPECT_EQ(window->windowTitle(), "Step 1 of 4");
    EXPECT_EQ(window->size(), QSize(509, 350));
    EXPECT_EQ(GreList()->currentIndex(), -1);
    EXPECT_EQ(GreList()->itemText(0), "Yes");
    EXPECT_EQ(GreList()->itemText(1), "No");
    for (int index = 0; index < 5; ++index) {
        EXPECT_TRUE(RecordBox(index)->text().isEmpty());
    }
    EXPECT_EQ(NextButton(Step1())->text(), "Next >>");
    EXPECT_EQ(CancelButton(Step1())->text(), "Cancel");
    EXPECT_EQ(window->findChild<QLabel*>("Label2_0")->text(),
              "The highest average percentage in your class ");
    EXPECT_EQ(window->findChild<QLabel*>("Label5")->palette().color(QPalette::WindowText),
              QColor(0, 0, 255));
}

}  // namespace
}  // namespace telvaro::shell::test
