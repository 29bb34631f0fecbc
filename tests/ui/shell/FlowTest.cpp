// Start-up, the screen-flow table, the ways out and the program's end.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <functional>

#include "WizardFixture.h"

using telvaro::model::kFalse;

namespace telvaro::shell::test {
namespace {

using UiShellFlow = WizardTest;

TEST_F(UiShellFlow, StartUpShowsOnlyTheWelcomeScreenAndCreatesTheConnector) {
    EXPECT_TRUE(IsShown(Welcome()));
    EXPECT_EQ(wizard.Forms().LoadedCount(), 1);
    ASSERT_NE(wizard.Connector(), nullptr);
    EXPECT_EQ(wizard.Connector()->GetConnectStatus(), kFalse);  // no database there
    EXPECT_EQ(startupPrompts.size(), 1);                        // said on the welcome screen
    EXPECT_TRUE(Prompts().isEmpty());
}

// Enter, on the main keys or the keypad, presses the focused button as Space
// does; Escape leaves the screen and its entries alone.
TEST_F(UiShellFlow, EnterPressesTheFocusedButtonAndEscapeDoesNothing) {
    NextButton(Welcome())->setFocus();
    QTest::keyClick(NextButton(Welcome()), Qt::Key_Return);
    ProcessEvents();
    ASSERT_TRUE(IsShown(Step1()));

    GreList()->setCurrentIndex(0);
    QTest::keyClick(GreList(), Qt::Key_Escape);
    NextButton(Step1())->setFocus();
    QTest::keyClick(NextButton(Step1()), Qt::Key_Escape);
    ProcessEvents();
    EXPECT_TRUE(IsShown(Step1()));
    EXPECT_EQ(GreList()->currentIndex(), 0);
    EXPECT_TRUE(Prompts().isEmpty());

    FillStep1(0, {"90", "96", "72", "5", "60"});
    NextButton(Step1())->setFocus();
    QTest::keyClick(NextButton(Step1()), Qt::Key_Enter, Qt::KeypadModifier);
    ProcessEvents();
    EXPECT_TRUE(IsShown(Step2()));

    // A check that fails under Enter reports as it does under a click.
    NextButton(Step2())->setFocus();
    QTest::keyClick(NextButton(Step2()), Qt::Key_Return);
    EXPECT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(IsShown(Step2()));
}

TEST_F(UiShellFlow, TheForwardPathHidesEachScreenAndShowsTheNext) {
    PassWelcome();
    EXPECT_FALSE(Welcome().IsLoaded());
    EXPECT_TRUE(IsShown(Step1()));
    ProcessEvents();
    EXPECT_NE(wizard.Connector(), nullptr);  // unloading the welcome screen did not end the program

    PassStep1();
    EXPECT_TRUE(Step1().IsLoaded());
    EXPECT_FALSE(IsShown(Step1()));
    EXPECT_TRUE(IsShown(Step2()));

    PassStep2();
    EXPECT_FALSE(IsShown(Step2()));
    EXPECT_TRUE(IsShown(Step3()));

    PassStep3();
    EXPECT_FALSE(IsShown(Step3()));
    EXPECT_TRUE(IsShown(Step4()));

    AnswerStep4({-1, -1}, {1, 1, 1, 1, -1, 1});
    Click(NextButton(Step4()));
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(resultsRuns, 1);
    EXPECT_TRUE(IsShown(Step4()));  // stays beneath the results
    EXPECT_TRUE(IsShown(results));
}

TEST_F(UiShellFlow, BackShowsThePreviousScreenWithItsEntries) {
    PassWelcome();
    PassStep1();
    PassStep2();

    Click(BackButton(Step3()));  // "<< Back" on Step 3
    EXPECT_FALSE(IsShown(Step3()));
    EXPECT_TRUE(IsShown(Step2()));
    EXPECT_EQ(ScoreBox(1)->text(), "720");

    Click(BackButton(Step2()));  // "<< Back" on Step 2
    EXPECT_FALSE(IsShown(Step2()));
    EXPECT_TRUE(IsShown(Step1()));
    EXPECT_EQ(GreList()->currentIndex(), 0);
    EXPECT_EQ(RecordBox(2)->text(), "72");

    Click(NextButton(Step1()));
    Click(NextButton(Step2()));
    Click(NextButton(Step3()));
    Click(BackButton(Step4()));  // "<< Back" on Step 4
    EXPECT_FALSE(IsShown(Step4()));
    EXPECT_TRUE(IsShown(Step3()));
}

TEST_F(UiShellFlow, GoingBackAndForwardKeepsEntriesAndSliderPositions) {
    PassWelcome();
    PassStep1();
    PassStep2();
    RatingSlider(0)->setFocus();
    QTest::keyClick(RatingSlider(0), Qt::Key_PageDown);  // 10 -> 5
    QTest::keyClick(RatingSlider(2), Qt::Key_Left);      // 10 -> 9
    Click(BackButton(Step3()));
    Type(ScoreBox(0), "600");
    Click(NextButton(Step2()));

    ASSERT_TRUE(IsShown(Step3()));
    EXPECT_EQ(RatingSlider(0)->value(), 5);
    EXPECT_EQ(RatingSlider(1)->value(), 10);
    EXPECT_EQ(RatingSlider(2)->value(), 9);
    Click(BackButton(Step3()));
    EXPECT_EQ(ScoreBox(0)->text(), "600");
    EXPECT_EQ(ScoreBox(2)->text(), "680");
}

// Every wizard window with its caption and designed size; all but Step 2
// open centred on the screen, Step 2 where the window system puts it.
TEST_F(UiShellFlow, EachScreenHasItsCaptionSizeAndStartPosition) {
    struct Screen {
        const toolkit::Form* form;
        const char* caption;
        QSize size;  // in pixels, 15 twips each
        bool centred;
    };
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    const auto check = [&](const Screen& s) {
        SCOPED_TRACE(s.caption);
        ASSERT_TRUE(IsShown(*s.form));
        QWidget* window = s.form->Window();
        EXPECT_EQ(window->windowTitle(), s.caption);
        EXPECT_EQ(window->size(), s.size);
        EXPECT_EQ(window->testAttribute(Qt::WA_Moved), s.centred);
        if (s.centred) {
            QRect centred(QPoint(), s.size);
            centred.moveCenter(screenCentre);
            EXPECT_EQ(window->pos(), centred.topLeft());
        }
    };
    check({&Welcome(), "Form1", QSize(580, 402), true});
    PassWelcome();
    check({&Step1(), "Step 1 of 4", QSize(509, 350), true});
    PassStep1();
    check({&Step2(), "Step 2 of 4", QSize(515, 357), false});
    PassStep2();
    check({&Step3(), "Step 3 of 4", QSize(590, 439), true});
    PassStep3();
    check({&Step4(), "Step 4 of 4", QSize(585, 527), true});
}

// Each way out unloads all five wizard screens and ends the program.
struct WayOut {
    const char* name;
    int screensToPass;  // 0: leave from the welcome screen, 1: from Step 1, ...
    void (*leave)(Wizard& wizard);
};
void PrintTo(const WayOut& c, std::ostream* os) {
    *os << c.name;
}

class UiShellWayOut : public WizardTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(UiShellWayOut, EndsTheWizardAndTheProgram) {
    const std::function<void()> passes[] = {[this] { PassWelcome(); }, [this] { PassStep1(); },
                                            [this] { PassStep2(); }, [this] { PassStep3(); }};
    for (int screen = 0; screen < GetParam().screensToPass; ++screen) {
        passes[screen]();
    }
    GetParam().leave(wizard);
    EXPECT_TRUE(WizardEnded());
    EXPECT_EQ(wizard.Forms().LoadedCount(), 0);
    EXPECT_EQ(wizard.Connector(), nullptr);  // released: the program has ended
}

INSTANTIATE_TEST_SUITE_P(
    AllWaysOut, UiShellWayOut,
    ::testing::Values(
        WayOut{"NoIDoNotAgree", 0, [](Wizard& w) { Click(CancelButton(w.Welcome())); }},
        WayOut{"WelcomeCloseBox", 0, [](Wizard& w) { w.Welcome().Window()->close(); }},
        WayOut{"Step1Cancel", 1, [](Wizard& w) { Click(CancelButton(w.Step1())); }},
        WayOut{"Step1CloseBox", 1, [](Wizard& w) { w.Step1().Window()->close(); }},
        WayOut{"Step2Cancel", 2, [](Wizard& w) { Click(CancelButton(w.Step2())); }},
        WayOut{"Step2CloseBox", 2, [](Wizard& w) { w.Step2().Window()->close(); }},
        WayOut{"Step3CloseBox", 3, [](Wizard& w) { w.Step3().Window()->close(); }},
        WayOut{"Step4CloseBox", 4, [](Wizard& w) { w.Step4().Window()->close(); }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// With every question screen loaded (the walk went to Step 4 and came back),
// leaving from an earlier screen unloads the later ones too; one left loaded
// would keep the program running with no window.
class UiShellWayOutAfterGoingBack : public WizardTest,
                                    public ::testing::WithParamInterface<WayOut> {};

TEST_P(UiShellWayOutAfterGoingBack, UnloadsEveryScreenAndEndsTheProgram) {
    WalkToStep4();
    const std::function<void()> backs[] = {[this] { Click(BackButton(Step2())); },
                                           [this] { Click(BackButton(Step3())); },
                                           [this] { Click(BackButton(Step4())); }};
    for (int screen = 4; screen > GetParam().screensToPass; --screen) {
        backs[screen - 2]();
    }
    ASSERT_EQ(wizard.Forms().LoadedCount(), 4);
    GetParam().leave(wizard);
    EXPECT_TRUE(WizardEnded());
    EXPECT_EQ(wizard.Forms().LoadedCount(), 0);
    EXPECT_EQ(wizard.Connector(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    FromEveryEarlierScreen, UiShellWayOutAfterGoingBack,
    ::testing::Values(WayOut{"Step1Cancel", 1, [](Wizard& w) { Click(CancelButton(w.Step1())); }},
                      WayOut{"Step1CloseBox", 1, [](Wizard& w) { w.Step1().Window()->close(); }},
                      WayOut{"Step2Cancel", 2, [](Wizard& w) { Click(CancelButton(w.Step2())); }},
                      WayOut{"Step2CloseBox", 2, [](Wizard& w) { w.Step2().Window()->close(); }},
                      WayOut{"Step3CloseBox", 3, [](Wizard& w) { w.Step3().Window()->close(); }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// The real event loop: it keeps running while the welcome screen hands over
// to Step 1, and returns once the last screen is gone.
TEST_F(UiShellFlow, TheEventLoopEndsWhenNoScreenIsLoaded) {
    bool stillRunningOnStep1 = false;
    QTimer::singleShot(0, [this] { Click(NextButton(Welcome())); });
    QTimer::singleShot(0, [&] {
        stillRunningOnStep1 = IsShown(Step1());
        Click(CancelButton(Step1()));
    });
    bool gaveUp = false;
    QTimer guard;  // only so that a fault cannot hang the test run
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        gaveUp = true;
        QCoreApplication::exit(2);
    });
    guard.start(10000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(gaveUp);
    EXPECT_TRUE(stillRunningOnStep1);
    EXPECT_EQ(wizard.Connector(), nullptr);
}

TEST_F(UiShellFlow, NoIDoNotAgreeShowsNoOtherScreen) {
    Click(CancelButton(Welcome()));
    ProcessEvents();
    EXPECT_FALSE(Step1().IsLoaded());
    EXPECT_EQ(wizard.Forms().LoadedCount(), 0);
}

TEST_F(UiShellFlow, ClosingStep4UnderTheResultsLeavesTheResultsUntilClosed) {
    WalkToStep4();
    AnswerStep4({0, 0}, {0, 0, 0, 0, 0, 0});
    Click(NextButton(Step4()));
    ASSERT_TRUE(IsShown(results));

    Step4().Window()->close();
    EXPECT_TRUE(WizardEnded());
    EXPECT_TRUE(IsShown(results));
    EXPECT_NE(wizard.Connector(), nullptr);  // the program runs on

    results.Window()->close();
    ProcessEvents();
    EXPECT_EQ(wizard.Forms().LoadedCount(), 0);
    EXPECT_EQ(wizard.Connector(), nullptr);
}

TEST_F(UiShellFlow, ClosingTheResultsAloneLeavesTheWizardAsItWas) {
    WalkToStep4();
    AnswerStep4({2, 1}, {0, 1, 0, 1, -1, 0});
    Click(NextButton(Step4()));
    results.Window()->close();
    ProcessEvents();

    EXPECT_TRUE(IsShown(Step4()));
    EXPECT_TRUE(Step1().IsLoaded() && Step2().IsLoaded() && Step3().IsLoaded());
    EXPECT_EQ(ProjectList(0)->currentIndex(), 2);
    EXPECT_NE(wizard.Connector(), nullptr);

    Click(NextButton(Step4()));  // the results can be asked for again
    EXPECT_EQ(resultsRuns, 2);
    EXPECT_TRUE(IsShown(results));
}

}  // namespace
}  // namespace telvaro::shell::test
