/*
 * Builds the chart's SVG text by appending to one string. Both ChartSvg forms begin with Frame,
 * which leaves the svg element open, then add the points or the density squares, then the key, and
 * last the closing tag; later elements paint over earlier ones. The form that takes figures turns
 * to a DensityGrid when ShowsDensity says so, while a caller that reads its figures one at a time
 * can fill a grid with Add and pass it in. Regions, ticks, points and squares are placed through a
 * Mapping over the same kPlot, so they line up.
 */
#include "eval/report/ChartSvg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "eval/report/Html.h"
#include "telvaro/chart/ChartStyle.h"

namespace telvaro::eval::report {
namespace {

constexpr double kWidth = 560, kHeight = 404;
constexpr double kKeyTop = 350;  // the key's two rows, under the axis title
// The plot ends at x 64 + 472 = 536 and y 16 + 284 = 300. Below it come the tick labels at 314,
// the axis title at 330 and the key from 350, so a change here affects kKeyTop and kHeight too.
constexpr chart::Viewport kPlot{64, 16, 472, 284};
// Beyond this many points a page shows their density in squares of this size.
constexpr std::size_t kMostPoints = 5000;
constexpr double kDensityCell = 4;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Opacity(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Colour(chart::Rgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.Red, rgb.Green, rgb.Blue);
    return text;
}

// The key: a swatch for each target's region (the shown one named so) and
// a mark for each kind of point, in the colours they are drawn with.
void AppendKey(std::string& out, const chart::Layout& layout) {
    out += "<g class=\"key\" font-size=\"10\" fill=\"#333\">";
    double x = kPlot.Left;
    for (const chart::Region& region : layout.Regions) {
        const std::string colour = Colour(chart::RegionColour(region.Kind));
        out += "<rect x=\"" + Number(x) + "\" y=\"" + Number(kKeyTop) +
               "\" width=\"14\" height=\"10\" fill=\"" + colour + "\" fill-opacity=\"" +
               Opacity(region.Selected ? chart::kSelectedRegionFillOpacity
                                       : chart::kRegionFillOpacity) +
               "\" stroke=\"" + colour + "\" stroke-width=\"" +
               Number(region.Selected ? 2.0 : chart::kRegionOutline) + "\"/><text x=\"" +
               Number(x + 18) + "\" y=\"" + Number(kKeyTop + 9) + "\">";
        AppendHtml(out, region.Label);
        out += region.Selected ? " limits (shown)</text>" : " limits</text>";
        // A fixed step, as the text's width is not known here; the shown region's label is longer
        // by " (shown)" and gets 40 more.
        x += region.Selected ? 150 : 110;
    }
    struct Mark {
        chart::Rgb Colour;
        bool Filled;
        const char* Text;
    };
    const Mark marks[] = {
        {chart::kListedColour, true, "fits every condition"},
        {chart::kTurnedAwayColour, false, "in the region, turned away by another condition"},
        {chart::kOtherColour, false, "outside the limits"},
    };
    x = kPlot.Left;
    const double y = kKeyTop + 22;
    for (const Mark& mark : marks) {
        const std::string colour = Colour(mark.Colour);
        out += "<circle cx=\"" + Number(x + 5) + "\" cy=\"" + Number(y - 3) + "\" r=\"" +
               Number(chart::kPointRadius) + "\" fill=\"" + (mark.Filled ? colour : "none") +
               "\" stroke=\"" + colour + "\"/><text x=\"" + Number(x + 14) + "\" y=\"" + Number(y) +
               "\">" + mark.Text + "</text>";
        // Steps fitted to the texts: the marks start at x 64, 174 and 414. The second is told from
        // the third by its red channel, and the step after the third is not used.
        x += mark.Filled ? 110 : (mark.Colour.Red == chart::kTurnedAwayColour.Red ? 240 : 0);
    }
    out += "</g>";
}

// What a drawn point's colour says: listed, turned away, or outside.
int Shade(chart::PointState state) {
    // The result indexes a cell's three counts and also colours and states in AppendDensity, so
    // all of these must keep one order. Both turned-away states share 1.
    if (state == chart::PointState::Listed) return 0;
    return state == chart::PointState::Outside ? 2 : 1;
}

// The plot's 472 by 284 makes 118 by 71 cells. The extra one each way takes a point lying exactly
// on the right or bottom edge, where the division gives 118 or 71.
constexpr int kDensityColumns = static_cast<int>(kPlot.Width / kDensityCell) + 1;
constexpr int kDensityRows = static_cast<int>(kPlot.Height / kDensityCell) + 1;

// More points than a page can tell apart: each cell of the plot shows how
// many of each kind fall in it, the more the darker, so a page stays small
// however large the database.
void AppendDensity(std::string& out, const std::vector<std::array<std::uint32_t, 3>>& cells,
                   std::uint32_t most) {
    const chart::Rgb colours[] = {chart::kListedColour, chart::kTurnedAwayColour,
                                  chart::kOtherColour};
    const char* states[] = {"listed", "turned-away", "outside"};
    out += "<g class=\"density\">";
    // Drawn back to front, as the points are: outside, turned away, listed.
    for (int shade = 2; shade >= 0; --shade) {
        const std::string colour = Colour(colours[shade]);
        for (int row = 0; row < kDensityRows; ++row) {
            for (int column = 0; column < kDensityColumns; ++column) {
                const std::uint32_t count =
                    cells[static_cast<std::size_t>(row * kDensityColumns + column)]
                         [static_cast<std::size_t>(shade)];
                if (count == 0) continue;
                // The logarithm keeps single points visible beside crowded cells, and nothing
                // drawn falls below 0.25. With most at 99, a count of 9 gives 0.25 + 0.75 * ln 10
                // / ln 100 = 0.625, and 99 gives 1. DensityGrid starts its maximum at 1, so the
                // divisor is not 0.
                const double strength = 0.25 + 0.75 * std::log1p(count) / std::log1p(most);
                out += "<rect data-state=\"" + std::string(states[shade]) + "\" data-count=\"" +
                       std::to_string(count) + "\" x=\"" +
                       Number(kPlot.Left + column * kDensityCell) + "\" y=\"" +
                       Number(kPlot.Top + row * kDensityCell) + "\" width=\"" +
                       Number(kDensityCell) + "\" height=\"" + Number(kDensityCell) + "\" fill=\"" +
                       colour + "\" fill-opacity=\"" + Opacity(strength) + "\"/>";
            }
        }
    }
    out += "</g>";
}

// The chart's start: its name and description, the regions and the axes.
std::string Frame(const chart::Layout& layout, const chart::Mapping& map) {
    std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      Number(kWidth) + " " + Number(kHeight) + "\" role=\"img\" aria-label=\"";
    AppendHtml(out, layout.AccessibleName);
    out += "\"><desc>";
    AppendHtml(out, layout.Description);
    out += "</desc>";
    for (const chart::Region& region : layout.Regions) {
        const auto area = map.RegionArea(region);
        // A region without an area in this plot gets no rectangle, though AppendKey still lists
        // it.
        if (!area) continue;
        const std::string colour = Colour(chart::RegionColour(region.Kind));
        out += "<rect class=\"region\" x=\"" + Number(area->Left) + "\" y=\"" + Number(area->Top) +
               "\" width=\"" + Number(area->Width) + "\" height=\"" + Number(area->Height) +
               "\" fill=\"" + colour + "\" fill-opacity=\"" +
               Opacity(region.Selected ? chart::kSelectedRegionFillOpacity
                                       : chart::kRegionFillOpacity) +
               "\" stroke=\"" + colour + "\" stroke-width=\"" +
               Number(region.Selected ? chart::kSelectedRegionOutline : chart::kRegionOutline) +
               "\"><title>";
        AppendHtml(out, region.Label);
        out += "</title></rect>";
    }
    // Axes with their ticks.
    const double bottom = kPlot.Top + kPlot.Height, right = kPlot.Left + kPlot.Width;
    // The group's stroke serves the axis lines. Each text below sets its stroke to none, or its
    // letters would be outlined and look bold.
    out += "<g class=\"axes\" stroke=\"#333\" fill=\"#333\" font-size=\"10\">";
    out += "<line x1=\"" + Number(kPlot.Left) + "\" y1=\"" + Number(bottom) + "\" x2=\"" +
           Number(right) + "\" y2=\"" + Number(bottom) + "\"/>";
    out += "<line x1=\"" + Number(kPlot.Left) + "\" y1=\"" + Number(kPlot.Top) + "\" x2=\"" +
           Number(kPlot.Left) + "\" y2=\"" + Number(bottom) + "\"/>";
    for (const chart::Tick& tick : layout.X.Ticks) {
        const double x = map.X(tick.Value);
        out += "<text stroke=\"none\" x=\"" + Number(x) + "\" y=\"" + Number(bottom + 14) +
               "\" text-anchor=\"middle\">";
        AppendHtml(out, tick.Label);
        out += "</text>";
    }
    for (const chart::Tick& tick : layout.Y.Ticks) {
        const double y = map.Y(tick.Value);
        // An SVG text's y is its baseline, so adding 3 brings the label's middle about level with
        // its tick.
        out += "<text stroke=\"none\" x=\"" + Number(kPlot.Left - 6) + "\" y=\"" + Number(y + 3) +
               "\" text-anchor=\"end\">";
        AppendHtml(out, tick.Label);
        out += "</text>";
    }
    out += "<text stroke=\"none\" x=\"" + Number(kPlot.Left + kPlot.Width / 2) + "\" y=\"" +
           Number(bottom + 30) + "\" text-anchor=\"middle\">";
    AppendHtml(out, layout.X.Title);
    // Turned by -90 degrees, a point (x, y) lands at (y, -x). So x = -(16 + 142) = -158 and y = 14
    // put the title 14 from the left edge, centred on the plot's height at 158.
    out += "</text><text stroke=\"none\" transform=\"rotate(-90)\" x=\"" +
           Number(-(kPlot.Top + kPlot.Height / 2)) + "\" y=\"14\" text-anchor=\"middle\">";
    AppendHtml(out, layout.Y.Title);
    out += "</text></g>";
    return out;
}

}  // namespace

bool ShowsDensity(std::size_t points) {
    // Exactly 5000 points are still drawn one by one; 5001 turn into squares.
    return points > kMostPoints;
}

std::string DensityNote(std::size_t points) {
    if (!ShowsDensity(points)) return {};
    return " With more than " + std::to_string(kMostPoints) +
           " universities to draw, each small square shows how many fall in it, the darker the "
           "more, instead of a point for each.";
}

const char* PointStateName(chart::PointState state) {
    switch (state) {
        case chart::PointState::Listed:
            return "listed";
        case chart::PointState::TurnedAwayByAnalytical:
            return "analytical";
        case chart::PointState::TurnedAwayByCondition:
            return "condition";
        case chart::PointState::Outside:
            break;
    }
    return "outside";
}

// The counts start at zero, stored row by row: 72 rows of 119 cells. The mapping uses kPlot, as
// the drawing does. The layout later passed to ChartSvg must have the same axes as this one, or
// the squares would not match the ticks.
DensityGrid::DensityGrid(const chart::Layout& layout)
    : map_(layout, kPlot), cells_(static_cast<std::size_t>(kDensityColumns * kDensityRows)) {}

void DensityGrid::Add(double quantitative, double acceptance, chart::PointState state) {
    // The offset from the plot's left edge, cut to whole cells: x 100 gives (100 - 64) / 4 =
    // column 9. Clamping puts a point just beyond the plot into the nearest edge cell, so it is
    // still counted and the index stays inside cells_.
    const int column =
        std::clamp(static_cast<int>((map_.X(quantitative) - kPlot.Left) / kDensityCell), 0,
                   kDensityColumns - 1);
    const int row = std::clamp(static_cast<int>((map_.Y(acceptance) - kPlot.Top) / kDensityCell), 0,
                               kDensityRows - 1);
    std::uint32_t& count = cells_[static_cast<std::size_t>(row * kDensityColumns + column)]
                                 [static_cast<std::size_t>(Shade(state))];
    // The largest count of one kind in one cell, not a cell's total, since AppendDensity shades
    // each kind on its own.
    most_ = std::max(most_, ++count);
}

std::string ChartSvg(const chart::Layout& layout, const DensityGrid& density) {
    std::string out = Frame(layout, chart::Mapping(layout, kPlot));
    AppendDensity(out, density.cells_, density.most_);
    AppendKey(out, layout);
    out += "</svg>";
    return out;
}

std::string ChartSvg(const chart::Layout& layout,
                     const std::vector<matching::UniversityFigures>& figures) {
    if (ShowsDensity(layout.Points.size())) {
        // `figures` is not used on this path: the squares carry counts, not names or tooltips.
        DensityGrid density(layout);
        for (const chart::Point& point : layout.Points)
            density.Add(point.Quantitative, point.Acceptance, point.State);
        return ChartSvg(layout, density);
    }
    const chart::Mapping map(layout, kPlot);
    std::string out = Frame(layout, map);
    out += "<g class=\"points\">";
    // Circles follow the layout's order, so a later one covers an earlier one where they overlap.
    // Only listed points are filled.
    for (const chart::Point& point : layout.Points) {
        const matching::UniversityFigures& university = figures[point.Row];
        const bool listed = point.State == chart::PointState::Listed;
        const std::string colour =
            Colour(listed ? chart::kListedColour
                          : (point.State == chart::PointState::Outside ? chart::kOtherColour
                                                                       : chart::kTurnedAwayColour));
        out += "<circle data-university=\"";
        AppendHtml(out, university.University);
        out += "\" data-state=\"";
        out += PointStateName(point.State);
        out += "\" cx=\"" + Number(map.X(point.Quantitative)) + "\" cy=\"" +
               Number(map.Y(point.Acceptance)) + "\" r=\"" + Number(chart::kPointRadius) +
               "\" fill=\"" + (listed ? colour : std::string("none")) + "\" stroke=\"" + colour +
               "\"><title>";
        AppendHtml(out, chart::PointText(university, point.State));
        out += "</title></circle>";
    }
    out += "</g>";
    AppendKey(out, layout);
    out += "</svg>";
    return out;
}

}  // namespace telvaro::eval::report
