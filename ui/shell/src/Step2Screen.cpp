/*
 * Asks for the GRE scores, their percentiles and the subject score in one window that serves two
 * cases. ShowPercentileEntries switches between them and works on controls CreateWindow has made,
 * so the screen must be loaded first. On "Next >>" all seven texts go to checks::NextStep2, along
 * with a flag worked out from the profile that tells which case applies.
 */
#include "telvaro/shell/Step2Screen.h"

#include <QPushButton>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/TextFit.h"
#include "telvaro/toolkit/Window.h"

using telvaro::model::IsTrue;

namespace telvaro::shell {
namespace {

using toolkit::IndexedName;
using toolkit::MakeLabel;
using toolkit::MakeTextBox;
using toolkit::TwipsRect;

// The three rows, at the same heights in both frames.
constexpr const char* kRows[] = {"Verbal", "Quantitative", "Analytical"};
// Measured from the top of a frame, which itself stands at 240, while the row labels are placed in
// the window. So 480 + 240 gives 720, the top of "Verbal"; moving a row means changing both.
constexpr int kRowTops[] = {480, 1080, 1680};

}  // namespace

Step2Screen::Step2Screen(Wizard& wizard) : QuestionScreen(wizard) {}

std::unique_ptr<QWidget> Step2Screen::CreateWindow() {
    auto window = toolkit::MakeFormWindow("Form3", "Step 2 of 4", toolkit::TwipsSize(7725, 5355),
                                          toolkit::StartPosition::WindowsDefault);
    QWidget* w = window.get();

    MakeLabel(w, "Label1", "Enter Your GRE Scores:", TwipsRect(240, 120, 1215, 495));
    estimateLabel_ = MakeLabel(w, "Label2", "(Estimate)", TwipsRect(960, 360, 735, 255));
    toolkit::SetTextColour(estimateLabel_, toolkit::Blue());

    QGroupBox* const scoreFrame =
        toolkit::MakeFrame(w, "Frame2", "Score", TwipsRect(2640, 240, 1575, 2295));
    for (int row = 0; row < 3; ++row) {
        scoreBoxes_[row] = MakeTextBox(scoreFrame, IndexedName("Text1", row),
                                       TwipsRect(240, kRowTops[row], 1095, 285),
                                       QStringLiteral("%1 score").arg(kRows[row]));
    }
    percentileFrame_ =
        toolkit::MakeFrame(w, "Frame1", "Percentile", TwipsRect(4560, 240, 1695, 2295));
    for (int row = 0; row < 3; ++row) {
        // Percentiles follow the scores at a fixed distance of 3: "Quantitative" has its score at
        // index 1 and its percentile at 4. The boxes are children of the frame, so hiding it hides
        // them too.
        scoreBoxes_[3 + row] = MakeTextBox(percentileFrame_, IndexedName("Text1", 3 + row),
                                           TwipsRect(240, kRowTops[row], 1095, 285),
                                           QStringLiteral("%1 percentile").arg(kRows[row]));
    }

    MakeLabel(w, "Label4", "Verbal", TwipsRect(1440, 720, 1095, 255));
    MakeLabel(w, "Label5", "Quantitative", TwipsRect(1440, 1320, 975, 255));
    MakeLabel(w, "Label6", "Analytical", TwipsRect(1440, 1920, 975, 375));

    MakeLabel(w, "Label3", "Subject GRE Score  if any", TwipsRect(240, 3600, 2055, 255));
    // Placed on the window, not in a frame, so it stays in view with or without the percentiles.
    scoreBoxes_[6] = MakeTextBox(w, IndexedName("Text1", 6), TwipsRect(2880, 3480, 1095, 285),
                                 "Subject GRE Score if any");

    QPushButton* const backButton =
        toolkit::MakeButton(w, "Command3", "<< Back", TwipsRect(2280, 4440, 1215, 375));
    QPushButton* const cancelButton =
        toolkit::MakeButton(w, "Command2", "Cancel", TwipsRect(4200, 4440, 1575, 375));
    QPushButton* const nextButton =
        toolkit::MakeButton(w, "Command1", "Next >>", TwipsRect(6120, 4440, 1335, 375));

    QObject::connect(nextButton, &QPushButton::clicked, w, [this] { NextClicked(); });
    QObject::connect(cancelButton, &QPushButton::clicked, w, [this] { Cancel(); });
    QObject::connect(backButton, &QPushButton::clicked, w, [this] { Back(); });
    toolkit::FitLabelsToDesign(*w);
    return window;
}

void Step2Screen::ShowPercentileEntries(bool greTaken) {
    // Without a loaded window there are no controls to switch. The call is not remembered, so it
    // has to be made again after loading.
    if (!IsLoaded()) {
        return;
    }
    estimateLabel_->setVisible(!greTaken);
    percentileFrame_->setVisible(greTaken);
}

void Step2Screen::NextClicked() {
    checks::Step2Entries entries;
    for (std::size_t index = 0; index < scoreBoxes_.size(); ++index) {
        entries.Texts[index] = scoreBoxes_[index]->text().toStdString();
    }
    // Hidden percentile boxes are read above as well and may still hold text typed earlier, so the
    // check gets the flag with them.
    entries.PercentileFrameShown = checks::PercentileFrameShown(Profile());
    NextUnless(checks::NextStep2(entries, Profile()));
}

}  // namespace telvaro::shell
