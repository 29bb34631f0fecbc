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
    virtual ~Form();

    bool IsLoaded() const;
    void Load();
    void Show();  // loads first when needed; modeless, returns at once
    void Hide();
    void Unload();  // nothing when not loaded, or while this form's unload runs
    QWidget* Window() const;  // null when not loaded

    // Runs when no form of the program is loaded any more.
    static void SetAllUnloadedCallback(std::function<void()> callback);
    static int LoadedCount();

protected:
    // Builds the window and its controls in their design-time state.
    virtual std::unique_ptr<QWidget> CreateWindow() = 0;
    virtual void Form_Load() {}
    virtual void Form_Unload() {}

private:
    std::unique_ptr<QWidget> window_;
    bool unloading_ = false;
};

}  // namespace telvaro::toolkit
