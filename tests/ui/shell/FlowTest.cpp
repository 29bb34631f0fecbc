// Start-up, the screen-flow table, the ways out and the program's end.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "WizardFixture.h"

namespace telvaro::ui::testing {
namespace {

using UiShellFlow = WizardTest;

TEST_F(UiShellFlow, StartUpShowsOnlyTheWelcomeScreenAndCreatesTheConnector) {
    EXPECT_TRUE(IsShown(Form1));
    EXPECT_EQ(toolkit::Form::LoadedCount(), 1);
    ASSERT_NE(control::Connector, nullptr);
    EXPECT_EQ(control::Connector->GetConnectStatus(), kFalse);  // no database there
    EXPECT_EQ(startupPrompts.size(), 1);                        // said on the welcome screen
    EXPECT_TRUE(Prompts().isEmpty());
}

// Enter, on the main keys or the keypad, presses the focused button as Space
// does; Escape leaves the screen and its entries alone.
TEST_F(UiShellFlow, EnterPressesTheFocusedButtonAndEscapeDoesNothing) {
    Form1.Command1->setFocus();
    QTest::keyClick(Form1.Command1, Qt::Key_Return);
    ProcessEvents();
    ASSERT_TRUE(IsShown(Form2));

    Form2.Combo1->setCurrentIndex(0);
    QTest::keyClick(Form2.Combo1, Qt::Key_Escape);
    Form2.Command1->setFocus();
    QTest::keyClick(Form2.Command1, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_TRUE(IsShown(Form2));
    EXPECT_EQ(Form2.Combo1->currentIndex(), 0);
    EXPECT_TRUE(Prompts().isEmpty());

    FillStep1(0, {"90", "96", "72", "5", "60"});
    Form2.Command1->setFocus();
    QTest::keyClick(Form2.Command1, Qt::Key_Enter, Qt::KeypadModifier);
    ProcessEvents();
    EXPECT_TRUE(IsShown(Form3));

    // A check that fails under Enter reports as it does under a click.
    Form3.Command1->setFocus();
    QTest::keyClick(Form3.Command1, Qt::Key_Return);
    EXPECT_EQ(Prompts().size(), 1);
    EXPECT_TRUE(IsShown(Form3));
}

TEST_F(UiShellFlow, TheForwardPathHidesEachScreenAndShowsTheNext) {
    PassWelcome();
    EXPECT_FALSE(Form1.IsLoaded());
    EXPECT_TRUE(IsShown(Form2));
    ProcessEvents();
    EXPECT_NE(control::Connector, nullptr);  // unloading the welcome screen did not end the program

    PassStep1();
    EXPECT_TRUE(Form2.IsLoaded());
    EXPECT_FALSE(IsShown(Form2));
    EXPECT_TRUE(IsShown(Form3));

    PassStep2();
    EXPECT_FALSE(IsShown(Form3));
    EXPECT_TRUE(IsShown(Form4));

    PassStep3();
    EXPECT_FALSE(IsShown(Form4));
    EXPECT_TRUE(IsShown(Form5));

    AnswerStep4({-1, -1}, {1, 1, 1, 1, -1, 1});
    Click(Form5.Command1);
    EXPECT_TRUE(Prompts().isEmpty());
    EXPECT_EQ(resultsRuns, 1);
    EXPECT_TRUE(IsShown(Form5));  // stays beneath the results
    EXPECT_TRUE(IsShown(results));
}

TEST_F(UiShellFlow, BackShowsThePreviousScreenWithItsEntries) {
    PassWelcome();
    PassStep1();
    PassStep2();

    Click(Form4.Command1);  // "<< Back" on Step 3
    EXPECT_FALSE(IsShown(Form4));
    EXPECT_TRUE(IsShown(Form3));
    EXPECT_EQ(Form3.Text1[1]->text(), "720");

    Click(Form3.Command3);  // "<< Back" on Step 2
    EXPECT_FALSE(IsShown(Form3));
    EXPECT_TRUE(IsShown(Form2));
    EXPECT_EQ(Form2.Combo1->currentIndex(), 0);
    EXPECT_EQ(Form2.Text1[2]->text(), "72");

    Click(Form2.Command1);
    Click(Form3.Command1);
    Click(Form4.Command2);
    Click(Form5.Command2);  // "<< Back" on Step 4
    EXPECT_FALSE(IsShown(Form5));
    EXPECT_TRUE(IsShown(Form4));
}

TEST_F(UiShellFlow, GoingBackAndForwardKeepsEntriesAndSliderPositions) {
    PassWelcome();
    PassStep1();
    PassStep2();
    Form4.Slider1[0]->setFocus();
    QTest::keyClick(Form4.Slider1[0], Qt::Key_PageDown);  // 10 -> 5
    QTest::keyClick(Form4.Slider1[2], Qt::Key_Left);      // 10 -> 9
    Click(Form4.Command1);
    Type(Form3.Text1[0], "600");
    Click(Form3.Command1);

    ASSERT_TRUE(IsShown(Form4));
    EXPECT_EQ(Form4.Slider1[0]->value(), 5);
    EXPECT_EQ(Form4.Slider1[1]->value(), 10);
    EXPECT_EQ(Form4.Slider1[2]->value(), 9);
    Click(Form4.Command1);
    EXPECT_EQ(Form3.Text1[0]->text(), "600");
    EXPECT_EQ(Form3.Text1[2]->text(), "680");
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
    check({&Form1, "Form1", QSize(580, 402), true});
    PassWelcome();
    check({&Form2, "Step 1 of 4", QSize(509, 350), true});
    PassStep1();
    check({&Form3, "Step 2 of 4", QSize(515, 357), false});
    PassStep2();
    check({&Form4, "Step 3 of 4", QSize(590, 439), true});
    PassStep3();
    check({&Form5, "Step 4 of 4", QSize(585, 527), true});
}

// Each way out unloads all five wizard screens and ends the program.
struct WayOut {
    const char* name;
    int screensToPass;  // 0: leave from the welcome screen, 1: from Step 1, ...
    void (*leave)();
};
void PrintTo(const WayOut& c, std::ostream* os) {
    *os << c.name;
}

class UiShellWayOut : public WizardTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(UiShellWayOut, EndsTheWizardAndTheProgram) {
    void (*const passes[])() = {PassWelcome, [] { PassStep1(); }, PassStep2, PassStep3};
    for (int screen = 0; screen < GetParam().screensToPass; ++screen) {
        passes[screen]();
    }
    GetParam().leave();
    EXPECT_TRUE(WizardEnded());
    EXPECT_EQ(toolkit::Form::LoadedCount(), 0);
    EXPECT_EQ(control::Connector, nullptr);  // released: the program has ended
}

INSTANTIATE_TEST_SUITE_P(
    AllWaysOut, UiShellWayOut,
    ::testing::Values(WayOut{"NoIDoNotAgree", 0, [] { Click(Form1.Command2); }},
                      WayOut{"WelcomeCloseBox", 0, [] { Form1.Window()->close(); }},
                      WayOut{"Step1Cancel", 1, [] { Click(Form2.Command2); }},
                      WayOut{"Step1CloseBox", 1, [] { Form2.Window()->close(); }},
                      WayOut{"Step2Cancel", 2, [] { Click(Form3.Command2); }},
                      WayOut{"Step2CloseBox", 2, [] { Form3.Window()->close(); }},
                      WayOut{"Step3CloseBox", 3, [] { Form4.Window()->close(); }},
                      WayOut{"Step4CloseBox", 4, [] { Form5.Window()->close(); }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// The real event loop: it keeps running while the welcome screen hands over
// to Step 1, and returns once the last screen is gone.
TEST_F(UiShellFlow, TheEventLoopEndsWhenNoScreenIsLoaded) {
    bool stillRunningOnStep1 = false;
    QTimer::singleShot(0, [] { Click(Form1.Command1); });
    QTimer::singleShot(0, [&] {
        stillRunningOnStep1 = IsShown(Form2);
        Click(Form2.Command2);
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
    EXPECT_EQ(control::Connector, nullptr);
}

TEST_F(UiShellFlow, NoIDoNotAgreeShowsNoOtherScreen) {
    Click(Form1.Command2);
    ProcessEvents();
    EXPECT_FALSE(Form2.IsLoaded());
    EXPECT_EQ(toolkit::Form::LoadedCount(), 0);
}

TEST_F(UiShellFlow, ClosingStep4UnderTheResultsLeavesTheResultsUntilClosed) {
    WalkToStep4();
    AnswerStep4({0, 0}, {0, 0, 0, 0, 0, 0});
    Click(Form5.Command1);
    ASSERT_TRUE(IsShown(results));

    Form5.Window()->close();
    EXPECT_TRUE(WizardEnded());
    EXPECT_TRUE(IsShown(results));
    EXPECT_NE(control::Connector, nullptr);  // the program runs on

    results.Window()->close();
    ProcessEvents();
    EXPECT_EQ(toolkit::Form::LoadedCount(), 0);
    EXPECT_EQ(control::Connector, nullptr);
}

TEST_F(UiShellFlow, ClosingTheResultsAloneLeavesTheWizardAsItWas) {
    WalkToStep4();
    AnswerStep4({2, 1}, {0, 1, 0, 1, -1, 0});
    Click(Form5.Command1);
    results.Window()->close();
    ProcessEvents();

    EXPECT_TRUE(IsShown(Form5));
    EXPECT_TRUE(Form2.IsLoaded() && Form3.IsLoaded() && Form4.IsLoaded());
    EXPECT_EQ(Form5.Combo1[0]->currentIndex(), 2);
    EXPECT_NE(control::Connector, nullptr);

    Click(Form5.Command1);  // the results can be asked for again
    EXPECT_EQ(resultsRuns, 2);
    EXPECT_TRUE(IsShown(results));
}

}  // namespace
}  // namespace telvaro::ui::testing
