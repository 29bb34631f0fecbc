/*
 * Keeps controls laid out while their window changes size, using event filters that recompute one
 * control's geometry at a time. Each filter object is a child of the control it places, so it is
 * deleted along with it. It places the control once on construction and again on later events,
 * which it then passes on.
 */
#include "telvaro/toolkit/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <algorithm>

namespace telvaro::toolkit {
namespace {

class GrowsWithParent final : public QObject {
  public:
    // The control must already have its designed geometry and a parent, since both margins are
    // derived from them here.
    GrowsWithParent(QWidget* control, const QSize& designedClient, Growth growth)
        : QObject(control),
          control_(control),
          growth_(growth),
          design_(control->geometry()),
          rightMargin_(designedClient.width() - design_.x() - design_.width()),
          bottomMargin_(designedClient.height() - design_.y() - design_.height()) {
        control->parentWidget()->installEventFilter(this);
        Place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == control_->parentWidget()) {
            Place();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Place() {
        const QSize room = control_->parentWidget()->size();
        // Keeps the right margin but never goes below the designed width: x 10, width 300 in a 400
        // wide client leaves 90, so a 500 wide parent gives 400 and a 350 wide one still 300.
        const int width = std::max(design_.width(), room.width() - design_.x() - rightMargin_);
        const int height =
            growth_ == Growth::Across
                ? design_.height()
                : std::max(design_.height(), room.height() - design_.y() - bottomMargin_);
        control_->setGeometry(design_.x(), design_.y(), width, height);
    }

    QWidget* control_;  // our parent
    Growth growth_;
    QRect design_;
    int rightMargin_;
    int bottomMargin_;
};

class StaysBelow final : public QObject {
  public:
    StaysBelow(QWidget* control, QWidget* above, int gap)
        : QObject(control), control_(control), above_(above), gap_(gap) {
        above->installEventFilter(this);
        Place();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == above_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            Place();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void Place() {
        if (!above_) {
            return;
        }
        const QRect above = above_->geometry();
        // QRect's bottom() is y + height - 1, hence the + 1: y 20, height 30 and gap 5 put the top
        // at 55.
        control_->setGeometry(above.x(), above.bottom() + 1 + gap_, above.width(),
                              control_->height());
    }

    QWidget* control_;  // our parent
    // Not owned, and may be destroyed before the control; the pointer then turns null.
    QPointer<QWidget> above_;
    int gap_;
};

}  // namespace

void GrowWithWindow(QWidget* control, const QSize& designedClient, Growth growth) {
    if (control != nullptr && control->parentWidget() != nullptr) {
        new GrowsWithParent(control, designedClient, growth);
    }
}

void KeepBelow(QWidget* control, QWidget* above, int gap) {
    if (control != nullptr && above != nullptr) {
        new StaysBelow(control, above, gap);
    }
}

}  // namespace telvaro::toolkit
