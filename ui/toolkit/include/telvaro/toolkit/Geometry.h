#pragma once
// Screen layouts are designed in twips, 15 twips to a pixel; Qt's own
// high-DPI scaling takes care of other screens.

#include <QRect>
#include <QSize>

namespace telvaro::toolkit {

inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
inline QSize TwipsSize(int width, int height) {
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

}  // namespace telvaro::toolkit
