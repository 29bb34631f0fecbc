#pragma once
// What the four question screens share. They belong to the wizard and report
// to it what the user asked for ("Next >>" once the screen's checks passed,
// "<< Back", "Cancel"); the wizard decides which screen comes next. A failed
// check is answered with the "Error" box and the keyboard focus on the
// control at fault. Unloading any of them, for whatever reason, unloads the
// whole wizard.

#include <optional>

#include "telvaro/checks/ScreenChecks.h"
#include "telvaro/model/Records.h"
#include "telvaro/toolkit/Form.h"

namespace telvaro::shell {

class Wizard;

class QuestionScreen : public toolkit::Form {
  protected:
    explicit QuestionScreen(Wizard& wizard);

    void OnUnload() override;

    // The records the screen's checks write.
    ApplicantProfile& Profile();

    // "Next >>": reports the check's failure, or tells the wizard to move on.
    void NextUnless(const std::optional<checks::CheckFailure>& failure);
    void Back();
    void Cancel();

  private:
    Wizard& wizard_;
};

}  // namespace telvaro::shell
