// The settings' user name and password never come out: not on standard
// output or error (Qt's own messages included), not in a message box, not in
// any text a window shows, not in an error the connector or the query keeps,
// and not in anything telvaro-eval writes, whether the database opens or not.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DatabaseFaults.h"
#include "telvaro/data/Connector.h"
#include "telvaro/data/DataFiles.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/MessageBox.h"

using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::faults {

using matching::MatchingError;
using matching::Target;
namespace {

// Unique enough to appear nowhere by chance; compared without regard to case.
constexpr const char* kUserMarker = "zqusermarker41";
constexpr const char* kPasswordMarker = "zqpassmarker97";

// Only the text is lowered, so the markers themselves must stay in lower case or nothing would
// ever match. Text holding ZQUserMarker41 is lowered first and so still counts as a hit.
bool HoldsSecret(const std::string& text) {
    const std::string lower = Lower(text);
    return lower.find(kUserMarker) != std::string::npos ||
           lower.find(kPasswordMarker) != std::string::npos;
}
bool HoldsSecret(const QString& text) {
    return HoldsSecret(text.toStdString());
}

// Broken still has a file at the usual place, but it holds plain text; the tests thereby reach the
// errors for bad content as well as the good path.
enum class DatabaseState { Sound, Broken };

// $XDG_DATA_HOME/telvaro/ with the settings file and a database; the
// programs find both through their usual lookup.
class UserDataDirectory {
  public:
    // Each stream is a temporary that closes at the end of its own statement, so both files are
    // complete on disk before a program looks for them.
    explicit UserDataDirectory(DatabaseState state) {
        const auto telvaro = scratch_.Path() / "telvaro";
        std::filesystem::create_directory(telvaro);
        std::ofstream(telvaro / "telvaro.ini")
            << "[database]\nUserName=" << kUserMarker << "\nPassword=" << kPasswordMarker << "\n";
        if (state == DatabaseState::Sound) {
            MakeSoundDatabase(telvaro / "Uni.dat");
        } else {
            std::ofstream(telvaro / "Uni.dat") << "this is not a database";
        }
    }
    // The value for XDG_DATA_HOME: the parent of the telvaro directory, since the lookup adds that
    // part itself.
    std::string Path() const { return scratch_.Path().string(); }
    std::string Database() const { return (scratch_.Path() / "telvaro" / "Uni.dat").string(); }

  private:
    fixtures::TemporaryDirectory scratch_;
};

// Every text property of every widget, and every cell of every table.
QStringList EveryShownText() {
    // Goes through allWidgets, which includes hidden widgets, so a text counts even when its
    // window is not visible at the moment.
    QStringList texts;
    for (QWidget* widget : QApplication::allWidgets()) {
        const QMetaObject* meta = widget->metaObject();
        // Counting from 0 takes in the properties inherited from the base classes, such as window
        // titles and tool tips. Properties of other types than the two string types are passed
        // over.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QVariant value = meta->property(i).read(widget);
            if (value.metaType() == QMetaType::fromType<QString>()) texts << value.toString();
            if (value.metaType() == QMetaType::fromType<QStringList>())
                texts << value.toStringList();
        }
        // The cells of an item view live in its model and are no property of the widget, so they
        // are read separately. Without a parent index, rowCount and columnCount cover the top
        // level, which is all a flat table has.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    texts << model->data(model->index(row, column)).toString();
                }
            }
        }
    }
    return texts;
}

