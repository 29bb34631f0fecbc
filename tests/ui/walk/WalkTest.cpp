// From the welcome screen to the list of matching universities, driving the
// real screens by their controls' names as a user would, on the bundled
// database; the grid is compared with the same query run straight through
// the database layer. And the same walk without a database, which ends in
// the "Error" box and a program that still answers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>
#include <variant>

#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro {

using matching::BuildMatchingQuery;
using matching::MatchingQuery;
using matching::Target;
namespace {

const std::string kBundledDatabase = TELVARO_BUNDLED_DATABASE;

void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The screen in front with this object name ("Form2"), if it is shown.
QWidget* ShownScreen(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name) && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

template <class Control = QWidget>
Control* On(const char* screen, const char* name) {
    QWidget* window = ShownScreen(screen);
    Control* control = window ? window->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(control, nullptr) << screen << "." << name;
    return control;
}

void Click(const char* screen, const char* button) {
    if (auto* control = On<QAbstractButton>(screen, button)) {
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, control->height() / 2));
        Settle();
    }
}

void Type(const char* screen, const char* box, const char* text) {
    if (auto* control = On<QLineEdit>(screen, box)) {
        control->clear();
        QTest::keyClicks(control, QString::fromLatin1(text));
    }
}

void Choose(const char* screen, const char* list, int position) {
    if (auto* control = On<QComboBox>(screen, list)) {
        control->setCurrentIndex(position);
    }
}

// The rows of a query run straight through the database layer.
std::shared_ptr<data::Recordset> RunDirectly(const std::string& query) {
    auto connection = std::make_shared<data::Connection>();
    connection->SetCursorLocation(data::adUseClient);
    connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + kBundledDatabase + ";", "",
                     "", -1);
    auto rows = std::make_shared<data::Recordset>();
    rows->Open(query, connection, data::adOpenUnspecified, data::adLockUnspecified,
               data::adOptionUnspecified);
    return rows;
}

::testing::AssertionResult SameValue(const QVariant& shown, const data::Value& direct) {
    const bool same = std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return shown.isNull();
            } else if constexpr (std::is_same_v<T, std::string>) {
                return shown.toString() == QString::fromStdString(value);
            } else {
                return shown.toDouble() == static_cast<double>(value);
            }
        },
        direct);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "grid " << shown.toString().toStdString() << ", query " << data::ValueText(direct);
}

class UiWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        toolkit::MessageBox::SetAnswerAtOnce(true);
        toolkit::MessageBox::TakeShownPrompts();
    }

    void TearDown() override {
        wizard_.reset();
        Settle();
        toolkit::MessageBox::TakeShownPrompts();
    }

    // The wizard as the program starts it, on this database.
    void StartOn(const std::string& databasePath) {
        auto connector = std::make_unique<data::DataConnector>();
        connector->SetDatabasePath(databasePath);
        wizard_ = std::make_unique<shell::Wizard>(std::move(connector));
        wizard_->Start();
        Settle();
    }

    // Entries every screen accepts, screen by screen.
    static void WalkToTheResults() {
        Click("Form1", "Command1");  // "Yes, I agree"

        Choose("Form2", "Combo1", 0);  // GRE taken
        for (const auto& [box, text] : {std::pair{"Text1_0", "90"},
                                        {"Text1_1", "96"},
                                        {"Text1_2", "72"},
                                        {"Text1_3", "5"},
                                        {"Text1_4", "60"}}) {
            Type("Form2", box, text);
        }
        Click("Form2", "Command1");

        for (const auto& [box, text] : {std::pair{"Text1_0", "560"},
                                        {"Text1_1", "720"},
                                        {"Text1_2", "680"},
                                        {"Text1_3", "75"},
                                        {"Text1_4", "82"},
                                        {"Text1_5", "79"}}) {
            Type("Form3", box, text);
        }
        Click("Form3", "Command1");

        Click("Form4", "Command2");  // "Next >>" on this screen; every slider at 10

        Choose("Form5", "Combo1_0", 2);
        Choose("Form5", "Combo1_1", 1);
        for (const char* list :
             {"Combo2_0", "Combo2_1", "Combo2_2", "Combo2_3", "Combo2_4", "Combo2_5"}) {
            Choose("Form5", list, 1);  // "No"
        }
        Choose("Form5", "Combo2_1", 0);  // work experience: "Yes"
        Click("Form5", "Command1");
    }

    // The grid and the count against the same query run directly.
    void ExpectGridMatches(Target target, bool matchReputation, bool matchExpenditure) const {
        const Records& records = wizard_->SharedRecords();
        const MatchingQuery query = BuildMatchingQuery(records.Profile, records.Result, target,
                                                       matchReputation, matchExpenditure);
        const auto direct = RunDirectly(query.Text);
        const auto* grid = On<toolkit::DataGrid>("Form6", "DataGrid1");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(On<QLabel>("Form6", "Label10")->text(), QString::number(direct->RecordCount()));
        ASSERT_EQ(grid->RowCount(), direct->RecordCount());
        ASSERT_EQ(direct->ColumnNames().size(), 5u);
        for (int row = 0; row < grid->RowCount(); ++row) {
            for (int column = 0; column < 5; ++column) {
                EXPECT_TRUE(SameValue(grid->CellValue(row, column),
                                      direct->Rows()[static_cast<std::size_t>(row)]
                                                    [static_cast<std::size_t>(column)]))
                    << "row " << row << ", column " << column;
            }
        }
    }

    std::unique_ptr<shell::Wizard> wizard_;
};

