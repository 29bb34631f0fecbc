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

// The marks drawn over the picture, each unlike any point's own mark and
// seen on every region: the row selected in the grid (a thick black ring
// in a white halo), the keyboard's cursor (a black square in a white halo)
// and the hovered point (a thin dark ring).
enum class Mark { SelectedRow, Cursor, Hovered };
void PaintMark(QPainter& painter, const chart::Layout& layout, const QRectF& area,
               std::size_t pointIndex, Mark mark, double scale = 1.0);

}  // namespace telvaro::results
