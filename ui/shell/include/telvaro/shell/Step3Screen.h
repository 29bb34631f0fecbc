#pragma once
// "Step 3 of 4": the frank self-assessment on four sliders from 1 to 10.
//
// Design names (object names), by which tests find the controls:
// Form4 the window, Slider1_0 to Slider1_3 the four ratings,
// Command1 "<< Back", Command2 "Next >>".

#include <QPointer>
#include <QSlider>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step3Screen : public QuestionScreen {
  public:
    explicit Step3Screen(Wizard& wizard);

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void OnLoad() override;

  private:
    void NextClicked();

    // Controls, set while the screen is loaded. ratingSliders_ in the order
    // of the questions: literature, speaking, writing, motivation.
    std::array<QPointer<QSlider>, 4> ratingSliders_;
};

}  // namespace telvaro::shell
