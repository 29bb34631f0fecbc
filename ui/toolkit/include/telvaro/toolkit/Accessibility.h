#pragma once
// How the screens read to a screen reader where Qt's own reading falls
// short. Installed once by the first form window.
//   - A form window reads as a frame (a window) with its caption, not as a
//     nameless filler.
//   - A drop-down list keeps its question as its name whether or not it is
//     answered (Qt names a list on Linux by its chosen item), and is
//     labelled by the label that asks the question.
//   - A label that shows a figure offers its text through the Text
//     interface (Qt's labels offer none); its accessible name says what the
//     figure is.
//   - A drop-down list's chosen answer reads through the Text interface,
//     and a new answer is told as new text.
//   - A status line reads as a notification named by its text, spoken
//     when it changes without taking the focus.

#include <QAccessible>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;
class QWidget;

namespace telvaro::toolkit {

void InstallAccessibility();

// A widget whose current value is a text of its own (a chart's point under
// its cursor): read through the Text interface and as its value.
class Readout {
  public:
    virtual ~Readout() = default;
    virtual QString ReadoutText() const = 0;
};
// Marks a widget that is a Readout as read with this role; before anything
// asks how it reads.
void MarkAsReadout(QWidget* widget, QAccessible::Role role);
// Tells a screen reader that the widget's readout was `before` and is now
// its ReadoutText().
void ReadoutChanged(QWidget* widget, const QString& before);

// Marks a top-level widget as a form window, read as a frame.
void MarkAsFormWindow(QWidget* window);

// Marks a label as showing a figure; before anything asks how it reads.
void MarkAsFigure(QLabel* label);

// Marks a label as a status line; before anything asks how it reads.
void MarkAsStatusLine(QLabel* label);
// Shows new text on a status line and tells a screen reader, when it differs.
void SetStatusLine(QLabel* label, const QString& text);

// Tells a screen reader that the list's chosen answer was `before` and is
// now its current text.
void ChosenAnswerChanged(QComboBox* list, const QString& before);

}  // namespace telvaro::toolkit
