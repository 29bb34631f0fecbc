#include "telvaro/toolkit/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <utility>
#include <vector>

namespace telvaro::toolkit {

void FormRegistry::Register(Form* form) {
    loaded_.push_back(form);
}

void FormRegistry::Unregister(Form* form) {
    loaded_.erase(std::remove(loaded_.begin(), loaded_.end(), form), loaded_.end());
}

void FormRegistry::RunAllUnloadedCallbackIfStillEmpty() {
    checkPending_ = false;
    if (loaded_.empty() && allUnloaded_) {
        allUnloaded_();
    }
}

// The check waits for the current event to return: a handler may unload the
// last form and load the next one in the same breath.
void FormRegistry::ScheduleAllUnloadedCheck() {
    if (checkPending_) {
        return;
    }
    checkPending_ = true;
    QMetaObject::invokeMethod(
        &checkContext_, [this] { RunAllUnloadedCallbackIfStillEmpty(); }, Qt::QueuedConnection);
}

void FormRegistry::SetAllUnloadedCallback(std::function<void()> callback) {
    allUnloaded_ = std::move(callback);
}

int FormRegistry::LoadedCount() const {
    return static_cast<int>(loaded_.size());
}

namespace {

// The window's close box unloads the form. The window itself is destroyed
// later by the event loop, never inside this handler.
class CloseBoxUnloads final : public QObject {
  public:
    CloseBoxUnloads(Form& form, QWidget& window) : QObject(&window), form_(form) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || watched != form_.Window()) {
            return QObject::eventFilter(watched, event);
        }
        event->accept();
        form_.Unload();
        return true;
    }

  private:
    Form& form_;
};

}  // namespace

Form::Form(FormRegistry& registry) : registry_(registry) {}

Form::~Form() {
    registry_.Unregister(this);
    delete window_.data();
}

bool Form::IsLoaded() const {
    return !window_.isNull();
}

QWidget* Form::Window() const {
    return window_.data();
}

void Form::Load() {
    if (IsLoaded()) {
        return;
    }
    std::unique_ptr<QWidget> window = CreateWindow();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->installEventFilter(new CloseBoxUnloads(*this, *window));
    window_ = window.release();
    registry_.Register(this);
    OnLoad();
}

void Form::Show() {
    Load();
    if (!IsLoaded()) {  // its own load handler may have unloaded it
        return;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void Form::Hide() {
    if (IsLoaded()) {
        window_->hide();
    }
}

void Form::Unload() {
    if (!IsLoaded() || unloading_) {
        return;
    }
    unloading_ = true;
    struct EndOfUnload {
        bool& flag;
        ~EndOfUnload() { flag = false; }
    } endOfUnload{unloading_};

    OnUnload();

    registry_.Unregister(this);
    QWidget* window = std::exchange(window_, nullptr);
    if (window != nullptr) {
        window->hide();
        window->deleteLater();
    }
    if (registry_.LoadedCount() == 0) {
        registry_.ScheduleAllUnloadedCheck();
    }
}

}  // namespace telvaro::toolkit
