#pragma once
// The "Error" message box: modal, title "Error", the prompt and an OK button
// only, no icon. Tests answer it ahead of time instead of clicking it.

#include <QString>
#include <QStringList>

class QWidget;

namespace telvaro::toolkit {

// What the desktop program says of a shortage of memory, in a box or on
// standard error: a caught std::bad_alloc is named only by this.
inline constexpr const char* kOutOfMemoryPrompt = "Out of memory: this step could not be done.";

class MessageBox {
  public:
    // Shows the box and returns when it is closed.
    static void Error(QWidget* parent, const QString& prompt);

    // Tests: from now on every box returns at once without showing, and its
    // prompt is recorded (only then is anything recorded). Off again with
    // SetAnswerAtOnce(false).
    static void SetAnswerAtOnce(bool answerAtOnce = true);
    static QStringList TakeShownPrompts();  // the prompts recorded since the last call
};

}  // namespace telvaro::toolkit
