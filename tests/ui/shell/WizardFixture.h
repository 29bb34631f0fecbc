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
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <string>

#include "telvaro/matching/Matching.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Records.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Form.h"
#include "telvaro/toolkit/LockedTextBox.h"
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

// A loaded screen's control by its design name ("Combo1", or group and index:
// "Text1", 2 for Text1_2); the test fails where the screen has none.
template <class Control = QWidget>
Control* Find(const toolkit::Form& form, const QString& name) {
    const QWidget* window = form.Window();
    Control* control = window != nullptr ? window->findChild<Control*>(name) : nullptr;
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}
template <class Control = QWidget>
Control* Find(const toolkit::Form& form, const char* group, int index) {
    return Find<Control>(form, toolkit::IndexedName(group, index));
}

// The buttons the wizard moves by, as each screen names them. Next: "Yes, I
// agree" or "Next >>"; Back: "<< Back"; Cancel: "No, I do not agree" or
// "Cancel".
struct MovingButtons {
    const char* Form;
    const char* Next;
    const char* Back;
    const char* Cancel;
};
inline constexpr MovingButtons kMovingButtons[] = {
    {"Form1", "Command1", nullptr, "Command2"},    {"Form2", "Command1", nullptr, "Command2"},
    {"Form3", "Command1", "Command3", "Command2"}, {"Form4", "Command2", "Command1", nullptr},
    {"Form5", "Command1", "Command2", nullptr},
};
inline QPushButton* MovingButton(const toolkit::Form& form, const char* MovingButtons::*which) {
    const QWidget* window = form.Window();
    for (const MovingButtons& buttons : kMovingButtons) {
        if (window != nullptr && window->objectName() == QLatin1String(buttons.Form) &&
            buttons.*which != nullptr) {
            return Find<QPushButton>(form, buttons.*which);
        }
    }
    ADD_FAILURE() << "no such button on " << (window ? window->objectName().toStdString() : "");
    return nullptr;
}
inline QPushButton* NextButton(const toolkit::Form& form) {
    return MovingButton(form, &MovingButtons::Next);
}
inline QPushButton* BackButton(const toolkit::Form& form) {
    return MovingButton(form, &MovingButtons::Back);
}
inline QPushButton* CancelButton(const toolkit::Form& form) {
    return MovingButton(form, &MovingButtons::Cancel);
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
    model::ApplicantProfile& Profile() { return wizard.SharedRecords().Profile; }
    model::EvaluationResult& Result() { return wizard.SharedRecords().Result; }

    static QStringList Prompts() { return toolkit::MessageBox::TakeShownPrompts(); }

    // The screens' entries by their design names.
    QComboBox* GreList() { return Find<QComboBox>(Step1(), "Combo1"); }
    QLineEdit* RecordBox(int index) { return Find<QLineEdit>(Step1(), "Text1", index); }
    QLineEdit* ScoreBox(int index) { return Find<QLineEdit>(Step2(), "Text1", index); }
    QLabel* EstimateLabel() { return Find<QLabel>(Step2(), "Label2"); }
    QGroupBox* PercentileFrame() { return Find<QGroupBox>(Step2(), "Frame1"); }
    QSlider* RatingSlider(int index) { return Find<QSlider>(Step3(), "Slider1", index); }
    QComboBox* ProjectList(int index) { return Find<QComboBox>(Step4(), "Combo1", index); }
    QComboBox* YesNoList(int index) { return Find<QComboBox>(Step4(), "Combo2", index); }

    // Every wizard screen unloaded and the program's end reached.
    bool WizardEnded() {
        ProcessEvents();
        return !Welcome().IsLoaded() && !Step1().IsLoaded() && !Step2().IsLoaded() &&
               !Step3().IsLoaded() && !Step4().IsLoaded();
    }

    // The walk with entries each screen accepts.
    void PassWelcome() { Click(NextButton(Welcome())); }

    void FillStep1(int greChoice, const QStringList& texts) {
        GreList()->setCurrentIndex(greChoice);
        for (int index = 0; index < texts.size(); ++index) {
            Type(RecordBox(index), texts[index]);
        }
    }
    void PassStep1(int greChoice = 0) {
        FillStep1(greChoice, {"90", "96", "72", "5", "60"});
        Click(NextButton(Step1()));
    }

    void FillStep2(const QStringList& texts) {
        for (int index = 0; index < texts.size(); ++index) {
            Type(ScoreBox(index), texts[index]);
        }
    }
    void PassStep2() {
        FillStep2({"560", "720", "680", "75", "82", "79", ""});
        Click(NextButton(Step2()));
    }

    void PassStep3() { Click(NextButton(Step3())); }

    void AnswerStep4(const std::array<int, 2>& projects, const std::array<int, 6>& yesNo) {
        for (std::size_t index = 0; index < projects.size(); ++index) {
            ProjectList(index)->setCurrentIndex(projects[index]);
        }
        for (std::size_t index = 0; index < yesNo.size(); ++index) {
            YesNoList(index)->setCurrentIndex(yesNo[index]);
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
