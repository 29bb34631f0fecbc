#include "ChartPainter.h"

#include <QFontMetricsF>
#include <QPainterPath>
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

int StateIndex(PointState state) {
    return static_cast<int>(state);
}

// Room left of, below and above the plot for tick labels, titles and the legend.
constexpr double kLeftRoom = 52, kBottomRoom = 40, kTopRoom = 40, kRightRoom = 12;

}  // namespace

ChartPainter::ChartPainter(double scale) : scale_(scale) {
    for (const PointState state : {PointState::Listed, PointState::TurnedAwayByAnalytical,
                                   PointState::TurnedAwayByCondition, PointState::Outside})
        sprites_[StateIndex(state)] = Sprite(state);
}

chart::Viewport ChartPainter::PlotArea(const QRectF& area, double scale) {
    return {area.left() + kLeftRoom * scale, area.top() + kTopRoom * scale,
            std::max(1.0, area.width() - (kLeftRoom + kRightRoom) * scale),
            std::max(1.0, area.height() - (kTopRoom + kBottomRoom) * scale)};
}

QImage ChartPainter::Sprite(PointState state) const {
    const double radius = chart::kPointRadius * scale_;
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

void ChartPainter::Paint(QPainter& painter, const chart::Layout& layout, const QRectF& area) const {
    painter.save();
    painter.fillRect(area, Qt::white);
    const chart::Viewport plot = PlotArea(area, scale_);
    const QRectF plotRect(plot.Left, plot.Top, plot.Width, plot.Height);
    const chart::Mapping mapping(layout, plot);
    const QFontMetricsF metrics(painter.font());

    // Regions, widest first; the selected one stands out.
    for (const chart::Region& region : layout.Regions) {
        const std::optional<chart::Viewport> box = mapping.RegionArea(region);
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

    // The regions' key on the second line above the plot, the shown one bold.
    double keyX = area.left() + 4 * scale_;
    const double keyY = area.top() + 4 * scale_ + metrics.height();
    for (auto region = layout.Regions.rbegin(); region != layout.Regions.rend(); ++region) {
        const chart::Rgb rgb = chart::RegionColour(region->Kind);
        const double side = metrics.height() * 0.7;
        painter.fillRect(QRectF(keyX, keyY + (metrics.height() - side) / 2, side, side),
                         ColourOf(rgb, chart::kSelectedRegionFillOpacity * 2));
        painter.setPen(ColourOf(rgb));
        QFont font = painter.font();
        font.setBold(region->Selected);
        painter.setFont(font);
        const QString label = QString::fromStdString(region->Label) +
                              (region->Selected ? QStringLiteral(" (shown)") : QString());
        const double width = QFontMetricsF(font).horizontalAdvance(label);
        painter.drawText(QRectF(keyX + side + 4 * scale_, keyY, width + 2, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
        font.setBold(false);
        painter.setFont(font);
        keyX += side + width + 18 * scale_;
    }

    // Axes and ticks.
    painter.setPen(QPen(Qt::black, 1.0 * scale_));
    painter.drawRect(plotRect);
    for (const chart::Tick& tick : layout.X.Ticks) {
        const double x = mapping.X(tick.Value);
        painter.drawLine(QPointF(x, plotRect.bottom()), QPointF(x, plotRect.bottom() + 4 * scale_));
        painter.drawText(
            QRectF(x - 30 * scale_, plotRect.bottom() + 5 * scale_, 60 * scale_, metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(tick.Label));
    }
    for (const chart::Tick& tick : layout.Y.Ticks) {
        const double y = mapping.Y(tick.Value);
        painter.drawLine(QPointF(plotRect.left() - 4 * scale_, y), QPointF(plotRect.left(), y));
        painter.drawText(QRectF(area.left(), y - metrics.height() / 2,
                                plotRect.left() - area.left() - 6 * scale_, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(tick.Label));
    }
    painter.drawText(QRectF(plotRect.left(), area.bottom() - metrics.height() - 2 * scale_,
                            plotRect.width(), metrics.height()),
                     Qt::AlignHCenter, QString::fromStdString(layout.X.Title));
    painter.drawText(QRectF(area.left() + 4 * scale_, area.top() + 2 * scale_,
                            area.width() - 8 * scale_, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(layout.Y.Title) +
                         QStringLiteral(" (up)    filled: in the list    hollow: not in the list  "
                                        "  \u00d7: turned away by the Analytical limit"));

    // Points, back to front, clipped to the plot.
    painter.setClipRect(plotRect.adjusted(-1, -1, 1, 1));
    // Universities with the same figures land on the same pixel: each state's
    // sprite is drawn once a pixel (the points come sorted by state, so the
    // order on top stays the same).
    const double half = sprites_[0].width() / 2.0;
    const int columns = static_cast<int>(std::ceil(area.right())) + 1;
    const int rows = static_cast<int>(std::ceil(area.bottom())) + 1;
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(columns) * rows, 0);
    for (const chart::Point& point : layout.Points) {
        const double x = std::round(mapping.X(point.Quantitative) - half);
        const double y = std::round(mapping.Y(point.Acceptance) - half);
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << StateIndex(point.State));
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
    if (pointIndex >= layout.Points.size()) return;
    const chart::Mapping mapping(layout, ChartPainter::PlotArea(area, scale));
    const chart::Point& point = layout.Points[pointIndex];
    const QPointF centre(mapping.X(point.Quantitative), mapping.Y(point.Acceptance));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const double radius = chart::kMarkedPointRadius * scale;
    switch (mark) {
        case Mark::SelectedRow:
            painter.setPen(QPen(Qt::white, 5.0 * scale));
            painter.drawEllipse(centre, radius, radius);
            painter.setPen(QPen(Qt::black, 2.5 * scale));
            painter.drawEllipse(centre, radius, radius);
            break;
        case Mark::Cursor: {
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
            painter.drawEllipse(centre, radius - 1 * scale, radius - 1 * scale);
            break;
    }
    painter.restore();
}

}  // namespace telvaro::results
