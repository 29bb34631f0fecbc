#pragma once
// Paints a chart layout with QPainter: the results screen's chart and the
// printed report draw the same picture. The points go through small images
// made once per state, so even 100,000 of them draw in a few milliseconds.
// The key and the ticks are laid out with the font the painter has, so a
// larger desktop font wraps the key and widens the margins instead of
// cutting them off.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <array>
#include <vector>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::results {

// What a key entry shows beside its text.
enum class KeySwatch {
    Region,
    Listed,
    TurnedAwayByAnalytical,
    TurnedAwayByCondition,
    Outside,
    SelectedRow
};

struct KeyEntry {
    KeySwatch Swatch = KeySwatch::Region;
    matching::Target Region = matching::Target::MidRange;  // for a region's entry
    QString Text;
    bool Bold = false;  // the region shown
    QRectF Box;         // swatch and text, wrapped within the area
};

// Where everything goes inside an area, for one font.
struct ChartFrame {
    QRectF Title;  // the vertical axis's title, first line
    std::vector<KeyEntry> Key;
    chart::Viewport Plot;
};

class ChartPainter {
  public:
    // `scale` is the device's pixels per layout unit (1 on screen).
    explicit ChartPainter(double scale = 1.0);

    // Axes, ticks, titles, the key, the regions and every point, inside
    // `area`, in the painter's font.
    void Paint(QPainter& painter, const chart::Layout& layout, const QRectF& area) const;

    // The title, the key and the plot area inside `area` for this font.
    static ChartFrame Arrange(const QRectF& area, const QFont& font, const chart::Layout& layout,
                              double scale = 1.0);
    // The least size that leaves a plot of a useful size under the key.
    static QSizeF LeastSize(const QFont& font, const chart::Layout& layout, double scale = 1.0);
    // The plot area alone.
    static chart::Viewport PlotArea(const QRectF& area, const QFont& font,
                                    const chart::Layout& layout, double scale = 1.0);

  private:
    QImage Sprite(chart::PointState state) const;
    void PaintKey(QPainter& painter, const ChartFrame& frame) const;

    double scale_;
    std::array<QImage, 4> sprites_;
};

// The marks drawn over the picture, each unlike any point's own mark and
// seen on every region: the row selected in the grid (a thick black ring
// in a white halo), the keyboard's cursor (a black square in a white halo)
// and the hovered point (a thin dark ring). The painter's font is the
// picture's.
enum class Mark { SelectedRow, Cursor, Hovered };
void PaintMark(QPainter& painter, const chart::Layout& layout, const QRectF& area,
               std::size_t pointIndex, Mark mark, double scale = 1.0);

}  // namespace telvaro::results
