#pragma once
// "Step 1 of 4": whether the GRE was taken and the academic record.
//
// Design names (object names): Form2 the window, Combo1 greList, Text1(0..4)
// recordBoxes[0..4], Command1 nextButton, Command2 cancelButton.

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step1Screen : public QuestionScreen {
  public:
    explicit Step1Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. recordBoxes is tested in index
    // order: highest in class, highest in university, own average, rank,
    // number of students.
    QPointer<QComboBox> greList;
    std::array<QPointer<QLineEdit>, 5> recordBoxes;
    QPointer<QPushButton> nextButton;    // "Next >>"
    QPointer<QPushButton> cancelButton;  // "Cancel"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();
};

}  // namespace telvaro::shell
