/*
 * Draws a ring round the control that has the focus. One application-wide watcher hears of focus
 * changes and hands the new control to a ring widget, which becomes that control's sibling,
 * filters its events and places itself again when the control moves, resizes, shows, hides, or
 * changes parent or stacking. As a sibling, the ring can reach past the control's edges without
 * being clipped by it.
 */
#include "telvaro/toolkit/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace telvaro::toolkit {
namespace {

constexpr int kGap = 1, kWidth = 2;

// A focus frame, so that screen readers pass it over as Qt's own.
class Ring final : public QFocusFrame {
  public:
    Ring() {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // Null, a window or a control without a parent hides the ring, which needs a parent to be
    // drawn in. The old filter goes first, so the former control no longer moves the ring.
    void Follow(QWidget* control) {
        if (control_) control_->removeEventFilter(this);
        control_ = control;
        if (!control || control->isWindow() || !control->parentWidget()) {
            hide();
            return;
        }
        control->installEventFilter(this);
        Place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == control_) {
            switch (event->type()) {
                case QEvent::Move:
                case QEvent::Resize:
                case QEvent::Show:
                case QEvent::Hide:
                case QEvent::ParentChange:
                case QEvent::ZOrderChange:
                    Place();
                    break;
                default:
                    break;
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor window =
            parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor(Qt::white);
        // Dark blue on a light window, amber on a dark one: 7:1 or more.
        const QColor ring = window.lightnessF() > 0.5 ? QColor(0, 70, 160) : QColor(255, 200, 60);
        const QRect all = rect();
        painter.fillRect(QRect(all.left(), all.top(), all.width(), kWidth), ring);
        // bottom() is top + height - 1, hence the + 1: at height 26 this strip fills rows 24 and
        // 25.
        painter.fillRect(QRect(all.left(), all.bottom() - kWidth + 1, all.width(), kWidth), ring);
        painter.fillRect(QRect(all.left(), all.top(), kWidth, all.height()), ring);
        painter.fillRect(QRect(all.right() - kWidth + 1, all.top(), kWidth, all.height()), ring);
    }

  private:
    void Place() {
        if (!control_ || !control_->isVisible() || !control_->parentWidget()) {
            hide();
            return;
        }
        // setParent() hides the widget, so the show() below is needed after a change of parent.
        if (parentWidget() != control_->parentWidget()) setParent(control_->parentWidget());
        // A 50x20 control at (10, 10) gets a 56x26 ring at (7, 7).
        const int margin = kGap + kWidth;
        setGeometry(control_->geometry().adjusted(-margin, -margin, margin, margin));
        // Only the ring itself covers anything.
        setMask(
            QRegion(rect()).subtracted(QRegion(rect().adjusted(kWidth, kWidth, -kWidth, -kWidth))));
        raise();
        show();
    }

    QPointer<QWidget> control_;
};

class RingFollowsFocus final : public QObject {
  public:
    explicit RingFollowsFocus(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { Follow(now); });
    }

  private:
    void Follow(QWidget* control) {
        if (!ring_) ring_ = new Ring;  // a control's parent owns it from then on
        ring_->Follow(control);
        // A ring that has a parent stays, hidden if need be, for reuse. One without has no owner,
        // so it is deleted here, which also clears ring_.
        if (!ring_->parentWidget()) {
            delete ring_.data();  // nothing to stand beside: none until the next focus
        }
    }

    QPointer<Ring> ring_;
};

}  // namespace

void ShowFocusRings() {
    static bool shown = false;
    // Without an application nothing is marked as done, so a later call can still start the
    // watcher.
    if (shown || !qApp) return;
    shown = true;
    new RingFollowsFocus(qApp);
}

}  // namespace telvaro::toolkit
