#pragma once
// The chart of the universities against the applicant's limits, painted
// with QPainter. A run's layout and its picture are made on a worker thread
// (with 100,000 universities they take 15 to 20 ms); the interface thread
// only swaps in the finished picture, and a newer run's picture supersedes
// an older one's. A repaint (hover, a marked row, the cursor) only copies
// the picture and draws the marks. Hovering a point names the university;
// clicking one reports its row. The keyboard moves a cursor from point to
// point (arrows, Home, End) and Enter reports its row; the point under the
// cursor is the chart's value for a screen reader. Hit tests and marks
// follow the picture shown, so they always match what is drawn.

#include <QFont>
#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "telvaro/chart/ChartLayout.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/toolkit/Accessibility.h"

namespace telvaro::results {

using UniversityFiguresTable = std::shared_ptr<const std::vector<matching::UniversityFigures>>;
// Lays the chart out; runs on the worker thread, so it holds its own copies.
using LayOutJob = std::function<chart::Layout()>;

// A layout and its picture, painted at one size.
struct ChartPicture {
    std::shared_ptr<const chart::Layout> Layout;
    UniversityFiguresTable Figures;
    QImage Image;
};

// What the worker does for a run (or a resize, with the layout made
// already): the layout when there is none, then its picture at `size`.
ChartPicture PaintChartPicture(const LayOutJob& layOut, std::shared_ptr<const chart::Layout> layout,
                               UniversityFiguresTable figures, QSize size, qreal pixelRatio,
                               const QFont& font);

class ChartWidget final : public QWidget, public toolkit::Readout {
  public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;
    ChartWidget(const ChartWidget&) = delete;
    ChartWidget& operator=(const ChartWidget&) = delete;

    // A new run: lays out the figures (each point's Row indexes them) and
    // paints the picture on the worker; the accessible name and description
    // follow when the picture is shown.
    void Draw(LayOutJob layOut, UniversityFiguresTable figures);
    // Whether a picture is still being made.
    bool Drawing() const { return wanted_ != shown_; }
    // Adds a handler called each time a finished picture is swapped in.
    void OnPictureShown(std::function<void()> handler);

    // The layout of the picture shown.
    const chart::Layout& Layout() const { return *layout_; }
    const std::shared_ptr<const chart::Layout>& SharedLayout() const { return layout_; }
    const UniversityFiguresTable& Figures() const { return figures_; }

    // Rings the point of this row of the figures (the row selected in the
    // grid); nothing for none. The ring follows the row into newer pictures.
    void MarkRow(std::optional<std::size_t> figureRow);
    std::optional<std::size_t> MarkedPoint() const { return marked_; }

    // Called with the row of the figures when a point is clicked, or Enter
    // is pressed on the cursor's point.
    void OnPointClicked(std::function<void(std::size_t figureRow)> handler);

    // The keyboard's cursor: an index into Layout().Points; none until the
    // first move. It follows its university into newer pictures.
    std::optional<std::size_t> CursorPoint() const { return cursor_; }
    // What the cursor's point reads: the university, its figures, its
    // state and why it is turned away; empty without a cursor.
    QString ReadoutText() const override;

    // Room for the key and a useful plot in the widget's font.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Where a point of the layout is drawn, in widget coordinates.
    QPointF PointPosition(std::size_t pointIndex) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Request();  // the wanted layout's picture at the current size, on the worker
    void Show(std::uint64_t generation, ChartPicture picture);
    QRectF ShownArea() const;
    std::optional<std::size_t> PointUnder(const QPointF& position) const;
    void ResolveMark();
    void MoveCursorTo(std::optional<std::size_t> point);

    // What the next picture is made from: a run's job until its layout is
    // made, then that layout (a resize only paints it again).
    LayOutJob layOut_;
    std::shared_ptr<const chart::Layout> wantedLayout_;
    UniversityFiguresTable wantedFigures_;
    std::uint64_t wanted_ = 0;              // the generation of the latest request
    std::uint64_t shown_ = 0;               // the generation of the picture shown
    std::atomic<std::uint64_t> latest_{0};  // read by the worker: skip superseded requests

    std::shared_ptr<const chart::Layout> layout_;
    UniversityFiguresTable figures_;
    QImage picture_;
    std::optional<std::size_t> markedRow_;
    std::optional<std::size_t> marked_;
    std::optional<std::size_t> hovered_;
    std::optional<std::size_t> cursor_;
    std::function<void(std::size_t)> onClicked_;
    std::vector<std::function<void()>> onShown_;
    QThreadPool worker_;  // last: waited for before the rest goes
};

}  // namespace telvaro::results
