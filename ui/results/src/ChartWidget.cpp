#include "telvaro/results/ChartWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <utility>

#include "ChartPainter.h"

namespace telvaro::results {
namespace {

using matching::UniversityFigures;

constexpr double kHitRadius = 6.0;

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UniversityChart"));
    setMouseTracking(true);
    setMinimumSize(360, 260);
    setFocusPolicy(Qt::NoFocus);  // the grid is the keyboard's way to the same rows
    setAccessibleName(QStringLiteral("Universities by Quantitative score and acceptance rate"));
}

void ChartWidget::SetLayout(chart::Layout layout, const std::vector<UniversityFigures>* figures) {
    layout_ = std::move(layout);
    figures_ = figures;
    hovered_.reset();
    marked_.reset();
    setAccessibleName(QString::fromStdString(layout_.AccessibleName));
    setAccessibleDescription(QString::fromStdString(layout_.Description));
    RebuildPicture();
    update();
}

void ChartWidget::MarkRow(std::optional<std::size_t> figureRow) {
    std::optional<std::size_t> point;
    if (figureRow) {
        for (std::size_t i = 0; i < layout_.Points.size(); ++i) {
            if (layout_.Points[i].Row == *figureRow) point = i;
        }
    }
    if (point != marked_) {
        marked_ = point;
        update();
    }
}

void ChartWidget::OnPointClicked(std::function<void(std::size_t)> handler) {
    onClicked_ = std::move(handler);
}

QPointF ChartWidget::PointPosition(std::size_t pointIndex) const {
    const chart::Mapping mapping(layout_, ChartPainter::PlotArea(QRectF(rect())));
    const chart::Point& point = layout_.Points.at(pointIndex);
    return {mapping.X(point.Quantitative), mapping.Y(point.Acceptance)};
}

void ChartWidget::RebuildPicture() {
    const qreal ratio = devicePixelRatioF();
    picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    painter.setFont(font());
    static const ChartPainter chartPainter;
    chartPainter.Paint(painter, layout_, QRectF(rect()));
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (marked_) PaintMark(painter, layout_, QRectF(rect()), *marked_, QColor(255, 0, 0));
    if (hovered_ && hovered_ != marked_)
        PaintMark(painter, layout_, QRectF(rect()), *hovered_, QColor(0, 0, 0));
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RebuildPicture();
}

std::optional<std::size_t> ChartWidget::PointUnder(const QPointF& position) const {
    const chart::Mapping mapping(layout_, ChartPainter::PlotArea(QRectF(rect())));
    return chart::PointAt(layout_, mapping, position.x(), position.y(), kHitRadius);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<std::size_t> point = PointUnder(event->position());
    if (point != hovered_) {
        hovered_ = point;
        update();
    }
    if (point && figures_ && layout_.Points[*point].Row < figures_->size()) {
        const chart::Point& p = layout_.Points[*point];
        QToolTip::showText(event->globalPosition().toPoint(),
                           QString::fromStdString(chart::PointText((*figures_)[p.Row], p.State)),
                           this);
    } else {
        QToolTip::hideText();
    }
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<std::size_t> point = PointUnder(event->position())) {
        if (onClicked_) onClicked_(layout_.Points[*point].Row);
    }
}

void ChartWidget::leaveEvent(QEvent*) {
    if (hovered_) {
        hovered_.reset();
        update();
    }
}

}  // namespace telvaro::results
