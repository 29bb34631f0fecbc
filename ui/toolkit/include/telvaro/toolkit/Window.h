#pragma once
// The window of a form: caption, designed client size and start position.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class QPalette;
class QWidget;

namespace telvaro::toolkit {

enum class StartPosition {
    CenterScreen,    // centred on the screen
    WindowsDefault,  // where the window system puts new windows
};

// The design's light colours (window, boxes, text, selection), used by every
// form window whatever the desktop's theme.
QPalette DesignPalette();

// A top-level window of the given client size (pixels, see Geometry.h) that
// the user cannot resize, in the default screen font; "name" is its object
// name ("Form2").
// Where a window of `size` (its frame) opens beside the window whose frame
// is `beside`: right of it, else left of it, where the screen's `available`
// room holds it; else over its right end. Always inside `available` as far
// as it fits, its top level with the other's.
QPoint PlaceBeside(const QRect& beside, const QSize& size, const QRect& available);

std::unique_ptr<QWidget> MakeFormWindow(const QString& name, const QString& caption,
                                        const QSize& clientSize, StartPosition start);

}  // namespace telvaro::toolkit
