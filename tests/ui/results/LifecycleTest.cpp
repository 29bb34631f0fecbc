// The one results screen: a repeated evaluation reuses it, and its close box
// unloads it alone.

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "ScreenFixture.h"
#include "telvaro/results/ResultsScreen.h"

namespace telvaro::results::test {

using matching::Target;
namespace {

using ResultsScreenLifecycle = ResultsScreenTest;

int ResultScreensOnShow() {
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        count += window->objectName() == "Form6" && window->isVisible();
    }
    return count;
}

// Step 4's "Next >>" pressed twice.
TEST_F(ResultsScreenLifecycle, ASecondEvaluationRefillsTheOneScreen) {
    OpenScreen();
    QWidget* first = Window();
    Click("Option3");
    Click("Check1");
    TakeRuns();

    records.Profile.AnalyticalScore = 720;  // the user changed an answer
    ShowResultsScreen();

    EXPECT_EQ(Window(), first);
    EXPECT_EQ(ResultScreensOnShow(), 1);
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::MidRange, false, false}}));
    EXPECT_TRUE(Find<QRadioButton>("Option3")->isChecked());  // as the user left them
    EXPECT_TRUE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(Text("Label2"), "720");
    EXPECT_EQ(Text("Label4"), "729");  // mid range, whatever the options show
}

TEST_F(ResultsScreenLifecycle, TheCloseBoxUnloadsItAndTheNextEvaluationStartsAfresh) {
    OpenScreen();
    Click("Option1");
    Click("Check2");
    Window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Screen().IsLoaded());
    EXPECT_EQ(ResultScreensOnShow(), 0);

    OpenScreen();
    EXPECT_TRUE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
    EXPECT_EQ(Text("Label4"), "709");
    EXPECT_EQ(FocusName(), "DataGrid1");
}

}  // namespace
}  // namespace telvaro::results::test
