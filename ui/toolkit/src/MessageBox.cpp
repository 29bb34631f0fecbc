#include "telvaro/toolkit/MessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

#include "telvaro/toolkit/Fonts.h"

namespace telvaro::toolkit {
namespace {

bool answerAtOnce = false;

QStringList& ShownPrompts() {
    static QStringList prompts;
    return prompts;
}

}  // namespace

void MessageBox::Error(QWidget* parent, const QString& prompt) {
    if (answerAtOnce) {
        ShownPrompts().append(prompt);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), prompt, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // It speaks in the screens' font, and its OK button carries no icon
    // whatever the platform style adds to a dialog's buttons.
    box.setFont(DefaultScreenFont());
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void MessageBox::SetAnswerAtOnce(bool answerAtOnceFromNowOn) {
    answerAtOnce = answerAtOnceFromNowOn;
}

QStringList MessageBox::TakeShownPrompts() {
    QStringList prompts;
    prompts.swap(ShownPrompts());
    return prompts;
}

}  // namespace telvaro::toolkit
