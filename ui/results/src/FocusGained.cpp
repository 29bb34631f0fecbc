/*
 * Watches a control through an event filter and calls the handler when focus arrives for one of
 * three accepted reasons.
 */
#include "FocusGained.h"

#include <QFocusEvent>
#include <QWidget>
#include <utility>

namespace telvaro::results {

bool IsUsersFocusMove(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason;
}

FocusGained::FocusGained(QWidget* control, std::function<void()> handler)
    : QObject(control), handler_(std::move(handler)) {
    control->installEventFilter(this);
}

bool FocusGained::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        IsUsersFocusMove(static_cast<QFocusEvent*>(event)->reason())) {
        handler_();  // the control is the focus widget already
    }
    // The event is passed on, so the control still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

}  // namespace telvaro::results
