#include "eval/report/ChartSvg.h"

#include <cstdio>

#include "eval/report/Html.h"
#include "telvaro/chart/ChartStyle.h"

namespace telvaro::eval::report {
namespace {

constexpr double kWidth = 560, kHeight = 404;
constexpr double kKeyTop = 350;  // the key's two rows, under the axis title
constexpr chart::Viewport kPlot{64, 16, 472, 284};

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
        x += mark.Filled ? 110 : (mark.Colour.Red == chart::kTurnedAwayColour.Red ? 240 : 0);
    }
    out += "</g>";
}

}  // namespace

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

std::string ChartSvg(const chart::Layout& layout,
                     const std::vector<matching::UniversityFigures>& figures) {
    const chart::Mapping map(layout, kPlot);
    std::string out = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                      Number(kWidth) + " " + Number(kHeight) + "\" role=\"img\" aria-label=\"";
    AppendHtml(out, layout.AccessibleName);
    out += "\"><desc>";
    AppendHtml(out, layout.Description);
    out += "</desc>";
    for (const chart::Region& region : layout.Regions) {
        const auto area = map.RegionArea(region);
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
        out += "<text stroke=\"none\" x=\"" + Number(kPlot.Left - 6) + "\" y=\"" + Number(y + 3) +
               "\" text-anchor=\"end\">";
        AppendHtml(out, tick.Label);
        out += "</text>";
    }
    out += "<text stroke=\"none\" x=\"" + Number(kPlot.Left + kPlot.Width / 2) + "\" y=\"" +
           Number(bottom + 30) + "\" text-anchor=\"middle\">";
    AppendHtml(out, layout.X.Title);
    out += "</text><text stroke=\"none\" transform=\"rotate(-90)\" x=\"" +
           Number(-(kPlot.Top + kPlot.Height / 2)) + "\" y=\"14\" text-anchor=\"middle\">";
    AppendHtml(out, layout.Y.Title);
    out += "</text></g><g class=\"points\">";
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
