#include "telvaro/toolkit/Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "telvaro/toolkit/Fonts.h"

namespace telvaro::toolkit {

std::unique_ptr<QWidget> MakeFormWindow(const QString& name, const QString& caption,
                                        const QSize& clientSize, StartPosition start) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setAccessibleName(caption);
    window->setFont(DefaultScreenFont());
    window->setFixedSize(clientSize);
    if (start == StartPosition::CenterScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), clientSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    return window;
}

}  // namespace telvaro::toolkit
