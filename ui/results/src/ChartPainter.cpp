/*
 * Draws a chart layout with QPainter: white ground, regions, axis titles, key, ticks and one small
 * mark per university, plus the rings and squares laid over single points. Arrange divides the
 * area into title, key and plot by measuring texts in the given font; painting, the least size and
 * the marks all take their geometry from it. A mark therefore meets its point only when area,
 * font, layout and scale equal those the chart was painted with. The marks of the points are drawn
 * once per painter, as sprites at its scale, and then copied for each point and key entry.
 */
#include "ChartPainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "telvaro/chart/ChartStyle.h"

namespace telvaro::results {
namespace {

using chart::PointState;

QColor ColourOf(chart::Rgb rgb, double opacity = 1.0) {
    QColor colour(rgb.Red, rgb.Green, rgb.Blue);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

// The number is both an index into sprites_ and a bit position in the one-byte cells of Paint, so
// the values of PointState must stay within 0 to 7.
int StateIndex(PointState state) {
    return static_cast<int>(state);
}

// Pixels (times the scale) between the parts.
constexpr double kEdge = 4, kTickLength = 4, kKeyGap = 14, kSwatchGap = 4;

// Arrange measures with these flags and PaintKey draws with them; if the two differed, a text
// could wrap otherwise than its box allows for.
constexpr int kKeyTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// The wide white circle goes first and the black one over its middle, leaving 1.25 scaled pixels
// of white on either side, so the ring shows on dark and light ground alike. Pen and brush are
// left changed; callers save and restore the painter.
void PaintSelectedRing(QPainter& painter, const QPointF& centre, double radius, double scale) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5.0 * scale));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::black, 2.5 * scale));
    painter.drawEllipse(centre, radius, radius);
}

}  // namespace

ChartPainter::ChartPainter(double scale) : scale_(scale) {
    // Sprite reads scale_, which the initialiser has set by now. A new state needs an entry in
    // this list as well as a case in Sprite, or its points have no picture.
    for (const PointState state : {PointState::Listed, PointState::TurnedAwayByAnalytical,
                                   PointState::TurnedAwayByCondition, PointState::Outside})
        sprites_[StateIndex(state)] = Sprite(state);
}

// Works from the top down: the title's line, the key as high as its entries need, then the plot in
// what is left above the X axis texts. A longer key text or a larger font therefore moves the plot
// and every point in it.
ChartFrame ChartPainter::Arrange(const QRectF& area, const QFont& font, const chart::Layout& layout,
                                 double scale) {
    const QFontMetricsF metrics(font);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold);
    const double line = metrics.height();
    const double edge = kEdge * scale;
    ChartFrame frame;
    frame.Title = QRectF(area.left() + edge, area.top() + edge / 2, area.width() - 2 * edge, line);

    // The key: the regions, widest first as drawn, then each kind of mark;
    // entries flow left to right and wrap, and an entry wider than the area
    // wraps its own text.
    for (const chart::Region& region : layout.Regions)
        frame.Key.push_back({KeySwatch::Region,
                             region.Kind,
                             QString::fromStdString(region.Label) +
                                 (region.Selected ? QStringLiteral(" (shown)") : QString()),
                             region.Selected,
                             {}});
    frame.Key.push_back({KeySwatch::Listed, {}, QStringLiteral("in the list"), false, {}});
    frame.Key.push_back({KeySwatch::TurnedAwayByAnalytical,
                         {},
                         QStringLiteral("turned away by the Analytical limit"),
                         false,
                         {}});
    frame.Key.push_back({KeySwatch::TurnedAwayByCondition,
                         {},
                         QStringLiteral("turned away by the reputation or research money"),
                         false,
                         {}});
    frame.Key.push_back({KeySwatch::Outside, {}, QStringLiteral("outside the limits"), false, {}});
    frame.Key.push_back(
        {KeySwatch::SelectedRow, {}, QStringLiteral("row selected in the list"), false, {}});
    const double left = area.left() + edge, right = area.right() - edge;
    const double room = std::max(1.0, right - left);
    // The swatch is a square as high as a line of the plain font, for bold entries too. PaintKey
    // starts the text at the same offset, so the two must change together.
    const double swatch = line;
    double x = left, y = frame.Title.bottom() + edge / 2, lineBottom = y;
    for (KeyEntry& entry : frame.Key) {
        const QFontMetricsF& m = entry.Bold ? boldMetrics : metrics;
        const double textRoom = std::max(1.0, room - swatch - kSwatchGap * scale);
        // The height of 1e6 is no real limit: only the width makes the text wrap, and the result
        // tells how high the wrapped text is.
        const QRectF text = m.boundingRect(QRectF(0, 0, textRoom, 1e6), kKeyTextFlags, entry.Text);
        // The last 1 is slack, so that drawing does not wrap a text that just fitted when
        // measured. With a line of 16, scale 1 and a text 100 wide, the entry takes 16 + 4 + 100 +
        // 1 = 121, and the next starts 135 further right.
        const double width = swatch + kSwatchGap * scale + text.width() + 1;
        const double height = std::max(line, text.height());
        // The first entry of a row stays where it is even when too wide, since a new row would
        // give it no more room.
        if (x > left && x + width > right) {
            x = left;
            y = lineBottom;
        }
        entry.Box = QRectF(x, y, std::min(width, room), height);
        // Keeps the lowest bottom in the row, so an entry of several lines pushes the whole next
        // row down.
        lineBottom = std::max(lineBottom, y + height);
        x += width + kKeyGap * scale;
    }

    // Room for the tick labels, measured: the widest percentage left of the
    // plot, half of the first and last Quantitative labels at its ends, and
    // half a label above the top tick so that the key never touches it.
    double widestY = 0;
    for (const chart::Tick& tick : layout.Y.Ticks)
        widestY = std::max(widestY, metrics.horizontalAdvance(QString::fromStdString(tick.Label)));
    // Half of an end label hangs out beyond its tick; without ticks nothing does.
    auto xLabelHalf = [&](bool first) {
        if (layout.X.Ticks.empty()) return 0.0;
        const chart::Tick& tick = first ? layout.X.Ticks.front() : layout.X.Ticks.back();
        return metrics.horizontalAdvance(QString::fromStdString(tick.Label)) / 2 + edge / 2;
    };
    // The larger need wins. At scale 1, percentages 30 wide need 30 + 4 + 8 = 42, and a first
    // Quantitative label 20 wide needs 10 + 2 + 4 = 16, so the plot starts 42 from the left.
    const double plotLeft =
        area.left() + std::max(widestY + kTickLength * scale + 2 * edge, xLabelHalf(true) + edge);
    const double plotRight = area.right() - std::max(3 * edge, xLabelHalf(false));
    const double plotTop = lineBottom + std::max(edge, line / 2 + edge / 2);
    // Upwards from the bottom edge: a gap, the axis title, a gap, the tick labels, a gap and the
    // ticks. With a line of 16 at scale 1 that is 42.
    const double plotBottom =
        area.bottom() - (kTickLength * scale + edge / 2 + line + edge / 2 + line + edge / 2);
    // At least 1 by 1, so that the mapping gets a plot of positive size even when the key fills
    // the area.
    frame.Plot = {plotLeft, plotTop, std::max(1.0, plotRight - plotLeft),
                  std::max(1.0, plotBottom - plotTop)};
    return frame;
}

