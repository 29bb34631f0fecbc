// "Step 2 of 4" through its widgets.
#include "WizardFixture.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;

namespace telvaro::shell::test {
namespace {

// Checks which entries the second screen refuses and what it writes to the profile. Open() leads
// through the earlier screens with a chosen GRE answer, which decides whether the percentile boxes
// are shown and tested. The table covers the check order; the later tests read the profile after
// Next, some of them going back through the wizard to show what a second pass changes and what it
// leaves alone.
class UiShellStep2 : public WizardTest {
  protected:
    // Takes the index in Step 1's GRE list: 0 shows the percentiles, 1 hides them. Call it before
    // touching a Step 2 widget, since it brings the wizard there.
    void Open(int greChoice) {
        PassWelcome();
        PassStep1(greChoice);
        ASSERT_TRUE(IsShown(Step2()));
    }
};

const char* const kScore = " Error in score entry (must be a valid number)";

struct Step2Case {
    const char* name;
    int gre;
    QStringList texts;  // Text1(0) to Text1(6)
    // Object name of the control at fault: "Text1_5" stands for Text1(5).
    const char* focus;  // "" when the screen moves on
};
void PrintTo(const Step2Case& c, std::ostream* os) {
    *os << c.name;
}

class UiShellStep2Checks : public UiShellStep2, public ::testing::WithParamInterface<Step2Case> {};

TEST_P(UiShellStep2Checks, TestsTheScoresThenThePercentilesShown) {
    const Step2Case& c = GetParam();
    Open(c.gre);
    FillStep2(c.texts);
    Click(NextButton(Step2()));

    // One body serves both outcomes; an accepted row must give no message and show Step 3, a
    // refused one must not even load it.
    if (QString(c.focus).isEmpty()) {
        EXPECT_TRUE(Prompts().isEmpty());
        EXPECT_TRUE(IsShown(Step3()));
    } else {
        EXPECT_EQ(Prompts(), QStringList{kScore});
        EXPECT_EQ(FocusedName(), c.focus);
        EXPECT_TRUE(IsShown(Step2()));
        EXPECT_FALSE(Step3().IsLoaded());
    }
}

// Boxes 0 to 2 are scores, 3 to 5 percentiles and 6 the subject score. In the first row boxes 1
// and 3 are both empty, and box 1 is blamed because scores come first. With GRE answer 1 the texts
// "abc", "" and "x" in the percentile boxes do not stop the user.
INSTANTIATE_TEST_SUITE_P(
    CheckTable, UiShellStep2Checks,
    ::testing::Values(
        Step2Case{"ScoreBeforePercentile", 0, {"560", "", "680", "", "82", "79", ""}, "Text1_1"},
        Step2Case{"OnePercentileEmpty", 0, {"560", "720", "680", "75", "82", "", ""}, "Text1_5"},
        Step2Case{"EverythingEmpty", 0, {"", "", "", "", "", "", ""}, "Text1_0"},
        Step2Case{"ScoreBeyond16Bits", 0, {"560", "99999", "680", "75", "82", "79", ""}, "Text1_1"},
        Step2Case{
            "HiddenPercentilesAreNotTested", 1, {"600", "700", "650", "abc", "", "x", "780"}, ""},
        Step2Case{
            "SubjectScoreIsNeverAnError", 0, {"560", "720", "680", "75", "82", "79", "abc"}, ""}),
    [](const ::testing::TestParamInfo<Step2Case>& info) { return std::string(info.param.name); });

TEST_F(UiShellStep2, StoresTheScoresAndPercentilesWithTheGre) {
    Open(0);
    FillStep2({"560", "720", "680", "75", "82", "79", ""});
    Click(NextButton(Step2()));
    const ApplicantProfile& p = Profile();
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::array{p.VerbalScore, p.QuantitativeScore, p.AnalyticalScore}),
              (std::array<Int16, 3>{560, 720, 680}));
    EXPECT_EQ((std::array{p.VerbalPercentile, p.QuantitativePercentile, p.AnalyticalPercentile}),
              (std::array<Int16, 3>{75, 82, 79}));
    // An empty subject box is stored as -1, which keeps "no score" apart from a real 0.
    EXPECT_EQ(p.SubjectScore, -1);
}

// The first pass stores 75, 82 and 79. After the answer changes to "No", the second pass replaces
// the scores but must not read the hidden boxes: the "1" put in box 3 never reaches the profile,
// and 75 stays.
TEST_F(UiShellStep2, WithoutTheGreThePercentileFieldsAreLeftAsTheyWere) {
    Open(0);
    FillStep2({"560", "720", "680", "75", "82", "79", ""});
    Click(NextButton(Step2()));
    Click(BackButton(Step3()));  // back to Step 2, back to Step 1, answer "No"
    Click(BackButton(Step2()));
    GreList()->setCurrentIndex(1);
    Click(NextButton(Step1()));

    ScoreBox(3)->setText("1");  // hidden boxes, changed behind the user's back
    FillStep2({"600", "700", "650"});
    Click(NextButton(Step2()));
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(Profile().VerbalScore, 600);
    EXPECT_EQ(Profile().VerbalPercentile, 75);
    EXPECT_EQ(Profile().AnalyticalPercentile, 79);
}

// Scores round half to even: 650.5 gives 650 and 651.5 gives 652. A subject entry that is no
// number, or like 1e9 does not fit 16 bits, is stored as -1 without a message.
TEST_F(UiShellStep2, SubjectScoresAndRoundingAsStored) {
    Open(0);
    struct Case {
        const char* verbal;
        const char* subject;
        Int16 verbalStored;
        Int16 subjectStored;
    };
    for (const Case c :
         {Case{"650.5", "", 650, -1}, Case{"651.5", "abc", 652, -1}, Case{"560", "0", 560, 0},
          Case{"560", "-1", 560, -1}, Case{"560", "780", 560, 780}, Case{"560", "1e9", 560, -1}}) {
        FillStep2({c.verbal, "720", "680", "75", "82", "79", c.subject});
        Click(NextButton(Step2()));
        EXPECT_TRUE(Prompts().isEmpty()) << c.verbal << " " << c.subject;
        EXPECT_EQ(Profile().VerbalScore, c.verbalStored) << c.verbal;
        EXPECT_EQ(Profile().SubjectScore, c.subjectStored) << c.subject;
        // Returns to Step 2, where the next case is filled in.
        Click(BackButton(Step3()));
    }
}

TEST_F(UiShellStep2, TheScreenHasItsDesignedTexts) {
    Open(0);
    QWidget* window = Step2().Window();
    EXPECT_EQ(window->windowTitle(), "Step 2 of 4");
    EXPECT_EQ(PercentileFrame()->title(), "Percentile");
    EXPECT_EQ(Find<QGroupBox>(Step2(), "Frame2")->title(), "Score");
    EXPECT_EQ(EstimateLabel()->text(), "(Estimate)");
    EXPECT_EQ(window->findChild<QLabel*>("Label3")->text(), "Subject GRE Score  if any");
    // Because the frame is the parent, hiding it hides the percentile boxes too.
    EXPECT_EQ(ScoreBox(3)->parentWidget(), PercentileFrame());
    EXPECT_EQ(BackButton(Step2())->text(), "<< Back");
}

}  // namespace
}  // namespace telvaro::shell::test
