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

class QLabel;
class QWidget;

namespace telvaro::toolkit {

void InstallAccessibility();

// Marks a top-level widget as a form window, read as a frame.
void MarkAsFormWindow(QWidget* window);

// Marks a label as showing a figure; before anything asks how it reads.
void MarkAsFigure(QLabel* label);

}  // namespace telvaro::toolkit
