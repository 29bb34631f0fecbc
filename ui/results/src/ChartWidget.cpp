/*
 * Shows a chart picture that a worker thread paints, and draws the live marks over it. Draw and
 * resizeEvent both go through Request, which numbers the request and queues PaintChartPicture; the
 * result returns to the widget's thread as a queued call to Show, which accepts only the newest
 * number. Mouse, keyboard and painting code work from layout_, figures_ and picture_, the state on
 * screen, while wantedLayout_ and wantedFigures_ hold what the next picture is made from.
 * Hovering, moving the cursor and marking a row need a repaint, not a new picture.
 */
#include "telvaro/results/ChartWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <utility>

#include "ChartPainter.h"

namespace telvaro::results {
namespace {

// In the widget's logical pixels, like the mouse position it is used with, so it does not depend
// on the screen's pixel ratio.
constexpr double kHitRadius = 6.0;

}  // namespace

// Request runs this on the worker thread, so it takes all it needs as arguments and touches no
// widget. layOut is called only when no layout is given, which spares a plain resize that work.
ChartPicture PaintChartPicture(const LayOutJob& layOut, std::shared_ptr<const chart::Layout> layout,
                               UniversityFiguresTable figures, QSize size, qreal pixelRatio,
                               const QFont& font) {
    if (!layout) layout = std::make_shared<const chart::Layout>(layOut());
    // The image is sized in device pixels while painting stays in layout units: 720 x 480 at a
    // ratio of 1.5 makes 1080 x 720 pixels.
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    static const ChartPainter chartPainter;
    chartPainter.Paint(painter, *layout, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter has to let go of the image before it is moved out.
    painter.end();
    return {std::move(layout), std::move(figures), std::move(image)};
}

// Starts with an empty layout instead of a null one, so size hints and hit tests can read layout_
// at once, and a resize before the first Draw does not call the unset layOut_.
ChartWidget::ChartWidget(QWidget* parent)
    : QWidget(parent),
      wantedLayout_(std::make_shared<const chart::Layout>()),
      layout_(wantedLayout_) {
    setObjectName(QStringLiteral("UniversityChart"));
    setMouseTracking(true);
    toolkit::MarkAsReadout(this, QAccessible::Chart);  // before anything asks how it reads
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Universities by Quantitative score and acceptance rate"));
    // With one thread the jobs run in order, and a superseded one returns as soon as its turn
    // comes.
    worker_.setMaxThreadCount(1);
}

// Queued jobs are dropped and a running one is waited for, because the jobs use this widget and
// its latest_.
ChartWidget::~ChartWidget() {
    worker_.clear();
    worker_.waitForDone();
}

void ChartWidget::Draw(LayOutJob layOut, UniversityFiguresTable figures) {
    layOut_ = std::move(layOut);
    // Without a layout the worker calls layOut_. The old picture stays up and usable until Show
    // accepts the new one.
    wantedLayout_.reset();
    wantedFigures_ = std::move(figures);
    Request();
}

void ChartWidget::Request() {
    // wanted_ is for the widget's own thread; latest_ carries the same number to the worker. A
    // resize while a layout is still pending finds wantedLayout_ null and queues layOut_ again, so
    // nothing is lost when the earlier result is discarded.
    const std::uint64_t generation = ++wanted_;
    latest_.store(generation);
    // A font of its own: copies share the font's engine cache, which a
    // painter fills in.
    QFont font;
    font.fromString(this->font().toString());
    worker_.start([this, generation, layOut = layOut_, layout = wantedLayout_,
                   figures = wantedFigures_, size = size(), ratio = devicePixelRatioF(),
                   font = std::move(font)] {
        if (latest_.load() != generation) return;  // a newer request follows
        ChartPicture picture = PaintChartPicture(layOut, layout, figures, size, ratio, font);
        QMetaObject::invokeMethod(
            this,
            [this, generation, picture = std::move(picture)]() mutable {
                Show(generation, std::move(picture));
            },
            Qt::QueuedConnection);
    });
}

void ChartWidget::Show(std::uint64_t generation, ChartPicture picture) {
    if (generation != wanted_) return;  // superseded by a newer run or size
    shown_ = generation;
    picture_ = std::move(picture.Image);
    // A resize brings back the same layout object, so the cursor, the hovered point and the
    // readout are left alone.
    if (picture.Layout != layout_) {
        // The cursor stays on its university when the new picture has it.
        const QString before = ReadoutText();
        // Point indexes belong to one layout, so the cursor is carried over by its figures row,
        // and only if both pictures use the same figures. This has to be read before layout_ and
        // figures_ are replaced.
        std::optional<std::size_t> cursorRow;
        if (cursor_ && figures_ == picture.Figures) cursorRow = layout_->Points[*cursor_].Row;
        figures_ = std::move(picture.Figures);
        layout_ = std::move(picture.Layout);
        // Later resizes reuse this layout, so the function that made it can be released with
        // whatever it holds.
        wantedLayout_ = layout_;
        layOut_ = nullptr;
        hovered_.reset();
        cursor_.reset();
        for (std::size_t i = 0; cursorRow && i < layout_->Points.size(); ++i)
            if (layout_->Points[i].Row == *cursorRow) cursor_ = i;
        setAccessibleName(QString::fromStdString(layout_->AccessibleName));
        setAccessibleDescription(
            QString::fromStdString(layout_->Description) +
            QStringLiteral(" The arrow keys move from point to point, Home and End to the ends; "
                           "Enter selects the university in the list. Ctrl+Tab shows the "
                           "table."));
        // Has to follow the replacement of layout_ and figures_, since marked_ is an index into
        // the new points.
        ResolveMark();
        updateGeometry();  // the key's entries may need more room
        if (ReadoutText() != before) toolkit::ReadoutChanged(this, before);
    }
    update();
    for (const auto& handler : onShown_) handler();
}

void ChartWidget::OnPictureShown(std::function<void()> handler) {
    onShown_.push_back(std::move(handler));
}

void ChartWidget::MarkRow(std::optional<std::size_t> figureRow) {
    markedRow_ = figureRow;
    ResolveMark();
}

// Finds the point that draws the marked row, or none when the row is not on the chart. Both
// MarkRow and Show call it, as either the mark or the picture may change first.
void ChartWidget::ResolveMark() {
    std::optional<std::size_t> point;
    // The row indexes the newest figures; a picture of older ones has no
    // ring until its successor comes.
    if (markedRow_ && figures_ == wantedFigures_) {
        for (std::size_t i = 0; i < layout_->Points.size(); ++i) {
            if (layout_->Points[i].Row == *markedRow_) point = i;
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

// The area of the picture on screen, not of the widget. After a resize the old picture stays until
// its successor comes, and marks and hit tests have to line up with it.
QRectF ChartWidget::ShownArea() const {
    return picture_.isNull() ? QRectF(rect())
                             : QRectF(QPointF(0, 0), picture_.deviceIndependentSize());
}

QPointF ChartWidget::PointPosition(std::size_t pointIndex) const {
    const chart::Mapping mapping(*layout_, ChartPainter::PlotArea(ShownArea(), font(), *layout_));
    const chart::Point& point = layout_->Points.at(pointIndex);
    return {mapping.X(point.Quantitative), mapping.Y(point.Acceptance)};
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A picture of another size, or none yet, can leave part of the widget uncovered.
    if (picture_.deviceIndependentSize() != QSizeF(size())) painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, picture_);
    const QRectF area = ShownArea();
    // A point both hovered and marked shows just the selection ring. The cursor is drawn last and
    // so lies on top.
    if (hovered_ && hovered_ != marked_)
        PaintMark(painter, *layout_, area, *hovered_, Mark::Hovered);
    if (marked_) PaintMark(painter, *layout_, area, *marked_, Mark::SelectedRow);
    if (cursor_ && hasFocus()) PaintMark(painter, *layout_, area, *cursor_, Mark::Cursor);
}

void ChartWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Request();
}

std::optional<std::size_t> ChartWidget::PointUnder(const QPointF& position) const {
    const chart::Mapping mapping(*layout_, ChartPainter::PlotArea(ShownArea(), font(), *layout_));
    return chart::PointAt(*layout_, mapping, position.x(), position.y(), kHitRadius);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const std::optional<std::size_t> point = PointUnder(event->position());
    if (point != hovered_) {
        hovered_ = point;
        update();
    }
    if (point && figures_ && layout_->Points[*point].Row < figures_->size()) {
        const chart::Point& p = layout_->Points[*point];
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
        if (onClicked_) onClicked_(layout_->Points[*point].Row);
    }
}

QSize ChartWidget::minimumSizeHint() const {
    return ChartPainter::LeastSize(font(), *layout_).toSize();
}

QSize ChartWidget::sizeHint() const {
    return minimumSizeHint().expandedTo(QSize(720, 480));
}

QString ChartWidget::ReadoutText() const {
    if (!cursor_ || !figures_ || *cursor_ >= layout_->Points.size()) return {};
    const chart::Point& point = layout_->Points[*cursor_];
    if (point.Row >= figures_->size()) return {};
    return QString::fromStdString(
        chart::PointReading(*layout_, (*figures_)[point.Row], point.State));
}

void ChartWidget::MoveCursorTo(std::optional<std::size_t> point) {
    if (point == cursor_) return;
    // ReadoutText depends on cursor_, so the old text is taken before the move.
    const QString before = ReadoutText();
    cursor_ = point;
    update();
    toolkit::ReadoutChanged(this, before);
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
    // Arrow keys on the number pad carry KeypadModifier; left in, it would make them count as
    // modified keys and be passed on.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    std::optional<chart::CursorMove> move;
    switch (event->key()) {
        case Qt::Key_Left:
            move = chart::CursorMove::Left;
            break;
        case Qt::Key_Right:
            move = chart::CursorMove::Right;
            break;
        case Qt::Key_Up:
            move = chart::CursorMove::Up;
            break;
        case Qt::Key_Down:
            move = chart::CursorMove::Down;
            break;
        case Qt::Key_Home:
            move = chart::CursorMove::First;
            break;
        case Qt::Key_End:
            move = chart::CursorMove::Last;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no cursor there is nothing to choose, so Enter goes on to the base class below.
            if (modifiers == Qt::NoModifier && cursor_ && onClicked_) {
                onClicked_(layout_->Points[*cursor_].Row);
                return;
            }
            break;
        default:
            break;
    }
    if (!move || modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);  // Escape and the rest go to the window
        return;
    }
    // While there is no cursor, every move key counts as Right, even End.
    const chart::Mapping mapping(*layout_, ChartPainter::PlotArea(ShownArea(), font(), *layout_));
    // The first key puts the cursor on the first listed point.
    MoveCursorTo(
        chart::MoveCursor(*layout_, mapping, cursor_, cursor_ ? *move : chart::CursorMove::Right));
}

void ChartWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The cursor's mark is drawn only while the widget has focus, so gaining or losing it needs a
    // repaint.
    update();
}

void ChartWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void ChartWidget::leaveEvent(QEvent*) {
    // No move event follows once the mouse has left, so the hover ring is cleared here.
    if (hovered_) {
        hovered_.reset();
        update();
    }
}

}  // namespace telvaro::results
