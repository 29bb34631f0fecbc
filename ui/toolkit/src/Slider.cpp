/*
 * Makes a horizontal slider whose range and steps come from the toolkit's shared constants, with a
 * tick below it for every whole value.
 */
#include "telvaro/toolkit/Slider.h"

#include <QSlider>

namespace telvaro::toolkit {

QSlider* MakeSlider(QWidget* parent, const QString& name, const QRect& rect,
                    const QString& accessibleName) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(kSliderMin, kSliderMax);
    slider->setSingleStep(kSliderSmallStep);
    slider->setPageStep(kSliderLargeStep);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    // The value changes while the handle is dragged, not just on release.
    slider->setTracking(true);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setObjectName(name);
    slider->setAccessibleName(accessibleName);
    slider->setGeometry(rect);
    return slider;
}

}  // namespace telvaro::toolkit
