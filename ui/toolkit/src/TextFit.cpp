#include "telvaro/toolkit/TextFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace telvaro::toolkit {
namespace {

constexpr double kShrinkStep = 0.25;

QSize NeededSize(const QLabel& label, int width) {
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QFontMetrics metrics(label.font());
    return metrics.boundingRect(QRect(0, 0, width, INT_MAX), flags, label.text()).size();
}

bool FitsInWidth(const QLabel& label, int width) {
    const QSize needed = NeededSize(label, width);
    return needed.width() <= width && needed.height() <= label.contentsRect().height();
}

// How far right the label may reach: the left edge of the nearest control
// that starts right of the label's own left edge and stands beside its lines
// of text, or the edge of its parent. Only the rows the text can take up
// count, so a caption may stand over the top of a control below it.
int FreeRight(const QLabel& label) {
    const QWidget* parent = label.parentWidget();
    if (parent == nullptr) {
        return label.geometry().right();
    }
    // the whole lines of text the label has room for
    QRect text = label.geometry();
    const int lineSpacing = QFontMetrics(label.font()).lineSpacing();
    text.setHeight(std::max(1, text.height() / lineSpacing) * lineSpacing);
    int limit = parent->width() - kFittedLabelGap;
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (sibling == nullptr || sibling == &label || sibling->isWindow()) {
            continue;
        }
        const QRect other = sibling->geometry();
        const bool besideText = other.top() <= text.bottom() && other.bottom() >= text.top();
        if (besideText && other.left() > text.left()) {
            limit = std::min(limit, other.left() - kFittedLabelGap);
        }
    }
    return limit;
}

bool Grow(QLabel& label) {
    const int margins = label.width() - label.contentsRect().width();
    const int widest = FreeRight(label) - label.x() + 1;
    for (int width = label.width() + 1; width <= widest; ++width) {
        if (FitsInWidth(label, width - margins)) {
            label.resize(width, label.height());
            return true;
        }
    }
    return false;
}

bool Shrink(QLabel& label) {
    QFont font = label.font();
    double size = font.pointSizeF();
    while (!TextFits(label) && size - kShrinkStep >= kSmallestFittedPointSize) {
        size -= kShrinkStep;
        font.setPointSizeF(size);
        label.setFont(font);
    }
    return TextFits(label);
}

}  // namespace

bool TextFits(const QLabel& label) {
    return FitsInWidth(label, label.contentsRect().width());
}

bool FitLabelText(QLabel& label) {
    if (TextFits(label) || Grow(label)) {
        return true;
    }
    return Shrink(label);
}

void FitLabelsToDesign(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        FitLabelText(*label);
    }
}

}  // namespace telvaro::toolkit
