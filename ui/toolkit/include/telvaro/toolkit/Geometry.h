#pragma once
// Screen layouts are designed in twips, 15 twips to a pixel; Qt's own
// high-DPI scaling takes care of other screens.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace telvaro::toolkit {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel; halves away from zero, so -120 twips (a line that starts
// left of the window) is -8 pixels as 120 is 8.
constexpr int TwipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
inline QSize TwipsSize(int width, int height) {
    return {TwipsToPixels(width), TwipsToPixels(height)};
}
inline QPoint TwipsPoint(int x, int y) {
    return {TwipsToPixels(x), TwipsToPixels(y)};
}

}  // namespace telvaro::toolkit
