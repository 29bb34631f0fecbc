#pragma once
// "Step 2 of 4": the three GRE scores, their percentiles when the GRE was
// taken, and the subject test score.
//
// Design names (object names), by which tests find the controls:
// Form3 the window, Label2 "(Estimate)", Frame1 "Percentile",
// Frame2 "Score", Text1_0 to Text1_2 the scores, Text1_3 to Text1_5 the
// percentiles (in Frame1), Text1_6 the subject score, Command1 "Next >>",
// Command2 "Cancel", Command3 "<< Back".

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();

    // Controls, set while the screen is loaded. scoreBoxes_[0..2] the scores,
    // [3..5] the percentiles (in percentileFrame_), [6] the subject score.
    QPointer<QLabel> estimateLabel_;       // "(Estimate)"
    QPointer<QGroupBox> percentileFrame_;  // "Percentile"
    std::array<QPointer<QLineEdit>, 7> scoreBoxes_;
};

}  // namespace telvaro::shell
