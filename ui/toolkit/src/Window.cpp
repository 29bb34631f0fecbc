/*
 * Builds the bare top-level window that a form fills, and works out where a window can stand next
 * to another rectangle. The window gets its accessibility mark, focus rings, font, palette and
 * fixed size before it is returned, still hidden and owned by the caller.
 */
#include "telvaro/toolkit/Window.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "telvaro/toolkit/Accessibility.h"
#include "telvaro/toolkit/FocusRing.h"
#include "telvaro/toolkit/Fonts.h"

namespace telvaro::toolkit {

QPalette DesignPalette() {
    QPalette palette(QColor(240, 240, 240));  // buttons and window; black text
    // Both groups get the same colours, so nothing changes when the window loses activation.
    // Disabled keeps what QPalette derived from the button colour, apart from Base below.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(247, 247, 247));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        // White on the selection reads at 5.7:1 (the usual (0, 120, 215) is 4.5 at best).
        palette.setColor(group, QPalette::Highlight, QColor(0, 103, 192));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, QColor(110, 110, 110));
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    return palette;
}

// Tries the right side, then the left, then an overlap, and last clamps into the available area.
// With beside spanning x 100 to 299, a width of 300 and available 0 to 599, the right side would
// end at 607, the left would start at -208 and the overlap at -32, so the result is x = 0.
QPoint PlaceBeside(const QRect& beside, const QSize& size, const QRect& available) {
    constexpr int kGap = 8;
    auto fits = [&available](const QRect& r) {
        return r.left() >= available.left() && r.right() <= available.right();
    };
    QRect placed(QPoint(beside.right() + 1 + kGap, beside.top()), size);
    if (!fits(placed)) placed.moveRight(beside.left() - 1 - kGap);
    // Overlaps beside but leaves its rightmost 32 pixels uncovered, unless the clamp below moves
    // the rectangle.
    if (!fits(placed)) placed.moveRight(beside.right() - kGap * 4);
    // max() is outermost, so a size wider than the available area keeps its left edge visible and
    // runs over on the right.
    placed.moveLeft(
        std::max(available.left(), std::min(placed.left(), available.right() + 1 - size.width())));
    placed.moveTop(
        std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - size.height())));
    return placed.topLeft();
}

std::unique_ptr<QWidget> MakeFormWindow(const QString& name, const QString& caption,
                                        const QSize& clientSize, StartPosition start) {
    auto window = std::make_unique<QWidget>();
    MarkAsFormWindow(window.get());  // before anything asks how it reads
    ShowFocusRings();
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setAccessibleName(caption);
    window->setFont(DefaultScreenFont());
    // The design's colours whatever the desktop theme: on a dark palette the
    // pure blue and red figures would sit on a near-black background.
    window->setPalette(DesignPalette());
    window->setAutoFillBackground(true);
    window->setFixedSize(clientSize);
    if (start == StartPosition::CenterScreen) {
        // With no primary screen the position is left to the platform.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), clientSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    return window;
}

}  // namespace telvaro::toolkit
