// The peer of the first-window benchmark: a bare Qt window of the welcome
// screen's size with a line of text and a button, so that it loads the fonts
// as any window with words does; nothing else.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(792, 547);
    auto* label = new QLabel(QStringLiteral("A bare Qt window"), &window);
    label->move(20, 20);
    auto* button = new QPushButton(QStringLiteral("Close"), &window);
    button->move(20, 60);
    QObject::connect(button, &QPushButton::clicked, &window, &QWidget::close);
    window.show();
    return QApplication::exec();
}
