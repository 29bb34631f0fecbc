#pragma once
// The chart's colours and sizes, shared by the screen's painter and the SVG
// writer so that both draw the same picture.

#include <cstdint>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::chart {

struct Rgb {
    std::uint8_t Red, Green, Blue;
};

// Regions: light fills, the selected one drawn with a heavier outline.
constexpr Rgb RegionColour(matching::Target target) {
    switch (target) {
        case matching::Target::Safety:
            return {0x2e, 0x7d, 0x32};  // green
        case matching::Target::LongShot:
            return {0xc6, 0x28, 0x28};  // red
        case matching::Target::MidRange:
            break;
    }
    return {0xb8, 0x50, 0x00};  // orange, dark enough to read on white
}
inline constexpr double kRegionFillOpacity = 0.12;
inline constexpr double kSelectedRegionFillOpacity = 0.22;
inline constexpr double kRegionOutline = 1.0;
inline constexpr double kSelectedRegionOutline = 3.0;

// Points: listed ones filled blue (the results' own blue), others hollow;
// those the Analytical limit turns away crossed and those a condition turns
// away ringed, both in dark red; the rest ringed in grey. Each stands out
// at 3:1 at least on white and on every region's fill, and the text (the
// key, the ticks) at 4.5:1.
inline constexpr Rgb kListedColour{0, 0, 255};
inline constexpr Rgb kOtherColour{0x60, 0x60, 0x60};
inline constexpr Rgb kTurnedAwayColour{0xb0, 0x00, 0x00};
inline constexpr Rgb kTextColour{0, 0, 0};
inline constexpr double kPointRadius = 3.5;
inline constexpr double kMarkedPointRadius = 7.0;  // the point of the selected row

// The contrast ratio of two colours as the accessibility guidelines reckon
// it, from 1 (the same) to 21 (black on white).
double ContrastRatio(Rgb a, Rgb b);
// `top` at `opacity` over `below`, as a painter blends it.
Rgb Blend(Rgb top, double opacity, Rgb below);

}  // namespace telvaro::chart
