#pragma once
// "Step 2 of 4": the three GRE scores, their percentiles when the GRE was
// taken, and the subject test score.
//
// Design names (object names): Form3 the window, Label2 estimateLabel, Frame1
// percentileFrame, Frame2 scoreFrame, Text1(0..6) scoreBoxes[0..6], Command1
// nextButton, Command2 cancelButton, Command3 backButton.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step2Screen : public QuestionScreen {
  public:
    explicit Step2Screen(Wizard& wizard);

    // The wizard calls this each time Step 1 moves on: with the GRE taken the scores
    // are real and the percentiles are asked for; without it the scores are
    // estimates and the percentile boxes are hidden.
    void ShowPercentileEntries(bool greTaken);

    // Controls, set while the screen is loaded. scoreBoxes[0..2] the scores,
    // [3..5] the percentiles (in percentileFrame), [6] the subject score.
    QPointer<QLabel> estimateLabel;       // "(Estimate)"
    QPointer<QGroupBox> percentileFrame;  // "Percentile"
    QPointer<QGroupBox> scoreFrame;       // "Score"
    std::array<QPointer<QLineEdit>, 7> scoreBoxes;
    QPointer<QPushButton> nextButton;    // "Next >>"
    QPointer<QPushButton> cancelButton;  // "Cancel"
    QPointer<QPushButton> backButton;    // "<< Back"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();
};

}  // namespace telvaro::shell
