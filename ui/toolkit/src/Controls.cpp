#include "telvaro/toolkit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace telvaro::toolkit {
namespace {

template <class Control>
Control* Place(Control* control, const QString& name, const QRect& rect,
               const QString& accessibleName) {
    control->setObjectName(name);
    control->setAccessibleName(accessibleName);
    control->setGeometry(rect);
    return control;
}

}  // namespace

QString IndexedName(const QString& group, int index) {
    return index < 0 ? group : group + QLatin1Char('_') + QString::number(index);
}

QWidget* FindControl(const QWidget* window, const QString& group, int index) {
    if (window == nullptr) {
        return nullptr;
    }
    return window->findChild<QWidget*>(IndexedName(group, index));
}

QColor Blue() {
    return {0, 0, 255};
}
QColor Red() {
    return {255, 0, 0};
}

void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& rect) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return Place(label, name, rect, caption);
}

QLineEdit* MakeTextBox(QWidget* parent, const QString& name, const QRect& rect,
                       const QString& accessibleName) {
    return Place(new QLineEdit(parent), name, rect, accessibleName);
}

QComboBox* MakeDropDownList(QWidget* parent, const QString& name, const QStringList& items,
                            const QRect& rect, const QString& accessibleName) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return Place(list, name, rect, accessibleName);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return Place(button, name, rect, caption);
}

QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption,
                     const QRect& rect) {
    return Place(new QGroupBox(caption, parent), name, rect, caption);
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect) {
    return Place(new QCheckBox(caption, parent), name, rect, caption);
}

QRadioButton* MakeOptionButton(QWidget* parent, const QString& name, const QString& caption,
                               const QRect& rect) {
    return Place(new QRadioButton(caption, parent), name, rect, caption);
}

QFrame* MakeLine(QWidget* parent, const QString& name, const QPoint& from, const QPoint& to) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setFocusPolicy(Qt::NoFocus);
    const int left = std::min(from.x(), to.x());
    const int width = std::abs(to.x() - from.x()) + 1;
    return Place(line, name, QRect(left, from.y(), width, 1), QString());
}

}  // namespace telvaro::toolkit
