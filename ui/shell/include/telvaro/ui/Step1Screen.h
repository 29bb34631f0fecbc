#pragma once
// "Step 1 of 4": whether the GRE was taken and the academic record.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/toolkit/Form.h"

namespace telvaro::ui {

class Wizard;

class Step1Screen : public toolkit::Form {
  public:
    explicit Step1Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. Text1 is tested in index
    // order: highest in class, highest in university, own average, rank,
    // number of students.
    QPointer<QComboBox> Combo1;
    std::array<QPointer<QLineEdit>, 5> Text1;
    QPointer<QPushButton> Command1;  // "Next >>"
    QPointer<QPushButton> Command2;  // "Cancel"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Unload() override;

  private:
    Wizard& wizard_;
    void Command1_Click();
    void Command2_Click();
};

}  // namespace telvaro::ui