TEST_F(UiWalk, FromTheWelcomeScreenToTheMatchingUniversities) {
    StartOn(kBundledDatabase);
    ASSERT_NE(ShownScreen("Form1"), nullptr);
    WalkToTheResults();

    ASSERT_NE(ShownScreen("Form6"), nullptr);
    ASSERT_NE(ShownScreen("Form5"), nullptr);  // stays beneath the results
    EXPECT_TRUE(toolkit::MessageBox::TakeShownPrompts().isEmpty());
    EXPECT_EQ(On<QLabel>("Form6", "Label2")->text(), "680");
    EXPECT_EQ(On<QLabel>("Form6", "Label6")->text(), "720");
    ExpectGridMatches(Target::MidRange, false, false);
    EXPECT_GT(On<toolkit::DataGrid>("Form6", "DataGrid1")->RowCount(), 0);
    EXPECT_TRUE(On<QLabel>("Form6", "SampleNote")->isVisible());  // the bundled data is made up

    ASSERT_TRUE(QTest::qWaitForWindowActive(ShownScreen("Form6")));
    Click("Form6", "Option1");
    ExpectGridMatches(Target::Safety, false, false);
    Click("Form6", "Option3");
    ExpectGridMatches(Target::LongShot, false, false);
    Click("Form6", "Check1");  // no run: Check2 is clear
    Click("Form6", "Check2");
    ExpectGridMatches(Target::MidRange, true, true);
    EXPECT_TRUE(toolkit::MessageBox::TakeShownPrompts().isEmpty());
}

TEST_F(UiWalk, WithoutTheDatabaseTheWalkEndsInTheErrorBoxAndTheProgramGoesOn) {
    const std::string missing = kBundledDatabase + ".missing/Uni.dat";
    StartOn(missing);
    // Said at once on the welcome screen, and again when the query cannot run.
    for (const bool onTheWelcomeScreen : {true, false}) {
        if (!onTheWelcomeScreen) {
            WalkToTheResults();
        }
        const QStringList prompts = toolkit::MessageBox::TakeShownPrompts();
        ASSERT_EQ(prompts.size(), 1) << onTheWelcomeScreen;
        EXPECT_TRUE(prompts[0].contains(QString::fromStdString(missing)))
            << prompts[0].toStdString();
    }
    ASSERT_NE(ShownScreen("Form6"), nullptr);
    EXPECT_EQ(On<QLabel>("Form6", "Label10")->text(), "Label10");
    EXPECT_EQ(On<toolkit::DataGrid>("Form6", "DataGrid1")->RowCount(), 0);

    // Still answering: back to Step 3 and forward again, then the results
    // screen closed on its own.
    Click("Form5", "Command2");
    ASSERT_NE(ShownScreen("Form4"), nullptr);
    Click("Form4", "Command2");
    ASSERT_NE(ShownScreen("Form5"), nullptr);
    ShownScreen("Form6")->close();
    Settle();
    EXPECT_FALSE(wizard_->Results().IsLoaded());
    EXPECT_NE(ShownScreen("Form5"), nullptr);
}

}  // namespace
}  // namespace telvaro
