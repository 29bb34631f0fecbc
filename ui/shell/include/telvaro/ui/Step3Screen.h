#pragma once
// "Step 3 of 4": the frank self-assessment on four sliders from 1 to 10.

#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <array>

#include "telvaro/toolkit/Form.h"

namespace telvaro::ui {

class Wizard;

class Step3Screen : public toolkit::Form {
  public:
    explicit Step3Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. Slider1 in the order of the
    // questions: literature, speaking, writing, motivation.
    std::array<QPointer<QSlider>, 4> Slider1;
    QPointer<QPushButton> Command1;  // "<< Back" (on this screen)
    QPointer<QPushButton> Command2;  // "Next >>"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

  private:
    Wizard& wizard_;
    void Command1_Click();
    void Command2_Click();
};

}  // namespace telvaro::ui
