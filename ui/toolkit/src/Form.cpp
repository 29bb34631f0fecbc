#include "telvaro/toolkit/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <utility>
#include <vector>

namespace telvaro::toolkit {
namespace {

// Never destroyed: forms with static storage unregister in their destructors
// at process end, possibly after every other static is gone.
std::vector<Form*>& LoadedForms() {
    static auto* forms = new std::vector<Form*>;
    return *forms;
}

std::function<void()>& AllUnloadedCallback() {
    static auto* callback = new std::function<void()>;
    return *callback;
}

bool allUnloadedCheckPending = false;

void Unregister(Form* form) {
    auto& forms = LoadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
}

void RunAllUnloadedCallbackIfStillEmpty() {
    allUnloadedCheckPending = false;
    if (LoadedForms().empty() && AllUnloadedCallback()) {
        AllUnloadedCallback()();
    }
}

// The check waits for the current event to return: a handler may unload the
// last form and load the next one in the same breath.
void ScheduleAllUnloadedCheck() {
    if (allUnloadedCheckPending) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        RunAllUnloadedCallbackIfStillEmpty();
        return;
    }
    allUnloadedCheckPending = true;
    QMetaObject::invokeMethod(app, &RunAllUnloadedCallbackIfStillEmpty, Qt::QueuedConnection);
}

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

Form::~Form() {
    Unregister(this);
    // Without an application the window system is gone already; the window
    // cannot be destroyed safely any more and is left to the process end.
    if (window_ && QCoreApplication::instance() != nullptr) {
        delete window_.data();
    }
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
    LoadedForms().push_back(this);
    Form_Load();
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

    Form_Unload();

    Unregister(this);
    QWidget* window = std::exchange(window_, nullptr);
    if (window != nullptr) {
        window->hide();
        window->deleteLater();
    }
    if (LoadedForms().empty()) {
        ScheduleAllUnloadedCheck();
    }
}

void Form::SetAllUnloadedCallback(std::function<void()> callback) {
    AllUnloadedCallback() = std::move(callback);
}

int Form::LoadedCount() {
    return static_cast<int>(LoadedForms().size());
}

}  // namespace telvaro::toolkit
