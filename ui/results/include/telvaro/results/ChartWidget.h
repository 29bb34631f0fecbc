#pragma once
// The chart of the universities against the applicant's limits, painted
// with QPainter. The picture is painted once into an image whenever the
// layout or the size changes; a repaint (hover, a marked row) only copies it
// and draws the ring, so it stays quick with 100,000 universities.
// Hovering a point names the university; clicking one reports its row.

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/WhyCounts.h"

namespace telvaro::results {

class ChartWidget final : public QWidget {
  public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // The layout and the figures it was laid out from (each point's Row
    // indexes them). Sets the accessible name and description.
    void SetLayout(chart::Layout layout, const std::vector<matching::UniversityFigures>* figures);
    const chart::Layout& Layout() const { return layout_; }

    // Rings the point of this row of the figures (the row selected in the
    // grid); nothing for none.
    void MarkRow(std::optional<std::size_t> figureRow);
    std::optional<std::size_t> MarkedPoint() const { return marked_; }

    // Called with the row of the figures when a point is clicked.
    void OnPointClicked(std::function<void(std::size_t figureRow)> handler);

    // Where a point of the layout is drawn, in widget coordinates.
    QPointF PointPosition(std::size_t pointIndex) const;

    // Paints the picture again into the image (what a resize or new layout
    // does); the repaint benchmark times this and paintEvent apart.
    void RebuildPicture();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::optional<std::size_t> PointUnder(const QPointF& position) const;

    chart::Layout layout_;
    const std::vector<matching::UniversityFigures>* figures_ = nullptr;
    QImage picture_;
    std::optional<std::size_t> marked_;
    std::optional<std::size_t> hovered_;
    std::function<void(std::size_t)> onClicked_;
};

}  // namespace telvaro::results
