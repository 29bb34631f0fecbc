#pragma once
// A screen of the wizard. A form is not loaded, loaded and hidden, or loaded
// and shown. Loading creates its window with the design-time contents and
// runs Form_Load once; loading a loaded form does nothing. Hiding keeps every
// entry. Unloading (from code or the window's close box) runs Form_Unload and
// then destroys the window. When the last loaded form is unloaded the
// registered "all unloaded" callback runs (the program ends there).

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace telvaro::toolkit {

class Form {
  public:
    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool IsLoaded() const;
    void Load();
    void Show();  // loads first when needed; modeless, returns at once
    void Hide();
    void Unload();            // nothing when not loaded, or while this form's unload runs
    QWidget* Window() const;  // null when not loaded

    // Runs when no form of the program is loaded any more. It runs once the
    // current event has returned, and only if still no form is loaded then:
    // a handler that unloads its own form and loads the next one (the welcome
    // screen's "Yes, I agree") does not end the program.
    static void SetAllUnloadedCallback(std::function<void()> callback);
    static int LoadedCount();

  protected:
    // Builds the window and its controls in their design-time state.
    virtual std::unique_ptr<QWidget> CreateWindow() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

  private:
    // The window is destroyed later from the event loop (never inside its own
    // close event); the guarded pointer notices if anything else deletes it.
    QPointer<QWidget> window_;
    bool unloading_ = false;
};

}  // namespace telvaro::toolkit
