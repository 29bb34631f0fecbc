#pragma once
// Paints a chart layout with QPainter: the results screen's chart and the
// printed report draw the same picture. The points go through small images
// made once per state, so even 100,000 of them draw in a few milliseconds.

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <array>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::results {

class ChartPainter {
  public:
    // `scale` is the device's pixels per layout unit (1 on screen).
    explicit ChartPainter(double scale = 1.0);

    // Axes, ticks, titles, the regions and every point, inside `area`.
    void Paint(QPainter& painter, const chart::Layout& layout, const QRectF& area) const;

    // The plot area inside `area` (without the room for ticks and titles).
    static chart::Viewport PlotArea(const QRectF& area, double scale = 1.0);

  private:
    QImage Sprite(chart::PointState state) const;

    double scale_;
    std::array<QImage, 4> sprites_;
};

// A ring around one point: the row selected in the grid, or the hovered one.
void PaintMark(QPainter& painter, const chart::Layout& layout, const QRectF& area,
               std::size_t pointIndex, const QColor& colour, double scale = 1.0);

}  // namespace telvaro::results
