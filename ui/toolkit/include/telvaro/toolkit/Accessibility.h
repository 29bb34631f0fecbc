#pragma once
// How the screens read to a screen reader where Qt's own reading falls
// short. Installed once by the first form window.
//   - A form window reads as a frame (a window) with its caption, not as a
//     nameless filler.
//   - A drop-down list keeps its question as its name whether or not it is
//     answered (Qt names a list on Linux by its chosen item), and is
//     labelled by the label that asks the question.

class QWidget;

namespace telvaro::toolkit {

void InstallAccessibility();

// Marks a top-level widget as a form window, read as a frame.
void MarkAsFormWindow(QWidget* window);

}  // namespace telvaro::toolkit
