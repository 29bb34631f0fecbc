#pragma once
// The rating slider: whole numbers 1 (left) to 10 (right), a small step
// (arrow key) of 1, a large step (page key, click beside the thumb) of 5 and
// a tick at every value. Min, Max and Value are the slider's minimum(),
// maximum() and value().

#include <QRect>
#include <QString>

class QSlider;
class QWidget;

namespace telvaro::toolkit {

inline constexpr int kSliderMin = 1;
inline constexpr int kSliderMax = 10;
inline constexpr int kSliderSmallStep = 1;
inline constexpr int kSliderLargeStep = 5;

QSlider* MakeSlider(QWidget* parent, const QString& name, const QRect& rect,
                    const QString& accessibleName);

}  // namespace telvaro::toolkit
