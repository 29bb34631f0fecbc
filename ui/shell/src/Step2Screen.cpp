#include "telvaro/ui/Step2Screen.h"

#include "CheckFailureReport.h"
#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"
#include "telvaro/ui/Wizard.h"

namespace telvaro::ui {
namespace {

using toolkit::IndexedName;
using toolkit::MakeLabel;
using toolkit::MakeTextBox;
using toolkit::TwipsRect;

// The three rows, at the same heights in both frames.
constexpr const char* kRows[] = {"Verbal", "Quantitative", "Analytical"};
constexpr int kRowTops[] = {480, 1080, 1680};

}  // namespace

Step2Screen::Step2Screen(Wizard& wizard) : Form(wizard.Forms()), wizard_(wizard) {}

std::unique_ptr<QWidget> Step2Screen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form3", "Step 2 of 4", toolkit::TwipsSize(7725, 5355),
                                          toolkit::StartPosition::WindowsDefault);
    QWidget* w = window.get();

    MakeLabel(w, "Label1", "Enter Your GRE Scores:", TwipsRect(240, 120, 1215, 495));
    Label2 = MakeLabel(w, "Label2", "(Estimate)", TwipsRect(960, 360, 735, 255));
    toolkit::SetTextColour(Label2, toolkit::Blue());

    Frame2 = toolkit::MakeFrame(w, "Frame2", "Score", TwipsRect(2640, 240, 1575, 2295));
    for (int row = 0; row < 3; ++row) {
        Text1[row] =
            MakeTextBox(Frame2, IndexedName("Text1", row), TwipsRect(240, kRowTops[row], 1095, 285),
                        QStringLiteral("%1 score").arg(kRows[row]));
    }
    Frame1 = toolkit::MakeFrame(w, "Frame1", "Percentile", TwipsRect(4560, 240, 1695, 2295));
    for (int row = 0; row < 3; ++row) {
        Text1[3 + row] = MakeTextBox(Frame1, IndexedName("Text1", 3 + row),
                                     TwipsRect(240, kRowTops[row], 1095, 285),
                                     QStringLiteral("%1 percentile").arg(kRows[row]));
    }

    MakeLabel(w, "Label4", "Verbal", TwipsRect(1440, 720, 1095, 255));
    MakeLabel(w, "Label5", "Quantitative", TwipsRect(1440, 1320, 975, 255));
    MakeLabel(w, "Label6", "Analytical", TwipsRect(1440, 1920, 975, 375));

    MakeLabel(w, "Label3", "Subject GRE Score  if any", TwipsRect(240, 3600, 2055, 255));
    Text1[6] = MakeTextBox(w, IndexedName("Text1", 6), TwipsRect(2880, 3480, 1095, 285),
                           "Subject GRE Score if any");

    Command3 = toolkit::MakeButton(w, "Command3", "<< Back", TwipsRect(2280, 4440, 1215, 375));
    Command2 = toolkit::MakeButton(w, "Command2", "Cancel", TwipsRect(4200, 4440, 1575, 375));
    Command1 = toolkit::MakeButton(w, "Command1", "Next >>", TwipsRect(6120, 4440, 1335, 375));

    QObject::connect(Command1, &QPushButton::clicked, w, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, w, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, w, [this] { Command3_Click(); });
    toolkit::FitLabelsToDesign(*w);
    return window;
}

void Step2Screen::ShowPercentileEntries(bool greTaken) {
    if (!IsLoaded()) {
        return;
    }
    Label2->setVisible(!greTaken);
    Frame1->setVisible(greTaken);
}

void Step2Screen::Form_Unload() {
    wizard_.UnloadAllForms();
}

void Step2Screen::Command1_Click() {
    checks::Step2Entries entries;
    for (std::size_t index = 0; index < Text1.size(); ++index) {
        entries.Texts[index] = Text1[index]->text().toStdString();
    }
    entries.PercentileFrameShown = !Frame1->isHidden();
    if (const auto failure = checks::NextStep2(entries, wizard_.SharedRecords().Profile)) {
        ReportCheckFailure(Window(), *failure);
        return;
    }
    Hide();
    wizard_.Step3().Load();
    wizard_.Step3().Show();
}

void Step2Screen::Command2_Click() {
    wizard_.UnloadAllForms();
}

void Step2Screen::Command3_Click() {
    Hide();
    wizard_.Step1().Show();
}

}  // namespace telvaro::ui
