/*
 * A text view that cannot be edited but lets the user select and copy, by mouse or keyboard; it
 * keeps the text as given apart from the form it shows.
 */
#include "telvaro/toolkit/LockedTextBox.h"

namespace telvaro::toolkit {

LockedTextBox::LockedTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void LockedTextBox::SetText(const QString& text) {
    text_ = text;
    QString shown = text;
    // Pairs go first: were single returns replaced before them, one "\r\n" would become two line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
}

LockedTextBox* MakeLockedTextBox(QWidget* parent, const QString& name, const QRect& rect,
                                 const QString& accessibleName) {
    auto* box = new LockedTextBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setGeometry(rect);
    return box;
}

}  // namespace telvaro::toolkit
