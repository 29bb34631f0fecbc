/*
 * Supplies Qt with custom accessible interfaces for three kinds of widget and leaves the others to
 * Qt. The two marking functions install a factory and set a dynamic property on the widget. When
 * Qt later needs an interface for an object, the factory checks the class name it is given, then
 * the property or the C++ type, and builds the matching adapter. The adapters keep no copy of text
 * or selection; they read the widget at each call, so changes need no updating here.
 */
#include "telvaro/toolkit/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "telvaro/toolkit/DropDownList.h"

namespace telvaro::toolkit {
namespace {

// Markers shared by the marking functions and the factory. They let a plain QLabel or QWidget be
// told apart without a subclass of its own.
constexpr const char* kFormWindowProperty = "telvaroFormWindow";
constexpr const char* kFigureProperty = "telvaroFigure";

// A label that shows a figure: named by its caption and value (its
// accessible name), its text readable through the Text interface.
class FigureAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit FigureAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    // The explicit cast matters: the result travels as a void pointer, and the Text interface is
    // the second base, so its address differs from that of the object's first base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Shown();
        return QAccessibleWidget::text(kind);
    }

    // The Text interface, read-only, without selections.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end offset is exclusive, while mid() takes a length: for "7.25", start 1 and end 3 give
    // mid(1, 2), which is ".2".
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as a single run without attributes, whatever offset is asked for.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  private:
    QString Shown() const { return static_cast<QLabel*>(widget())->text(); }
};

class FormWindowAccessible final : public QAccessibleWidget {
  public:
    explicit FormWindowAccessible(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(kind);
    }
};

// A selection-only list: its name is the question, its value the chosen
// item; its one child is the pop-up list, as with Qt's own list.
class DropDownListAccessible final : public QAccessibleWidget {
  public:
    explicit DropDownListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    // With nothing chosen the value is empty text, while the name still comes from the base class.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return List()->currentText();
        return QAccessibleWidget::text(kind);  // Name: the question
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return {QAccessibleActionInterface::showMenuAction(),
                QAccessibleActionInterface::pressAction()};
    }
    // Both actions open the pop-up; neither closes it.
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::showMenuAction() ||
            action == QAccessibleActionInterface::pressAction())
            List()->showPopup();
    }

  private:
    QComboBox* List() const { return static_cast<QComboBox*>(widget()); }
};

// Qt tries the object's class name first, then those of its base classes. A null result lets Qt go
// on to other factories or the next base class; a returned interface belongs to Qt's cache.
QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QComboBox")) {
        // DropDownList declares no Q_OBJECT, so its class name is still "QComboBox" and only
        // dynamic_cast can tell it from an ordinary combo box.
        if (auto* list = qobject_cast<QComboBox*>(widget);
            list && dynamic_cast<DropDownList*>(list))
            return new DropDownListAccessible(list);
    }
    if (className == QLatin1String("QLabel") && widget->property(kFigureProperty).toBool())
        return new FigureAccessible(static_cast<QLabel*>(widget));
    // Widgets of derived classes can reach this name too, so both the top-level test and the
    // marker are needed.
    if (className == QLatin1String("QWidget") && widget->isWindow() &&
        widget->property(kFormWindowProperty).toBool())
        return new FormWindowAccessible(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // The static initialiser runs on the first call only, so each marking function can call this
    // freely.
    static const bool installed = [] {
        QAccessible::installFactory(&Interface);
        return true;
    }();
    (void)installed;
}

void MarkAsFigure(QLabel* label) {
    InstallAccessibility();
    // Qt caches the interface it first creates for an object, so a mark set after that would not
    // replace it.
    label->setProperty(kFigureProperty, true);
}

void MarkAsFormWindow(QWidget* window) {
    InstallAccessibility();
    window->setProperty(kFormWindowProperty, true);
}

}  // namespace telvaro::toolkit
