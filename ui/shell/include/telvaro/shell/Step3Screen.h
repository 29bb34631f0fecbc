#pragma once
// "Step 3 of 4": the frank self-assessment on four sliders from 1 to 10.
//
// Design names (object names): Form4 the window, Slider1(0..3)
// ratingSliders[0..3], Command1 backButton, Command2 nextButton.

#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step3Screen : public QuestionScreen {
  public:
    explicit Step3Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. ratingSliders in the order of the
    // questions: literature, speaking, writing, motivation.
    std::array<QPointer<QSlider>, 4> ratingSliders;
    QPointer<QPushButton> backButton;  // "<< Back"
    QPointer<QPushButton> nextButton;  // "Next >>"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void OnLoad() override;

  private:
    void NextClicked();
};

}  // namespace telvaro::shell
