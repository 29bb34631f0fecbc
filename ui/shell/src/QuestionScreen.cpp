/*
 * Holds what the question screens share: the wizard they move through and the one applicant
 * profile. A screen gives its check's result to NextUnless, where an empty result moves on and a
 * failure keeps the user on the screen with the control at fault focused.
 */
#include "telvaro/shell/QuestionScreen.h"

#include <QString>

#include "telvaro/shell/Wizard.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::shell {

QuestionScreen::QuestionScreen(Wizard& wizard) : Form(wizard.Forms()), wizard_(wizard) {}

// One question screen unloading takes the other forms with it, through the wizard.
void QuestionScreen::OnUnload() {
    wizard_.UnloadAllForms();
}

ApplicantProfile& QuestionScreen::Profile() {
    return wizard_.SharedRecords().Profile;
}

void QuestionScreen::NextUnless(const std::optional<checks::CheckFailure>& failure) {
    if (!failure) {
        wizard_.Next(*this);
        return;
    }
    toolkit::MessageBox::Error(Window(), QString::fromStdString(failure->Message));
    if (QWidget* control = toolkit::FindControl(Window(), QString::fromStdString(failure->Group),
                                                failure->Index)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

void QuestionScreen::Back() {
    wizard_.Back(*this);
}

void QuestionScreen::Cancel() {
    wizard_.Cancel(*this);
}

}  // namespace telvaro::shell
