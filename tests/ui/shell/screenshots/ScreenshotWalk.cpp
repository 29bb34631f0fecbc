// Walks the real program from the welcome screen to the results with answers
// every screen accepts and saves a picture of each window on the way:
//   telvaro_screenshot_walk <directory>
// Run it on a real display (scripts/screenshots.sh starts one under Xvfb).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "telvaro/results/ChartWidget.h"
#include "telvaro/results/ResultsExtras.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/MessageBox.h"

namespace {

using namespace telvaro::shell;

// Set by main before the first picture is taken; Save resolves each file name against it.
QDir outputDirectory;
// Turns false at the first picture that cannot be written and stays so. The walk goes on to take
// the other pictures, and main reads the flag only for the exit status.
bool allSaved = true;

// Waits up to five seconds for the window to reach the display. A window that is late is reported,
// but the walk goes on. The further 150 ms keep the event loop turning, so that repaints still
// queued are done before the picture.
void Settle(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window, 5000)) {
        std::fprintf(stderr, "screenshot walk: %s was never shown\n",
                     qPrintable(window->objectName()));
    }
    QTest::qWait(150);
}

void Save(QWidget* window, const char* fileName) {
    Settle(window);
    const QString path = outputDirectory.filePath(QString::fromLatin1(fileName));
    // The widget paints itself into the picture, so the window manager's title bar and border are
    // not in it. The suffix of the path picks the image format.
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "screenshot walk: cannot write %s\n", qPrintable(path));
        allSaved = false;
    }
}

// A screen's control by its design name: "Command1", or "Text1", 2 for
// Text1_2. A control that is not there ends the walk.
template <class Control>
Control* Find(const telvaro::toolkit::Form& form, const char* group, int index = -1) {
    // The cast gives null both for a missing control and for one of another type, so either ends
    // the walk with status 1 and callers may use the result unchecked.
    auto* control =
        qobject_cast<Control*>(telvaro::toolkit::FindControl(form.Window(), group, index));
    if (control == nullptr) {
        std::fprintf(stderr, "screenshot walk: no %s\n",
                     qPrintable(telvaro::toolkit::IndexedName(group, index)));
        std::exit(1);
    }
    return control;
}

void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Adds to whatever the box holds, since nothing is cleared first. The walk types into each box
// once.
void Type(QLineEdit* box, const char* text) {
    QTest::keyClicks(box, QString::fromLatin1(text));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: telvaro_screenshot_walk <directory>\n");
        return 2;
    }
    outputDirectory = QDir(QString::fromLocal8Bit(argv[1]));
    if (!outputDirectory.mkpath(".")) {
        std::fprintf(stderr, "screenshot walk: cannot create %s\n", argv[1]);
        return 1;
    }
    // Has to come before the wizard starts: nobody is there to answer a box, and the walk would
    // stand still at the first one.
    telvaro::toolkit::MessageBox::SetAnswerAtOnce(true);

    telvaro::shell::Wizard wizard;
    wizard.Start();
    // Only the form objects are taken here. Their windows are asked for later, after the click
    // that leads to each screen.
    WelcomeScreen& welcome = wizard.Welcome();
    Step1Screen& step1 = wizard.Step1();
    Step2Screen& step2 = wizard.Step2();
    Step3Screen& step3 = wizard.Step3();
    Step4Screen& step4 = wizard.Step4();
    Save(welcome.Window(), "1-welcome.png");
    Click(Find<QAbstractButton>(welcome, "Command1"));  // "Yes, I agree"

    Find<QComboBox>(step1, "Combo1")->setCurrentIndex(0);
    const char* const record[] = {"90", "96", "72", "5", "60"};
    // The position in the array is the control's index: "90" goes to Text1_0 and "60" to Text1_4.
    for (int index = 0; index < 5; ++index) {
        Type(Find<QLineEdit>(step1, "Text1", index), record[index]);
    }
    Save(step1.Window(), "2-step1.png");
    Click(Find<QAbstractButton>(step1, "Command1"));

    const char* const scores[] = {"560", "720", "680", "75", "82", "79", "780"};
    for (int index = 0; index < 7; ++index) {
        Type(Find<QLineEdit>(step2, "Text1", index), scores[index]);
    }
    Save(step2.Window(), "3-step2.png");
    Click(Find<QAbstractButton>(step2, "Command1"));

    const int ratings[] = {8, 6, 7, 9};
    for (int index = 0; index < 4; ++index) {
        // The value is set directly, with no drag or key press, so Slider1_0 stands at 8 and
        // Slider1_3 at 9.
        Find<QSlider>(step3, "Slider1", index)->setValue(ratings[index]);
    }
    Save(step3.Window(), "4-step3.png");
    // Command2 moves on from this screen; on the others that button is Command1.
    Click(Find<QAbstractButton>(step3, "Command2"));

    Find<QComboBox>(step4, "Combo1", 0)->setCurrentIndex(2);
    Find<QComboBox>(step4, "Combo1", 1)->setCurrentIndex(1);
    // Entry 0 is Yes and entry 1 is No, so the six lists read No, Yes, Yes, No, Yes, Yes.
    const int answers[] = {1, 0, 0, 1, 0, 0};  // publication No, work Yes, ...
    for (int index = 0; index < 6; ++index) {
        Find<QComboBox>(step4, "Combo2", index)->setCurrentIndex(answers[index]);
    }
    Save(step4.Window(), "5-step4.png");
    Click(Find<QAbstractButton>(step4, "Command1"));

    QWidget* results = wizard.Results().Window();
    if (results == nullptr) {
        std::fprintf(stderr, "screenshot walk: the results screen did not open\n");
        return 1;
    }
    Save(results, "6-results.png");

    // Beside the results: how the figures were worked out, and the chart.
    telvaro::results::ResultsExtras& extras = wizard.Results().Extras();
    // The two extra windows are looked up by object name below the results window, so they must
    // stay its descendants to be found.
    extras.ShowWhy();
    if (auto* why = results->findChild<QWidget*>("WhyView")) {
        (void)QTest::qWaitForWindowExposed(why);
        Save(why, "7-why.png");
    }
    extras.ShowChart();
    if (auto* chart = results->findChild<QWidget*>("ChartWindow")) {
        (void)QTest::qWaitForWindowExposed(chart);
        // The picture waits up to five seconds for the chart to finish drawing. With no chart
        // widget of that name the condition holds at once and nothing is waited for.
        const auto* drawn = dynamic_cast<const telvaro::results::ChartWidget*>(
            chart->findChild<QWidget*>("UniversityChart"));
        (void)QTest::qWaitFor([&] { return drawn == nullptr || !drawn->Drawing(); }, 5000);
        Save(chart, "8-chart.png");
    }

    // Holds the Error boxes of the whole walk. The answers are meant to be accepted everywhere, so
    // a single box makes the exit status 1 even when every picture was saved.
    const QStringList prompts = telvaro::toolkit::MessageBox::TakeShownPrompts();
    for (const QString& prompt : prompts) {
        std::fprintf(stderr, "screenshot walk: an Error box said: %s\n", qPrintable(prompt));
    }

    // The forms go while the application object still exists, and the last wait gives their posted
    // events a turn before main returns.
    wizard.UnloadAllForms();
    wizard.Results().Unload();
    QTest::qWait(0);
    return allSaved && prompts.isEmpty() ? 0 : 1;
}
