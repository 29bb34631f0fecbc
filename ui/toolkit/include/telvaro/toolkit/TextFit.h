#pragma once
// The screens are laid out for the designer's fonts. Where a family is missing
// the fallback font is often wider, and a label's text would no longer fit
// its designed rectangle. Such a label first grows to the right, only as far
// as it must and never over another control or past the window's edge; where
// that is not enough it gets a smaller size of the same font. Labels that fit
// are left as they are, so with the designer's fonts nothing changes.

class QLabel;
class QWidget;

namespace telvaro::toolkit {

// The smallest size a label is shrunk to; below it the text is left cut.
inline constexpr double kSmallestFittedPointSize = 6.5;
// Space kept free between a grown label and the control to its right.
inline constexpr int kFittedLabelGap = 4;

// True when the label's whole text shows in its rectangle in its font.
bool TextFits(const QLabel& label);

// Grows, then if need be shrinks, the label as above; returns whether its
// text fits now.
bool FitLabelText(QLabel& label);

// FitLabelText on every label of the window.
void FitLabelsToDesign(QWidget& window);

}  // namespace telvaro::toolkit