// Arranges the chart at a trial size and adds what the plot lacks, until it reaches the least
// width and height. At scale 1, a plot of 290 by 90 in the first 360 by 260 lacks 50 in height;
// 360 by 310 then passes. After four trials the last enlarged size is returned without another
// check.
QSizeF ChartPainter::LeastSize(const QFont& font, const chart::Layout& layout, double scale) {
    constexpr double kLeastPlotWidth = 240, kLeastPlotHeight = 140;
    QSizeF size(360 * scale, 260 * scale);
    for (int attempt = 0; attempt < 4; ++attempt) {  // the key may wrap less when wider
        const chart::Viewport plot = Arrange(QRectF(QPointF(0, 0), size), font, layout, scale).Plot;
        const double wider = std::max(0.0, kLeastPlotWidth * scale - plot.Width);
        const double taller = std::max(0.0, kLeastPlotHeight * scale - plot.Height);
        if (wider == 0 && taller == 0) break;
        size += QSizeF(std::ceil(wider), std::ceil(taller));
    }
    return size;
}

// Arranges the whole key on each call, because the plot's top depends on where the key ends.
chart::Viewport ChartPainter::PlotArea(const QRectF& area, const QFont& font,
                                       const chart::Layout& layout, double scale) {
    return Arrange(area, font, layout, scale).Plot;
}

QImage ChartPainter::Sprite(PointState state) const {
    const double radius = chart::kPointRadius * scale_;
    // Leaves one scaled pixel around the mark, rounded up, plus one. The cross needs it: the
    // square ends of its 1.4 wide pen reach about 0.99 beyond the radius at the corners.
    const int side = static_cast<int>(std::ceil(2 * radius + 2 * scale_)) + 1;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(side / 2.0, side / 2.0);
    switch (state) {
        case PointState::Listed:
            p.setPen(Qt::NoPen);
            p.setBrush(ColourOf(chart::kListedColour));
            p.drawEllipse(centre, radius, radius);
            break;
        case PointState::TurnedAwayByAnalytical:
            p.setPen(QPen(ColourOf(chart::kTurnedAwayColour), 1.4 * scale_));
            p.drawLine(centre + QPointF(-radius, -radius), centre + QPointF(radius, radius));
            p.drawLine(centre + QPointF(-radius, radius), centre + QPointF(radius, -radius));
            break;
        case PointState::TurnedAwayByCondition:
            p.setPen(QPen(ColourOf(chart::kTurnedAwayColour), 1.2 * scale_));
            p.setBrush(Qt::NoBrush);
            // The radius shrinks by half the pen's width, so the outline's outer edge lies where a
            // filled point's does; a change of pen width needs the same change here. The same
            // holds for the Outside circle.
            p.drawEllipse(centre, radius - 0.6 * scale_, radius - 0.6 * scale_);
            break;
        case PointState::Outside:
            p.setPen(QPen(ColourOf(chart::kOtherColour), 1.0 * scale_));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, radius - 0.5 * scale_, radius - 0.5 * scale_);
            break;
    }
    return sprite;
}

