#include "telvaro/toolkit/MessageBox.h"

#include <QMessageBox>

namespace telvaro::toolkit {
namespace {

bool answerAtOnce = false;

QStringList& ShownPrompts() {
    static QStringList prompts;
    return prompts;
}

}  // namespace

void MessageBox::Error(QWidget* parent, const QString& prompt) {
    ShownPrompts().append(prompt);
    if (answerAtOnce) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), prompt, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void MessageBox::setNextAnswer(bool answerAtOnceFromNowOn) {
    answerAtOnce = answerAtOnceFromNowOn;
}

QStringList MessageBox::takeShownPrompts() {
    QStringList prompts;
    prompts.swap(ShownPrompts());
    return prompts;
}

}  // namespace telvaro::toolkit
