/*
 * Runs the results screen on a freshly written SQLite file and drives it with synthetic clicks and
 * keys. SetUp puts a recorder in front of the real matching run; it notes the three choices in
 * runs_ and passes them on. OpenScreen clears that record once the window is active, and TakeRuns
 * hands it over and empties it. Control lookups ask the screen for its window each time, so they
 * follow a screen that was unloaded and opened again.
 */
#include "ScreenFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <stdexcept>

#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/SqliteScript.h"
#include "telvaro/fixtures/UniversityTable.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/results/ChartWidget.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::results::test {

using matching::CodeOf;
using matching::Target;

void PrintTo(const QueryRun& run, std::ostream* out) {
    *out << "(" << CodeOf(run.ProbabilityType) << ", " << run.MatchReputation << ", "
         << run.MatchExpenditure << ")";
}

// Three rows sit exactly on the limits of a probability type: Brackley 769/709 on mid range,
// Corrin 772/711 on long shot, Dunmore 765/705 on safety. A comparison that refused equal scores
// would lose them.
const char* const kSixUniversities = R"sql(
INSERT INTO universitydatabase VALUES
  ('Fenwick University', 4, 5, 650, 640, 0.625, 150),
  ('Brackley College',   4.2, 4.4, 769, 709, 0.29, 120),
  ('Corrin Institute',   2, 2, 772, 711, 0.26,  200),
  (NULL,                 2, 3, 500, 500, 0.375, 160),
  ('Dunmore University', 5, 5, 765, 705, 0.435, 100),
  ('Exley College',      5, 5, 810, 600, 0.9,   300);
)sql";

UniversityFile::UniversityFile(const std::string& script) {
    fixtures::WriteSqliteDatabase(Path(), script);
}

void ResultsScreenTest::SetUp() {
    toolkit::MessageBox::SetAnswerAtOnce(true);
    toolkit::MessageBox::TakeShownPrompts();
    file_ =
        std::make_unique<UniversityFile>(fixtures::HandMadeUniversityTable() + kSixUniversities);
    ConnectTo(file_->Path());
    // The run is noted before the query starts, so one that throws is recorded too.
    owner_.ReplaceMatchingRun([this](Target type, bool reputation, bool expenditure) {
        runs_.push_back({type, reputation, expenditure});
        owner_.RunMatching(type, reputation, expenditure);
    });
}

void ResultsScreenTest::TearDown() {
    owner_.screen.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The recorder writes to runs_, which is destroyed before owner_, so it must not stay
    // installed after the test.
    owner_.ReplaceMatchingRun({});
    owner_.connector.reset();
    toolkit::MessageBox::TakeShownPrompts();
}

void ResultsScreenTest::OpenScreen() {
    ShowResultsScreen();
    ASSERT_NE(Window(), nullptr);
    // A failed assertion leaves only this function: the calling test goes on, with runs_ not
    // cleared.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    runs_.clear();
}

QWidget* ResultsScreenTest::Window() const {
    return owner_.screen.Window();
}

QString ResultsScreenTest::Text(const char* label) const {
    const QLabel* control = Find<QLabel>(label);
    return control ? control->text() : QString();
}

ChartWidget* ResultsScreenTest::Chart() const {
    // Find looks for a plain QWidget, so a widget of this name but another class gives null
    // without a recorded failure.
    return dynamic_cast<ChartWidget*>(Find("UniversityChart"));
}

toolkit::DataGrid* ResultsScreenTest::Grid() const {
    return Find<toolkit::DataGrid>("DataGrid1");
}

QStringList ResultsScreenTest::GridColumn(int column) const {
    QStringList texts;
    if (const toolkit::DataGrid* grid = Grid()) {
        for (int row = 0; row < grid->RowCount(); ++row) {
            texts.append(grid->CellText(row, column));
        }
    }
    return texts;
}

QString ResultsScreenTest::FocusName() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void ResultsScreenTest::Click(const char* name) {
    if (QWidget* control = Find(name)) {
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, control->height() / 2));
    }
}

void ResultsScreenTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

void ResultsScreenTest::SettleEvents() {
    // Handling one event may queue another, so there are several rounds, about 30 ms in all.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

std::vector<QueryRun> ResultsScreenTest::TakeRuns() {
    std::vector<QueryRun> runs;
    runs.swap(runs_);
    return runs;
}

}  // namespace telvaro::results::test
