#pragma once
// A screen of the wizard. A form is not loaded, loaded and hidden, or loaded
// and shown. Loading creates its window with the design-time contents and
// runs OnLoad once; loading a loaded form does nothing. Hiding keeps every
// entry. Unloading (from code or the window's close box) runs OnUnload and
// then destroys the window. Every form belongs to one registry; when the last
// loaded form of a registry is unloaded, the registry's "all unloaded"
// callback runs (the program ends there).

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace telvaro::toolkit {

class Form;

// The forms of one program that are loaded, in the order they were loaded.
// Needs a QApplication for as long as it lives; it must outlive its forms.
class FormRegistry {
  public:
    FormRegistry() = default;
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // Runs when no form of the registry is loaded any more. It runs once the
    // current event has returned, and only if still no form is loaded then:
    // a handler that unloads its own form and loads the next one (the welcome
    // screen's "Yes, I agree") does not end the program.
    void SetAllUnloadedCallback(std::function<void()> callback);
    int LoadedCount() const;

  private:
    friend class Form;
    void Register(Form* form);
    void Unregister(Form* form);
    void ScheduleAllUnloadedCheck();
    void RunAllUnloadedCallbackIfStillEmpty();

    std::vector<Form*> loaded_;
    std::function<void()> allUnloaded_;
    bool checkPending_ = false;
    // A queued check is dropped with this object, so none outlives the registry.
    QObject checkContext_;
};

class Form {
  public:
    explicit Form(FormRegistry& registry);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool IsLoaded() const;
    void Load();
    void Show();  // loads first when needed; modeless, returns at once
    void Hide();
    void Unload();            // nothing when not loaded, or while this form's unload runs
    QWidget* Window() const;  // null when not loaded

  protected:
    // Builds the window and its controls in their design-time state.
    virtual std::unique_ptr<QWidget> CreateWindow() = 0;
    virtual void OnLoad() {}
    virtual void OnUnload() {}

  private:
    FormRegistry& registry_;
    // The window is destroyed later from the event loop (never inside its own
    // close event); the guarded pointer notices if anything else deletes it.
    QPointer<QWidget> window_;
    bool unloading_ = false;
};

}  // namespace telvaro::toolkit
