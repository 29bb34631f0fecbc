#pragma once
// "Step 4 of 4": projects, extracurricular activities and five Yes/No
// questions; its "Next >>" runs the evaluation.

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/toolkit/Form.h"

namespace telvaro::ui {

class Wizard;

class Step4Screen : public toolkit::Form {
  public:
    explicit Step4Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. Combo1: the two project
    // lists. Combo2: publication, work experience, teaching or research,
    // fees, cats, extracurricular (index 5, shown at the top).
    std::array<QPointer<QComboBox>, 2> Combo1;
    std::array<QPointer<QComboBox>, 6> Combo2;
    QPointer<QPushButton> Command1;  // "Next >>"
    QPointer<QPushButton> Command2;  // "<< Back"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Unload() override;

  private:
    Wizard& wizard_;
    void Command1_Click();
    void Command2_Click();
};

}  // namespace telvaro::ui
