#pragma once
// "Step 2 of 4": the three GRE scores, their percentiles when the GRE was
// taken, and the subject test score.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/toolkit/Form.h"

namespace telvaro::ui {

class Wizard;

class Step2Screen : public toolkit::Form {
  public:
    explicit Step2Screen(Wizard& wizard);

    // Step 1 calls this each time it moves on: with the GRE taken the scores
    // are real and the percentiles are asked for; without it the scores are
    // estimates and the percentile boxes are hidden.
    void ShowPercentileEntries(bool greTaken);

    // Controls, set while the screen is loaded. Text1(0..2) the scores,
    // Text1(3..5) the percentiles (in Frame1), Text1(6) the subject score.
    QPointer<QLabel> Label2;     // "(Estimate)"
    QPointer<QGroupBox> Frame1;  // "Percentile"
    QPointer<QGroupBox> Frame2;  // "Score"
    std::array<QPointer<QLineEdit>, 7> Text1;
    QPointer<QPushButton> Command1;  // "Next >>"
    QPointer<QPushButton> Command2;  // "Cancel"
    QPointer<QPushButton> Command3;  // "<< Back"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Unload() override;

  private:
    Wizard& wizard_;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};

}  // namespace telvaro::ui
