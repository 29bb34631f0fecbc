// The events of the option buttons and check boxes: which of them run the
// query, with which arguments, for a mouse click, Tab, Backtab and the arrow
// keys; and the focus that comes back without a move of the user's.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <tuple>
#include <vector>

#include "ScreenFixture.h"

namespace telvaro::results::test {

using matching::Target;
namespace {

using ResultsScreenEvents = ResultsScreenTest;

constexpr bool T = true;
constexpr bool F = false;

TEST_F(ResultsScreenEvents, CheckBoxesRunOnlyWhenTheRulesSaySo) {
    OpenScreen();
    // Check1 on a clear screen: its focus finds it clear, its click finds
    // Check2 clear. The grid still shows the earlier result.
    Click("Check1");
    EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(TakeRuns(), std::vector<QueryRun>{});
    EXPECT_EQ(Text("Label10"), "4");

    // Check2: nothing on the focus (still clear); its click runs with both.
    Click("Check2");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, T, T}}));
    EXPECT_EQ(Text("Label10"), "1");

    // Check1 again, to clear it: the focus finds it checked, then the click.
    Click("Check1");
    EXPECT_EQ(TakeRuns(),
              (std::vector<QueryRun>{{Target::MidRange, T, T}, {Target::MidRange, F, T}}));
    EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(Text("Label10"), "2");

    // A click on the box that has the focus is a click only.
    Click("Check1");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, T, T}}));
}

TEST_F(ResultsScreenEvents, CheckBoxesAskForMidRangeWhateverOptionIsSelected) {
    OpenScreen();
    Click("Check1");  // no run
    Click("Option1");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::Safety, T, F}}));
    EXPECT_EQ(Text("Label4"), "705");

    Click("Check2");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, T, T}}));
    EXPECT_EQ(Text("Label4"), "709");
    EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());  // the selection stays

    Click("Option1");  // the focus comes back from the check box
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::Safety, T, T}}));
    EXPECT_EQ(Text("Label4"), "705");
}

TEST_F(ResultsScreenEvents, AnOptionRunsWhenItGainsTheFocusOnly) {
    OpenScreen();
    Click("Option2");  // selected already, but the grid had the focus
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, F, F}}));
    Click("Option2");
    Click("Option3");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::LongShot, F, F}}));
    EXPECT_TRUE(Find<QRadioButton>("Option3")->isChecked());
    Click("Option3");
    EXPECT_EQ(TakeRuns(), std::vector<QueryRun>{});
}

TEST_F(ResultsScreenEvents, TabBacktabAndArrowKeysMoveTheFocusThatCounts) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus;
        std::vector<QueryRun> runs;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Tab,
         Qt::NoModifier,
         "Option2",
         {{Target::MidRange, F, F}}},  // the selected option
        {Qt::Key_Down, Qt::NoModifier, "Option3", {{Target::LongShot, F, F}}},
        {Qt::Key_Up, Qt::NoModifier, "Option2", {{Target::MidRange, F, F}}},
        {Qt::Key_Up, Qt::NoModifier, "Option1", {{Target::Safety, F, F}}},
        {Qt::Key_Tab, Qt::NoModifier, "Check1", {}},    // clear
        {Qt::Key_Space, Qt::NoModifier, "Check1", {}},  // now checked; Check2 is clear
        {Qt::Key_Tab, Qt::NoModifier, "Check2", {}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Check1", {{Target::MidRange, T, F}}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Option1", {{Target::Safety, T, F}}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "DataGrid1", {}},
    };
    OpenScreen();
    ASSERT_EQ(FocusName(), "DataGrid1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Press(c.key, c.modifiers);
        EXPECT_EQ(FocusName(), c.focus);
        EXPECT_EQ(TakeRuns(), c.runs);
    }
    EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());  // the selection moved along
    EXPECT_EQ(Text("Label4"), "705");
}

// A screen reader's action on a control, by the name AT-SPI shows it under.
void ScreenReaderAction(QWidget* control, const QString& action) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(action));
    accessible->actionInterface()->doAction(action);
}

