#pragma once
// "Step 4 of 4": projects, extracurricular activities and five Yes/No
// questions; its "Next >>" runs the evaluation.
//
// Design names (object names), by which tests find the controls:
// Form5 the window, Combo1_0 and Combo1_1 the two project lists,
// Combo2_0 to Combo2_5 the Yes/No lists, Command1 "Next >>", Command2
// "<< Back".

#include <QComboBox>
#include <QPointer>
#include <array>

#include "telvaro/shell/QuestionScreen.h"

namespace telvaro::shell {

class Wizard;

class Step4Screen : public QuestionScreen {
  public:
    explicit Step4Screen(Wizard& wizard);

  protected:
    std::unique_ptr<QWidget> CreateWindow() override;

  private:
    void NextClicked();

    // Controls, set while the screen is loaded. projectLists_: the two
    // project lists. yesNoLists_: publication, work experience, teaching or
    // research, fees, cats, extracurricular (index 5, shown at the top).
    std::array<QPointer<QComboBox>, 2> projectLists_;
    std::array<QPointer<QComboBox>, 6> yesNoLists_;
};

}  // namespace telvaro::shell
