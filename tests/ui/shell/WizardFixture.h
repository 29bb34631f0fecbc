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
#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/MessageBox.h"
#include "telvaro/ui/Screens.h"
#include "telvaro/ui/Shell.h"

namespace telvaro::ui::testing {

// Stands in for the results screen: a form outside the wizard.
class StandInResults : public toolkit::Form {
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

class WizardTest : public ::testing::Test {
  protected:
    StandInResults results;
    int resultsRuns = 0;
    QStringList startupPrompts;

    void SetUp() override {
        toolkit::MessageBox::setNextAnswer(true);
        toolkit::MessageBox::takeShownPrompts();
        control::ResetRecords();
        SetResultsScreenStep([this] {
            ++resultsRuns;
            results.Show();
        });
        auto connector = std::make_unique<data::DataConnector>();
        connector->SetDatabasePath("/nonexistent/telvaro-tests/Uni.dat");
        StartWizard(std::move(connector));
        ProcessEvents();
        // The welcome screen says at once that the database did not open.
        startupPrompts = Prompts();
    }

    void TearDown() override {
        UnloadAllForms();
        results.Unload();
        ProcessEvents();
        SetResultsScreenStep({});
        toolkit::MessageBox::takeShownPrompts();
        toolkit::MessageBox::setNextAnswer(false);
    }

    static QStringList Prompts() { return toolkit::MessageBox::takeShownPrompts(); }

    // Every wizard screen unloaded and the program's end reached.
    static bool WizardEnded() {
        ProcessEvents();
        return !Form1.IsLoaded() && !Form2.IsLoaded() && !Form3.IsLoaded() && !Form4.IsLoaded() &&
               !Form5.IsLoaded();
    }

    // The walk with entries each screen accepts.
    static void PassWelcome() { Click(Form1.Command1); }

    static void FillStep1(int greChoice, const QStringList& texts) {
        Form2.Combo1->setCurrentIndex(greChoice);
        for (int index = 0; index < texts.size(); ++index) {
            Type(Form2.Text1[index], texts[index]);
        }
    }
    static void PassStep1(int greChoice = 0) {
        FillStep1(greChoice, {"90", "96", "72", "5", "60"});
        Click(Form2.Command1);
    }

    static void FillStep2(const QStringList& texts) {
        for (int index = 0; index < texts.size(); ++index) {
            Type(Form3.Text1[index], texts[index]);
        }
    }
    static void PassStep2() {
        FillStep2({"560", "720", "680", "75", "82", "79", ""});
        Click(Form3.Command1);
    }

    static void PassStep3() { Click(Form4.Command2); }

    static void AnswerStep4(const std::array<int, 2>& projects, const std::array<int, 6>& yesNo) {
        for (std::size_t index = 0; index < projects.size(); ++index) {
            Form5.Combo1[index]->setCurrentIndex(projects[index]);
        }
        for (std::size_t index = 0; index < yesNo.size(); ++index) {
            Form5.Combo2[index]->setCurrentIndex(yesNo[index]);
        }
    }

    void WalkToStep4() {
        PassWelcome();
        PassStep1();
        PassStep2();
        PassStep3();
        ASSERT_TRUE(IsShown(Form5));
    }
};

}  // namespace telvaro::ui::testing
