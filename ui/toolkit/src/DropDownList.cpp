/*
 * A fixed-choice combo box that passes index changes on together with the answer being replaced,
 * and while focused paints a focus frame over the base class's drawing.
 */
#include "telvaro/toolkit/DropDownList.h"

#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "telvaro/toolkit/Accessibility.h"

namespace telvaro::toolkit {

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        // answer_ still holds the previous text here, so it must be updated only after this call.
        ChosenAnswerChanged(this, answer_);
        answer_ = currentText();
    });
}

void DropDownList::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QStyleOptionComboBox list;
    initStyleOption(&list);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The style draws the frame only for a focus that it thinks the keyboard moved.
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    focus.backgroundColor = palette().color(QPalette::Button);
    // Frames the text area alone, leaving the arrow button outside.
    focus.rect =
        style()->subControlRect(QStyle::CC_ComboBox, &list, QStyle::SC_ComboBoxEditField, this);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace telvaro::toolkit
