#pragma once
// "Step 4 of 4": projects, extracurricular activities and five Yes/No
// questions; its "Next >>" runs the evaluation.
//
// Design names (object names): Form5 the window, Combo1(0..1)
// projectLists[0..1], Combo2(0..5) yesNoLists[0..5], Command1 nextButton,
// Command2 backButton.

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step4Screen : public QuestionScreen {
  public:
    explicit Step4Screen(Wizard& wizard);

    // Controls, set while the screen is loaded. projectLists: the two project
    // lists. yesNoLists: publication, work experience, teaching or research,
    // fees, cats, extracurricular (index 5, shown at the top).
    std::array<QPointer<QComboBox>, 2> projectLists;
    std::array<QPointer<QComboBox>, 6> yesNoLists;
    QPointer<QPushButton> nextButton;  // "Next >>"
    QPointer<QPushButton> backButton;  // "<< Back"

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();
};

}  // namespace telvaro::shell