// However an option came to be selected, Tab and Shift+Tab stop at it and at
// no other option of the group, and run its target. Qt alone would stop at
// the option that last had the focus: at opening every option, after a
// screen reader's toggle the one left behind, after its focus action the
// unselected one it focused.
TEST_F(ResultsScreenEvents, TabStopsAtTheSelectedOptionOnly) {
    struct Case {
        const char* how;
        std::function<void()> select;
        const char* selected;
        Target target;
    };
    const std::vector<Case> cases = {
        {"as the screen opens", [] {}, "Option2", Target::MidRange},
        {"by a click", [this] { Click("Option3"); }, "Option3", Target::LongShot},
        {"by clicks in turn",
         [this] {
             for (const char* option : {"Option1", "Option3", "Option2", "Option1"}) Click(option);
         },
         "Option1", Target::Safety},
        {"by the arrow keys",
         [this] {
             Press(Qt::Key_Tab);
             Press(Qt::Key_Up);
         },
         "Option1", Target::Safety},
        {"by a screen reader's toggle",
         [this] {
             ScreenReaderAction(Find("Option3"), QAccessibleActionInterface::toggleAction());
         },
         "Option3", Target::LongShot},
        {"focus moved by a screen reader onto another option",
         [this] {
             ScreenReaderAction(Find("Option1"), QAccessibleActionInterface::setFocusAction());
             ASSERT_EQ(FocusName(), "Option1");
         },
         "Option2", Target::MidRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        OpenScreen();
        c.select();
        ASSERT_TRUE(Find<QRadioButton>(c.selected)->isChecked());
        Find("DataGrid1")->setFocus();
        TakeRuns();
        for (const auto& [key, modifiers, focus] :
             std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, QString>>{
                 {Qt::Key_Tab, Qt::NoModifier, c.selected},
                 {Qt::Key_Tab, Qt::NoModifier, "Check1"},
                 {Qt::Key_Backtab, Qt::ShiftModifier, c.selected},
                 {Qt::Key_Backtab, Qt::ShiftModifier, "DataGrid1"}}) {
            Press(key, modifiers);
            EXPECT_EQ(FocusName(), focus);
        }
        EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{c.target, F, F}, {c.target, F, F}}));
        EXPECT_TRUE(Find<QRadioButton>(c.selected)->isChecked());
        Screen().Unload();
    }
}

// The option buttons stand one above the other: Left goes up like Up, Right
// down like Down, and the focus and the selection move together.
TEST_F(ResultsScreenEvents, LeftAndRightMoveInTheOptionGroupLikeUpAndDown) {
    struct Case {
        Qt::Key key;
        const char* focus;
        std::vector<QueryRun> runs;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Left, "Option1", {{Target::Safety, F, F}}},
        {Qt::Key_Left, "Option1", {}},  // the first stays first
        {Qt::Key_Right, "Option2", {{Target::MidRange, F, F}}},
        {Qt::Key_Right, "Option3", {{Target::LongShot, F, F}}},
        {Qt::Key_Right, "Option3", {}},
        {Qt::Key_Left, "Option2", {{Target::MidRange, F, F}}},
    };
    OpenScreen();
    Press(Qt::Key_Tab);  // into the group, at the selected "Mid range"
    ASSERT_EQ(FocusName(), "Option2");
    TakeRuns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Press(c.key);
        EXPECT_EQ(FocusName(), c.focus);
        EXPECT_TRUE(Find<QRadioButton>(c.focus)->isChecked());
        EXPECT_EQ(TakeRuns(), c.runs);
    }
}

// Focus that returns because the window is active again, a popup or box
// closed, or code moved it, runs nothing: otherwise a failing query's box
// would hand the focus back and run the query again, without end.
TEST_F(ResultsScreenEvents, FocusThatComesBackRunsNothing) {
    OpenScreen();
    Click("Check1");  // checked: its focus would run
    ASSERT_EQ(TakeRuns(), std::vector<QueryRun>{});
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        for (const char* name : {"Option1", "Option3", "Check1"}) {
            Find(name)->setFocus(reason);
            ASSERT_EQ(FocusName(), name);
        }
        EXPECT_EQ(TakeRuns(), std::vector<QueryRun>{});
    }

    Click("Option3");
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::LongShot, T, F}}));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    EXPECT_EQ(FocusName(), "Option3");
    EXPECT_EQ(TakeRuns(), std::vector<QueryRun>{});
}

}  // namespace
}  // namespace telvaro::results::test
