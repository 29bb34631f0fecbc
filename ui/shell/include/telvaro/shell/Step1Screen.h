#pragma once
// "Step 1 of 4": whether the GRE was taken and the academic record.
//
// Design names (object names), by which tests find the controls:
// Form2 the window, Combo1 the GRE question, Text1_0 to Text1_4 the
// record's boxes, Command1 "Next >>", Command2 "Cancel".

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step1Screen : public QuestionScreen {
  public:
    explicit Step1Screen(Wizard& wizard);

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();

    // Controls, set while the screen is loaded. recordBoxes_ is tested in
    // index order: highest in class, highest in university, own average,
    // rank, number of students.
    QPointer<QComboBox> greList_;
    std::array<QPointer<QLineEdit>, 5> recordBoxes_;
};

}  // namespace telvaro::shell
