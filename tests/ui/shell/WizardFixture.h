#pragma once
// A wizard started afresh for each test, on a connector pointed at a path
// where no database is, with every "Error" box answered at once. The results
// step is replaced by a stand-in that counts its runs and can show a window
// of its own in place of the results screen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <string>

#include "telvaro/matching/Matching.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Records.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::shell::test {

// Stands in for the results screen: a form of the wizard's registry.
class StandInResults : public toolkit::Form {
  public:
    using Form::Form;

  protected:
    std::unique_ptr<QWidget> CreateWindow() override {
        auto window = std::make_unique<QWidget>();
        window->setObjectName("Form6");
        window->resize(300, 200);
        return window;
    }
};

inline void ProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void Type(QLineEdit* box, const QString& text) {
    box->clear();
    QTest::keyClicks(box, text);
}

// The object name of the widget with the keyboard focus, once the focus has
// settled ("" when none).
inline QString FocusedName() {
    QTest::qWait(0);
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QString();
}

inline bool IsShown(const toolkit::Form& form) {
    return form.IsLoaded() && form.Window()->isVisible();
}

// A connector pointed at a path where no database is.
inline std::unique_ptr<data::DataConnector> ConnectorWithoutDatabase() {
    auto connector = std::make_unique<data::DataConnector>();
    connector->SetDatabasePath("/nonexistent/telvaro-tests/Uni.dat");
    return connector;
}

class WizardTest : public ::testing::Test {
  protected:
    Wizard wizard{ConnectorWithoutDatabase()};
    StandInResults results{wizard.Forms()};
    int resultsRuns = 0;
    QStringList startupPrompts;

    void SetUp() override {
        toolkit::MessageBox::SetAnswerAtOnce(true);
        toolkit::MessageBox::TakeShownPrompts();
        wizard.ReplaceResultsStep([this] {
            ++resultsRuns;
            results.Show();
        });
        wizard.Start();
        ProcessEvents();
        // The welcome screen says at once that the database did not open.
        startupPrompts = Prompts();
    }

    void TearDown() override {
        wizard.UnloadAllForms();
        results.Unload();
        ProcessEvents();
        toolkit::MessageBox::TakeShownPrompts();
        toolkit::MessageBox::SetAnswerAtOnce(false);
    }

    WelcomeScreen& Welcome() { return wizard.Welcome(); }
    Step1Screen& Step1() { return wizard.Step1(); }
    Step2Screen& Step2() { return wizard.Step2(); }
    Step3Screen& Step3() { return wizard.Step3(); }
    Step4Screen& Step4() { return wizard.Step4(); }
    ApplicantProfile& Profile() { return wizard.SharedRecords().Profile; }
    EvaluationResult& Result() { return wizard.SharedRecords().Result; }

    static QStringList Prompts() { return toolkit::MessageBox::TakeShownPrompts(); }

    // Every wizard screen unloaded and the program's end reached.
    bool WizardEnded() {
        ProcessEvents();
        return !Welcome().IsLoaded() && !Step1().IsLoaded() && !Step2().IsLoaded() &&
               !Step3().IsLoaded() && !Step4().IsLoaded();
    }

    // The walk with entries each screen accepts.
    void PassWelcome() { Click(Welcome().agreeButton); }

    void FillStep1(int greChoice, const QStringList& texts) {
        Step1().greList->setCurrentIndex(greChoice);
        for (int index = 0; index < texts.size(); ++index) {
            Type(Step1().recordBoxes[index], texts[index]);
        }
    }
    void PassStep1(int greChoice = 0) {
        FillStep1(greChoice, {"90", "96", "72", "5", "60"});
        Click(Step1().nextButton);
    }

    void FillStep2(const QStringList& texts) {
        for (int index = 0; index < texts.size(); ++index) {
            Type(Step2().scoreBoxes[index], texts[index]);
        }
    }
    void PassStep2() {
        FillStep2({"560", "720", "680", "75", "82", "79", ""});
        Click(Step2().nextButton);
    }

    void PassStep3() { Click(Step3().nextButton); }

    void AnswerStep4(const std::array<int, 2>& projects, const std::array<int, 6>& yesNo) {
        for (std::size_t index = 0; index < projects.size(); ++index) {
            Step4().projectLists[index]->setCurrentIndex(projects[index]);
        }
        for (std::size_t index = 0; index < yesNo.size(); ++index) {
            Step4().yesNoLists[index]->setCurrentIndex(yesNo[index]);
        }
    }

    void WalkToStep4() {
        PassWelcome();
        PassStep1();
        PassStep2();
        PassStep3();
        ASSERT_TRUE(IsShown(Step4()));
    }
};

}  // namespace telvaro::shell::test
