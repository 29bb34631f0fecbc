#pragma once
// A multi-line, locked text box: the user can scroll and select, never edit.
// It keeps the text exactly as assigned (lines end in CR LF) and shows it
// with the line breaks the text asks for.

#include <QPlainTextEdit>
#include <QRect>
#include <QString>

namespace telvaro::toolkit {

class LockedTextBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit LockedTextBox(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);

  private:
    QString text_;
};

LockedTextBox* MakeLockedTextBox(QWidget* parent, const QString& name, const QRect& rect,
                                 const QString& accessibleName);

}  // namespace telvaro::toolkit