// Puts back the process-wide state a case changes: the way boxes are answered and XDG_DATA_HOME.
// The prompts left by earlier tests are taken away first, because a case counts its own.
class Secrets : public ::testing::TestWithParam<DatabaseState> {
  protected:
    void SetUp() override {
        toolkit::MessageBox::SetAnswerAtOnce(true);
        toolkit::MessageBox::TakeShownPrompts();
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied into a string because a later setenv may invalidate the pointer from getenv. An
        // empty optional records that the variable was not set, so TearDown removes it again
        // instead of leaving it set to an empty value.
        oldXdg_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    void TearDown() override {
        // The wizard goes first, while boxes are still answered at once and the variable still has
        // the test's value.
        wizard_.reset();
        toolkit::MessageBox::SetAnswerAtOnce(false);
        if (oldXdg_) {
            setenv("XDG_DATA_HOME", oldXdg_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
    }
    std::optional<std::string> oldXdg_;
    std::unique_ptr<shell::Wizard> wizard_;
};

// Runs the wizard from its start to the results screen and then searches each place where text
// could have ended up. In the broken state this covers the error paths too.
TEST_P(Secrets, StartUpConnectAndQueryShowNeitherUserNameNorPassword) {
    const UserDataDirectory userData(GetParam());
    // Must come before the settings are read and the wizard starts, since both find their files
    // through this variable.
    setenv("XDG_DATA_HOME", userData.Path().c_str(), 1);
    // The test is only worth something if the markers are what is read.
    const data::ConnectSettings settings = data::ReadConnectSettings(data::SettingsPath());
    ASSERT_EQ(settings.UserName, kUserMarker);
    ASSERT_EQ(settings.Password, kPasswordMarker);

    // Capturing starts before the wizard is made, so output from its construction is searched as
    // well.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    wizard_ = std::make_unique<shell::Wizard>();
    wizard_->Start();  // the welcome screen reads the settings and connects
    QCoreApplication::processEvents();
    wizard_->Results().ShowWithFirstMatch();  // what the evaluation's last step does
    QCoreApplication::processEvents();
    // Both captures end here, before the next ASSERT: a failed ASSERT leaves the function at once
    // and would leave the streams captured.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    const data::DataConnector* connector = wizard_->Connector();
    ASSERT_TRUE(connector);
    EXPECT_EQ(connector->GetConnectStatus(), GetParam() == DatabaseState::Sound ? kTrue : kFalse);
    EXPECT_FALSE(HoldsSecret(out)) << out;
    EXPECT_FALSE(HoldsSecret(err)) << err;
    // With no failure recorded there is no text to search, and the empty fallback passes.
    EXPECT_FALSE(HoldsSecret(connector->LastOpening().Failure.value_or("")));
    EXPECT_FALSE(HoldsSecret(connector->DatabasePath()));
    const QStringList prompts = toolkit::MessageBox::TakeShownPrompts();
    // A broken database is reported on the welcome screen and again by the query.
    EXPECT_EQ(prompts.size(), GetParam() == DatabaseState::Sound ? 0 : 2);
    for (const QString& prompt : prompts) EXPECT_FALSE(HoldsSecret(prompt)) << prompt.toStdString();
    // The welcome screen has to be loaded still, or its widgets would be absent from the texts
    // gathered below.
    ASSERT_TRUE(wizard_->Welcome().IsLoaded());
    EXPECT_FALSE(HoldsSecret(shell::WelcomeScreen::DisclaimerText()));
    for (const QString& text : EveryShownText())
        EXPECT_FALSE(HoldsSecret(text)) << text.toStdString();
}

TEST_P(Secrets, QueryErrorsNameNeitherUserNameNorPassword) {
    const UserDataDirectory userData(GetParam());
    setenv("XDG_DATA_HOME", userData.Path().c_str(), 1);
    // A connector whose open failed, and one that never connected.
    for (const bool connect : {true, false}) {
        auto connector = std::make_unique<data::DataConnector>();
        // The added ending names a file that was never made, so opening fails for both parameters,
        // whatever state Uni.dat is in.
        connector->SetDatabasePath(userData.Database() + ".missing");
        if (connect) connector->OpenUniversityData();
        shell::Wizard wizard(std::move(connector));
        // The query has to throw: a normal return is recorded as a failure, and an exception of
        // another type passes this handler and fails the test in GoogleTest.
        try {
            wizard.ShowMatchingUniversities(Target::MidRange, true, true);
            ADD_FAILURE() << "the query ran without a database";
        } catch (const MatchingError& error) {
            EXPECT_FALSE(HoldsSecret(std::string(error.what()))) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Database, Secrets,
                         ::testing::Values(DatabaseState::Sound, DatabaseState::Broken),
                         [](const auto& info) {
                             return info.param == DatabaseState::Sound ? "Sound" : "Broken";
                         });

// The pieces join without a line break, so the whole answer set is one line of the evaluator's
// input.
constexpr const char* kAnswers =
    R"({"answers": {"gre": "No", "step1": ["80", "85", "70", "3", "40"],)"
    R"( "step2": ["600", "700", "650", "", "", "", ""],)"
    R"( "step4": {"projects": [3, 1], "yesno": ["No", "No", "Yes", "No", "Yes", "Yes"]}}})";

// Two states times six argument lists make twelve runs. The variable is handed to RunProgram with
// each run, so this test does not change its own environment.
TEST(SecretsEval, NothingTheEvaluatorWritesHoldsUserNameOrPassword) {
    for (const DatabaseState state : {DatabaseState::Sound, DatabaseState::Broken}) {
        const UserDataDirectory userData(state);
        const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", userData.Path()}};
        const std::vector<std::vector<std::string>> commands{
            {},
            {"--match-reputation", "--match-expenditure", "--target", "long"},
            {"--query-only"},
            {"--database", userData.Database()},
            {"--help"},
            {"--no-such-option"}};
        // Three lines, to reach different paths: full answers, an empty profile and text that is
        // not JSON.
        const std::string input = std::string(kAnswers) + "\n{\"profile\": {}}\nnot json\n";
        for (const auto& arguments : commands) {
            const fixtures::ProgramRun run =
                fixtures::RunProgram(TELVARO_EVAL_PATH, arguments, input, environment);
            // Checks only that no signal ended the program. The exit status is not compared,
            // because the list includes an option that does not exist.
            EXPECT_EQ(run.Signal, 0);
            EXPECT_FALSE(HoldsSecret(run.Out)) << run.Out;
            EXPECT_FALSE(HoldsSecret(run.Err)) << run.Err;
        }
    }
}

}  // namespace
}  // namespace telvaro::faults
