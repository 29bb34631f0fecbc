#include "telvaro/toolkit/AfterClick.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <utility>

namespace telvaro::toolkit {
namespace {

void RunAfterThisEvent(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
    }
}

// Watches the application's events until one arrives with every mouse button
// up: normally the release itself, or, should the release have gone to another
// program, the next input. Qt has updated the buttons' state before the event
// is delivered, and the work is queued behind its delivery.
class ButtonsUpWatcher final : public QObject {
  public:
    ButtonsUpWatcher(QObject* context, std::function<void()> work)
        : QObject(context), context_(context), work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && IsInput(event->type()) && QGuiApplication::mouseButtons() == Qt::NoButton) {
            done_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            RunAfterThisEvent(context_, std::move(work_));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QObject* context_;  // our parent: it outlives us
    std::function<void()> work_;
    bool done_ = false;
};

}  // namespace

void WhenClickIsOver(QObject* context, std::function<void()> work) {
    if (context == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        RunAfterThisEvent(context, std::move(work));
        return;
    }
    new ButtonsUpWatcher(context, std::move(work));
}

}  // namespace telvaro::toolkit
