/*
 * Paints a check box by hand so that its caption can wrap, and reports the height the wrapped
 * caption takes. Sizing and painting share the same caption rectangle and text flags, so lines
 * break in the paint where the measurement expected them. Indicator sizes and spacing come from
 * the current style.
 */
#include "WrappingCheckBox.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace telvaro::results {
namespace {

constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

QRect WrappingCheckBox::IndicatorRect(const QRect& box) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    // Centres the indicator on the full height: a 16-pixel indicator in a 40-pixel box starts 12
    // pixels down.
    return {box.left(), box.top() + (box.height() - height) / 2, width, height};
}

QRect WrappingCheckBox::CaptionRect(const QRect& box) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    return box.adjusted(indicator + spacing, 0, 0, 0);
}

int WrappingCheckBox::heightForWidth(int width) const {
    const QRect caption = CaptionRect(QRect(0, 0, width, 0));
    // The width is kept at 1 or more because a box narrower than indicator plus spacing would give
    // a negative wrapping width.
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, std::max(caption.width(), 1), 0),
                                                    kCaptionFlags, text());
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    return std::max(needed.height() + 2, indicator);  // room for the focus frame
}

QSize WrappingCheckBox::sizeHint() const {
    // The hint follows the current width, so its height fits the present wrapping; at width zero
    // the base class's width is used.
    const int width = this->width() > 0 ? this->width() : QCheckBox::sizeHint().width();
    return {width, heightForWidth(width)};
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);

    QStyleOptionButton indicator = option;
    indicator.rect = IndicatorRect(rect());
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

    const QRect caption = CaptionRect(rect());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    QRect drawn;
    // Fills drawn with the text's actual bounds, which the focus frame below surrounds instead of
    // the whole caption area.
    painter.drawText(caption, kCaptionFlags, text(), &drawn);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = drawn.adjusted(-1, 0, 1, 0) & rect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace telvaro::results
