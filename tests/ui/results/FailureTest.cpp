// A query that cannot run: the "Error" box names the cause, the screen keeps
// what it showed, nothing runs again by itself and the program goes on.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <new>
#include <stdexcept>

#include "ScreenFixture.h"
#include "telvaro/fixtures/UniversityTable.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::results::test {

using matching::Target;
namespace {

using ResultsScreenFailure = ResultsScreenTest;
using toolkit::MessageBox;

const char* const kValueLabels[] = {"Label2",  "Label4",  "Label6", "Label8",
                                    "Label10", "Label12", "Label15"};

TEST_F(ResultsScreenFailure, TheEvaluationsRunWithoutADatabaseKeepsTheDesignCaptions) {
    ConnectTo(file_->MissingPath());
    ShowResultsScreen();

    const QStringList prompts = MessageBox::TakeShownPrompts();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QString::fromStdString(file_->MissingPath())))
        << prompts[0].toStdString();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    for (const char* label : kValueLabels) {
        EXPECT_EQ(Text(label), label);
    }
    EXPECT_EQ(Grid()->RowCount(), 0);
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, false, false}}));
}

// The database goes away after the first fill; each event's run fails the
// same way.
TEST_F(ResultsScreenFailure, AFailedRunKeepsLabelsAndRowsAndDoesNotRepeat) {
    OpenScreen();
    Click("Check1");
    owner_.connector->CloseConnection();
    struct Case {
        const char* click;
        std::vector<QueryRun> runs;
    };
    const Case cases[] = {
        {"Option1", {{Target::Safety, true, false}}},
        {"Check2", {{Target::MidRange, true, true}}},  // its click runs; its focus does not (clear)
        {"Check1",
         {{Target::MidRange, true, true}, {Target::MidRange, false, true}}},  // focus and click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        Click(c.click);
        SettleEvents();
        EXPECT_EQ(TakeRuns(), c.runs);
        // One box for the click, however many runs failed in it.
        const QStringList prompts = MessageBox::TakeShownPrompts();
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(prompts[0].contains("not open")) << prompts[0].toStdString();
        EXPECT_EQ(Text("Label4"), "709");
        EXPECT_EQ(Text("Label10"), "4");
        EXPECT_EQ(Grid()->RowCount(), 4);
        EXPECT_EQ(Text("ShownLine"), "Shown: Mid range");  // what the grid still holds
    }
    // The control clicked finished its click although its run failed.
    EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("Check2")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
    SettleEvents();
    EXPECT_EQ(TakeRuns(), std::vector<QueryRun>{});
    EXPECT_TRUE(MessageBox::TakeShownPrompts().isEmpty());
}

// A click as real input delivers it: the press, the events that arrive while
// the button is held, then the release. The run that the press starts fails;
// its box waits until the release has landed, so the click is not lost.
TEST_F(ResultsScreenFailure, AHeldClickFinishesBeforeTheBoxOfItsFailedRun) {
    OpenScreen();
    Click("Check1");  // no run: Check2 is clear
    Click("Check2");  // runs with both
    owner_.connector->CloseConnection();
    TakeRuns();
    MessageBox::TakeShownPrompts();
    struct Case {
        const char* control;
        std::vector<QueryRun> runs;  // on the press, then on the click
        bool checkedAfter;
    };
    const Case cases[] = {
        // Checked, without the focus: its focus run fails, then its click
        // clears it and runs again.
        {"Check1", {{Target::MidRange, true, true}, {Target::MidRange, false, true}}, false},
        {"Option3", {{Target::LongShot, false, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = Find<QAbstractButton>(c.control);
        const QPoint where(6, control->height() / 2);
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, where);
        SettleEvents();
        EXPECT_TRUE(MessageBox::TakeShownPrompts().isEmpty()) << "a box while the button is down";
        QTest::mouseRelease(control, Qt::LeftButton, Qt::NoModifier, where);
        SettleEvents();
        EXPECT_EQ(TakeRuns(), c.runs);
        EXPECT_EQ(MessageBox::TakeShownPrompts().size(), 1);
        EXPECT_EQ(control->isChecked(), c.checkedAfter);
    }
    EXPECT_EQ(Text("Label10"), "1");  // the last good run's rows stay
}

TEST_F(ResultsScreenFailure, AMissingTableOrColumnIsNamed) {
    struct Case {
        std::string script;
        const char* named;
    };
    const Case cases[] = {
        {"CREATE TABLE other (x REAL);", "universitydatabase"},
        {fixtures::UniversityTable("Acceptance"), "Acceptance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        UniversityFile broken(c.script);
        ConnectTo(broken.Path());
        ShowResultsScreen();
        const QStringList prompts = MessageBox::TakeShownPrompts();
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(prompts[0].contains(c.named)) << prompts[0].toStdString();
        EXPECT_EQ(Text("Label10"), "Label10");
    }
}

// Whatever else a run throws is reported the same way and goes no further.
TEST_F(ResultsScreenFailure, AnyOtherFailureIsReportedToo) {
    OpenScreen();
    struct Case {
        std::function<void()> fail;
        const char* named;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("the disk is on fire"); }, "the disk is on fire"},
        {[] { throw 42; }, "unexpected error"},
        {[] { throw std::bad_alloc(); }, "Out of memory: this step could not be done."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        ReplaceMatchingRun([&](Target, bool, bool) { c.fail(); });
        Click("Option3");
        SettleEvents();
        Click("Option1");
        SettleEvents();
        const QStringList prompts = MessageBox::TakeShownPrompts();
        ASSERT_EQ(prompts.size(), 2);
        EXPECT_TRUE(prompts[0].contains(c.named)) << prompts[0].toStdString();
        EXPECT_EQ(Text("Label4"), "709");
    }
    EXPECT_TRUE(QApplication::instance() != nullptr);
}

}  // namespace
}  // namespace telvaro::results::test
