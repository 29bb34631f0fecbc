#pragma once
// Controls that follow a resizable window. Everything else keeps its designed
// place; these grow with the window or stay under a control that does.

#include <QSize>

class QWidget;

namespace telvaro::toolkit {

// From now on the control keeps its distances to the right and bottom edges
// that it has in a window of the designed client size, growing as the window
// grows; it is never made smaller than it is now. Its left and top stay.
// `Growth::Across` keeps its height.
enum class Growth { AcrossAndDown, Across };
void GrowWithWindow(QWidget* control, const QSize& designedClient,
                    Growth growth = Growth::AcrossAndDown);

// The control stays `gap` pixels under `above`, at its left and as wide as it.
void KeepBelow(QWidget* control, QWidget* above, int gap);

}  // namespace telvaro::toolkit
