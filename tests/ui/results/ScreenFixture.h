#pragma once
// What the results screen's tests share: a small university database written
// with the SQLite library, the worked applicant of the matching rules, and a
// fixture that opens the results screen on them and records every run of the
// query.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "telvaro/fixtures/ResultsScreenOwner.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"
#include "telvaro/results/ResultsScreen.h"

namespace telvaro::toolkit {
class DataGrid;
}
namespace telvaro::results {
class ChartWidget;
}

namespace telvaro::results::test {

// One run of the matching query as the screen asked for it.
struct QueryRun {
    matching::Target ProbabilityType;
    bool MatchReputation;
    bool MatchExpenditure;
    bool operator==(const QueryRun&) const = default;
};
void PrintTo(const QueryRun& run, std::ostream* out);

// Six universities in this order. With the worked applicant:
//   mid range:  Fenwick, Brackley, (no name), Dunmore     (4)
//     + reputation: Fenwick, Brackley, Dunmore           (3)
//     + money:      Fenwick, (no name)                   (2)
//     + both:       Fenwick                              (1)
//   safety:     Fenwick, Dunmore                          (2)
//   long shot:  Fenwick, Brackley, Corrin, (no name), Dunmore (5)
// Exley (quantitative 810) only matches a limit of 810 or more.
extern const char* const kSixUniversities;

// A database file written from an SQL script into a fresh directory, removed
// with the object.
class UniversityFile {
  public:
    explicit UniversityFile(const std::string& script);
    UniversityFile(const UniversityFile&) = delete;
    UniversityFile& operator=(const UniversityFile&) = delete;

    std::string Path() const { return (directory_ / "Uni.dat").string(); }
    std::string MissingPath() const { return (directory_ / "absent/Uni.dat").string(); }

  private:
    fixtures::TemporaryDirectory directory_;
};

class ResultsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new connector on this file, connected as at start-up.
    void ConnectTo(const std::string& path) { owner_.ConnectTo(path); }
    // The evaluation's last step, as the program runs it.
    void ShowResultsScreen() { owner_.screen.ShowWithFirstMatch(); }
    // The evaluation's last step; waits until the screen is the active window
    // and forgets the run it made.
    void OpenScreen();
    // In place of the recorded real run of the query.
    void ReplaceMatchingRun(MatchingRun run) { owner_.ReplaceMatchingRun(std::move(run)); }

    ResultsScreen& Screen() { return owner_.screen; }

    QWidget* Window() const;
    template <class Control = QWidget>
    Control* Find(const char* name) const {
        QWidget* window = Window();
        Control* control =
            window ? window->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QString Text(const char* label) const;
    // The chart of the chart window, a child window of the results window;
    // null (and the test fails) while none is open.
    ChartWidget* Chart() const;
    toolkit::DataGrid* Grid() const;
    // The texts of one grid column, top to bottom as shown.
    QStringList GridColumn(int column) const;
    QString FocusName() const;

    // A mouse click on the control (left of its caption, where every button
    // takes it), or a key pressed on whatever has the focus.
    void Click(const char* name);
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets queued work (a failure's message box) happen.
    void SettleEvents();

    std::vector<QueryRun> TakeRuns();

    // The worked applicant: limits 709/769 mid range, 705/765 safety,
    // 711/772 long shot.
    fixtures::ResultsScreenOwner owner_;
    model::Records& records = owner_.records;
    std::unique_ptr<UniversityFile> file_;
    std::vector<QueryRun> runs_;
};

}  // namespace telvaro::results::test