// Expects the painter to have the font Arrange measured with. That font is put back at the end,
// but pen and brush are left changed.
void ChartPainter::PaintKey(QPainter& painter, const ChartFrame& frame) const {
    const QFont font = painter.font();
    const double line = QFontMetricsF(font).height();
    for (const KeyEntry& entry : frame.Key) {
        // The swatch is centred on the first line of the entry, not on the whole box, so it stays
        // beside the start of a wrapped text.
        const QRectF box(entry.Box.left(), entry.Box.top(), line, line);
        const QPointF centre = box.center();
        switch (entry.Swatch) {
            case KeySwatch::Region: {
                const chart::Rgb rgb = chart::RegionColour(entry.Region);
                const double side = line * 0.7;
                const QRectF square(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
                // Twice the selected region's opacity, for every region, as a small square shows a
                // faint tint poorly. The constant must not exceed 0.5, or the product leaves the
                // range of an opacity.
                painter.fillRect(square, ColourOf(rgb, chart::kSelectedRegionFillOpacity * 2));
                painter.setPen(QPen(ColourOf(rgb), (entry.Bold ? 2.0 : 1.0) * scale_));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(square);
                break;
            }
            case KeySwatch::SelectedRow:
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                PaintSelectedRing(painter, centre, line * 0.3, scale_);
                painter.restore();
                break;
            default: {
                const PointState state = entry.Swatch == KeySwatch::Listed ? PointState::Listed
                                         : entry.Swatch == KeySwatch::TurnedAwayByAnalytical
                                             ? PointState::TurnedAwayByAnalytical
                                         : entry.Swatch == KeySwatch::TurnedAwayByCondition
                                             ? PointState::TurnedAwayByCondition
                                             : PointState::Outside;
                const QImage& sprite = sprites_[StateIndex(state)];
                painter.drawImage(centre - QPointF(sprite.width() / 2.0, sprite.height() / 2.0),
                                  sprite);
                break;
            }
        }
        QFont entryFont = font;
        // Set anew for each entry from the unchanged font, so bold does not carry over, and
        // matching the metrics Arrange chose for the entry.
        entryFont.setBold(entry.Bold);
        painter.setFont(entryFont);
        painter.setPen(ColourOf(chart::kTextColour));
        const double textLeft = entry.Box.left() + line + kSwatchGap * scale_;
        painter.drawText(
            QRectF(textLeft, entry.Box.top(), entry.Box.right() - textLeft, entry.Box.height()),
            kKeyTextFlags, entry.Text);
    }
    painter.setFont(font);
}

void ChartPainter::Paint(QPainter& painter, const chart::Layout& layout, const QRectF& area) const {
    painter.save();
    painter.fillRect(area, Qt::white);
    const ChartFrame frame = Arrange(area, painter.font(), layout, scale_);
    const chart::Viewport& plot = frame.Plot;
    const QRectF plotRect(plot.Left, plot.Top, plot.Width, plot.Height);
    const chart::Mapping mapping(layout, plot);
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();

    // Regions, widest first; the selected one stands out.
    for (const chart::Region& region : layout.Regions) {
        const std::optional<chart::Viewport> box = mapping.RegionArea(region);
        // A region without an area in this plot is not drawn, though its key entry remains.
        if (!box) continue;
        const QRectF rect(box->Left, box->Top, box->Width, box->Height);
        const chart::Rgb rgb = chart::RegionColour(region.Kind);
        painter.fillRect(rect, ColourOf(rgb, region.Selected ? chart::kSelectedRegionFillOpacity
                                                             : chart::kRegionFillOpacity));
        painter.setPen(QPen(
            ColourOf(rgb),
            (region.Selected ? chart::kSelectedRegionOutline : chart::kRegionOutline) * scale_));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }

    painter.setPen(ColourOf(chart::kTextColour));
    painter.drawText(frame.Title, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(layout.Y.Title) + QStringLiteral(" (up)"));
    PaintKey(painter, frame);

    // Axes and ticks.
    painter.setPen(QPen(ColourOf(chart::kTextColour), 1.0 * scale_));
    painter.drawRect(plotRect);
    const double tick = kTickLength * scale_, edge = kEdge * scale_;
    for (const chart::Tick& t : layout.X.Ticks) {
        const double x = mapping.X(t.Value);
        const QString label = QString::fromStdString(t.Label);
        const double width = metrics.horizontalAdvance(label) + 2;
        painter.drawLine(QPointF(x, plotRect.bottom()), QPointF(x, plotRect.bottom() + tick));
        painter.drawText(QRectF(x - width / 2, plotRect.bottom() + tick + edge / 4, width, line),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    for (const chart::Tick& t : layout.Y.Ticks) {
        const double y = mapping.Y(t.Value);
        painter.drawLine(QPointF(plotRect.left() - tick, y), QPointF(plotRect.left(), y));
        // Ends half an edge short of the tick. Arrange reserved the widest label, the tick and two
        // edges, so one and a half edges are to spare.
        painter.drawText(QRectF(area.left(), y - line / 2,
                                plotRect.left() - area.left() - tick - edge / 2, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(t.Label));
    }
    painter.drawText(
        QRectF(plotRect.left(), area.bottom() - line - edge / 2, plotRect.width(), line),
        Qt::AlignHCenter, QString::fromStdString(layout.X.Title));

    // Points, back to front, clipped to the plot with room for a whole mark
    // on its edges (the axes' ends are figures too).
    const double half = sprites_[0].width() / 2.0;
    // Rounding shifts a sprite by up to half a pixel; the extra 1 keeps it from being cut.
    painter.setClipRect(plotRect.adjusted(-half - 1, -half - 1, half + 1, half + 1));
    // Universities with the same figures land on the same pixel: each state's
    // sprite is drawn once a pixel (the points come sorted by state, so the
    // order on top stays the same).
    const int columns = static_cast<int>(std::ceil(area.right())) + 1;
    const int rows = static_cast<int>(std::ceil(area.bottom())) + 1;
    // One byte per pixel, one bit per state, counted from the painter's origin and not from the
    // area's corner. An area from 0,0 to 800,600 takes 801 * 601 = 481,401 bytes.
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(columns) * rows, 0);
    for (const chart::Point& point : layout.Points) {
        // The sprite's corner goes to a whole pixel, which also decides its cell. With a half of
        // 4.5, points mapped to 100.3 and 100.4 both land on 96, and the second is skipped if its
        // state is the same.
        const double x = std::round(mapping.X(point.Quantitative) - half);
        const double y = std::round(mapping.Y(point.Acceptance) - half);
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << StateIndex(point.State));
        // Guards the index into the cells. A sprite starting outside them is still drawn, without
        // the test for repeats, and the clip cuts it.
        if (x >= 0 && y >= 0 && x < columns && y < rows) {
            std::uint8_t& cell = drawn[static_cast<std::size_t>(y) * columns + static_cast<int>(x)];
            if (cell & bit) continue;
            cell |= bit;
        }
        painter.drawImage(QPointF(x, y), sprites_[StateIndex(point.State)]);
    }
    painter.restore();
}

void PaintMark(QPainter& painter, const chart::Layout& layout, const QRectF& area,
               std::size_t pointIndex, Mark mark, double scale) {
    // An index beyond the points, such as one kept from a larger layout, draws nothing.
    if (pointIndex >= layout.Points.size()) return;
    const chart::Mapping mapping(layout,
                                 ChartPainter::PlotArea(area, painter.font(), layout, scale));
    const chart::Point& point = layout.Points[pointIndex];
    // Not rounded, unlike the sprites, so a mark can sit up to half a pixel off its point's
    // centre.
    const QPointF centre(mapping.X(point.Quantitative), mapping.Y(point.Acceptance));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double radius = chart::kMarkedPointRadius * scale;
    switch (mark) {
        case Mark::SelectedRow:
            PaintSelectedRing(painter, centre, radius, scale);
            break;
        case Mark::Cursor: {
            // Far enough out that cursor and selection can share a point: in scaled pixels beyond
            // the radius, the ring's black ends at 1.25 and the square's begins at 2.
            const double side = radius + 3 * scale;
            const QRectF square(centre - QPointF(side, side), QSizeF(2 * side, 2 * side));
            painter.setPen(QPen(Qt::white, 4.0 * scale));
            painter.drawRect(square);
            painter.setPen(QPen(Qt::black, 2.0 * scale));
            painter.drawRect(square);
            break;
        }
        case Mark::Hovered:
            painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5 * scale));
            // Drawn just inside the marked radius, thin and without a white border, so it is the
            // weakest of the three marks.
            painter.drawEllipse(centre, radius - 1 * scale, radius - 1 * scale);
            break;
    }
    painter.restore();
}

}  // namespace telvaro::results
