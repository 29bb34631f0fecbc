// The results screen on a broken, missing or unreadable database: the "Error"
// box names the cause, the labels and the grid keep what they showed (the
// design captions before any good run, the last good figures after one), the
// program goes on, and the file is left as it was.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "DatabaseFaults.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/ResultsScreenOwner.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::faults {
namespace {

using toolkit::MessageBox;

// Everything the screen shows of one run.
struct ScreenState {
    std::map<QString, QString> Labels;
    QStringList Cells;

    bool operator==(const ScreenState&) const = default;
};

// The prompts of the boxes shown by now, events already queued included.
QStringList PromptsShown() {
    QCoreApplication::processEvents();
    return MessageBox::TakeShownPrompts();
}

// Every case starts with a fresh screen on the worked applicant, run as the
// program runs it.
class FaultsResultsScreen : public ::testing::TestWithParam<DatabaseFault> {
  protected:
    void SetUp() override {
        MessageBox::SetAnswerAtOnce(true);
        MessageBox::TakeShownPrompts();
    }
    void TearDown() override {
        owner_.screen.Unload();
        MessageBox::SetAnswerAtOnce(false);
        owner_.connector.reset();
    }

    QWidget* Screen() const { return owner_.screen.Window(); }

    template <typename Widget>
    Widget* Control(const char* name) const {
        auto* control = Screen()->findChild<Widget*>(name);
        if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
        return control;
    }

    ScreenState Shown() const {
        ScreenState state;
        for (const char* name :
             {"Label2", "Label4", "Label6", "Label8", "Label10", "Label12", "Label15"}) {
            const auto* label = Screen()->findChild<QLabel*>(name);
            state.Labels[name] = label != nullptr ? label->text() : QStringLiteral("<missing>");
        }
        const auto* grid = Screen()->findChild<toolkit::DataGrid*>("DataGrid1");
        for (int row = 0; grid != nullptr && row < grid->RowCount(); ++row) {
            for (int column = 0; column < 5; ++column) state.Cells << grid->CellText(row, column);
        }
        return state;
    }

    void ConnectTo(const std::filesystem::path& path) { owner_.ConnectTo(path.string()); }

    void ShowResultsScreen() { owner_.screen.ShowWithFirstMatch(); }

    fixtures::ResultsScreenOwner owner_;
};

TEST_P(FaultsResultsScreen, ErrorBoxNamesTheCauseAndTheScreenKeepsWhatItShowed) {
    const DatabaseFault& fault = GetParam();
    if (fault.NeedsPermissions && fixtures::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as a normal user";
    fixtures::TemporaryDirectory directory;
    const auto broken = directory.Path() / "Uni.dat";
    const auto sound = directory.Path() / "Sound.dat";
    fault.Make(broken, fault.Column);
    MakeSoundDatabase(sound);
    const FileSnapshot before = Snapshot(broken);

    // The evaluation's own query never names the research-money column.
    const bool evaluationNamesIt = fault.Column != "expenditureperfaculty";

    // The first run fails: the design captions and an empty grid stay.
    ConnectTo(broken);
    ShowResultsScreen();
    if (evaluationNamesIt) {
        const QStringList prompts = PromptsShown();
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(NamesCause(prompts[0].toStdString(), fault)) << prompts[0].toStdString();
        // A file that cannot be opened is named; a query's failure names its table or column.
        if (fault.OpenFails) {
            EXPECT_TRUE(prompts[0].contains(QString::fromStdString(broken.string())))
                << prompts[0].toStdString();
        }
        const ScreenState design = Shown();
        EXPECT_EQ(design.Labels.at("Label2"), "Label2");
        EXPECT_EQ(design.Labels.at("Label10"), "Label10");
        EXPECT_TRUE(design.Cells.isEmpty());
    }

    // A good run fills the screen ...
    ConnectTo(sound);
    ShowResultsScreen();
    EXPECT_TRUE(PromptsShown().isEmpty());
    const ScreenState filled = Shown();
    EXPECT_EQ(filled.Labels.at("Label10"), "2");
    ASSERT_EQ(filled.Cells.size(), 10);

    // ... and a failing one from the check boxes (both conditions: every
    // column named), from an option button or from a new evaluation leaves
    // it as it was.
    ConnectTo(broken);
    QTest::mouseClick(Control<QCheckBox>("Check1"), Qt::LeftButton);  // runs nothing yet
    EXPECT_TRUE(PromptsShown().isEmpty());
    for (const char* control : {"Check2", "Option1"}) {
        QTest::mouseClick(Control<QAbstractButton>(control), Qt::LeftButton);
        const QStringList prompts = PromptsShown();
        ASSERT_EQ(prompts.size(), 1) << control;
        EXPECT_TRUE(NamesCause(prompts[0].toStdString(), fault)) << prompts[0].toStdString();
        EXPECT_EQ(Shown(), filled) << control;
    }
    if (evaluationNamesIt) {
        ShowResultsScreen();
        EXPECT_EQ(PromptsShown().size(), 1);
        EXPECT_EQ(Shown(), filled);
    }
    EXPECT_TRUE(owner_.screen.IsLoaded());

    owner_.connector.reset();
    EXPECT_EQ(Snapshot(broken), before);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultsResultsScreen, ::testing::ValuesIn(FailingDatabases()),
                         [](const auto& info) { return info.param.Name; });

TEST_F(FaultsResultsScreen, EveryValueEmptyShowsNoRowsAndNoError) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeAllValuesEmpty(path);
    const FileSnapshot before = Snapshot(path);

    ConnectTo(path);
    ShowResultsScreen();
    EXPECT_TRUE(PromptsShown().isEmpty());
    const ScreenState shown = Shown();
    EXPECT_EQ(shown.Labels.at("Label10"), "0");
    EXPECT_EQ(shown.Labels.at("Label2"), "700");
    EXPECT_TRUE(shown.Cells.isEmpty());

    owner_.connector.reset();
    EXPECT_EQ(Snapshot(path), before);
}

}  // namespace
}  // namespace telvaro::faults
