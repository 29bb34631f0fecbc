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

constexpr const char* kFormWindowProperty = "telvaroFormWindow";
constexpr const char* kFigureProperty = "telvaroFigure";
constexpr const char* kStatusLineProperty = "telvaroStatusLine";
constexpr const char* kReadoutRoleProperty = "telvaroReadoutRole";

// Text read through the Text interface, read-only. `Selected` says whether
// the whole text reads as selected: a list's chosen answer does, so that a
// screen reader speaks the answer that replaces the last one.
class ShownTextInterface : public QAccessibleTextInterface {
  public:
    void selection(int index, int* start, int* end) const override {
        *start = 0;
        *end = index == 0 && Selected() ? characterCount() : 0;
    }
    int selectionCount() const override { return Selected() && characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

  protected:
    virtual QString Shown() const = 0;
    virtual bool Selected() const { return false; }
};

// A label that shows a figure: named by its caption and value (its
// accessible name), its text readable through the Text interface. A status
// line reads the same way, as a notification, and is named by its text.
class FigureAccessible final : public QAccessibleWidget, public ShownTextInterface {
  public:
    FigureAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Shown();
        if (kind == QAccessible::Name && role() == QAccessible::Notification) return Shown();
        return QAccessibleWidget::text(kind);
    }
    using ShownTextInterface::text;

  private:
    QString Shown() const override { return static_cast<QLabel*>(widget())->text(); }
};

// A widget with a current value of its own, read as selected text like a
// list's answer, so that each new value is spoken.
class ReadoutAccessible final : public QAccessibleWidget, public ShownTextInterface {
  public:
    ReadoutAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Shown();
        return QAccessibleWidget::text(kind);
    }
    using ShownTextInterface::text;

  private:
    QString Shown() const override {
        const auto* readout = dynamic_cast<const Readout*>(widget());
        return readout ? readout->ReadoutText() : QString();
    }
    bool Selected() const override { return true; }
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
// item, which also reads through the Text interface (where a screen reader
// looks for a list's answer); its one child is the pop-up list, as with
// Qt's own list.
class DropDownListAccessible final : public QAccessibleWidget, public ShownTextInterface {
  public:
    explicit DropDownListAccessible(QComboBox* list)
        : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return List()->currentText();
        return QAccessibleWidget::text(kind);  // Name: the question
    }
    using ShownTextInterface::text;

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
    QString Shown() const override { return List()->currentText(); }
    bool Selected() const override { return true; }
};

QAccessibleInterface* Interface(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("QComboBox")) {
        if (auto* list = qobject_cast<QComboBox*>(widget);
            list && dynamic_cast<DropDownList*>(list))
            return new DropDownListAccessible(list);
    }
    if (const QVariant role = widget->property(kReadoutRoleProperty); role.isValid())
        return new ReadoutAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    if (className == QLatin1String("QLabel") && widget->property(kFigureProperty).toBool())
        return new FigureAccessible(static_cast<QLabel*>(widget), QAccessible::StaticText);
    if (className == QLatin1String("QLabel") && widget->property(kStatusLineProperty).toBool())
        return new FigureAccessible(static_cast<QLabel*>(widget), QAccessible::Notification);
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

void MarkAsStatusLine(QLabel* label) {
    InstallAccessibility();
    label->setProperty(kStatusLineProperty, true);
}

void SetStatusLine(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    label->setAccessibleName(text);
    // A notification that shows is spoken without taking the focus; it is
    // shown already, so saying so again is how its news is told.
    if (label->isVisible()) {
        QAccessibleEvent shown(label, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

void ChosenAnswerChanged(QComboBox* list, const QString& before) {
    if (!QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent changed(list, 0, before, list->currentText());
    QAccessible::updateAccessibility(&changed);
}

void MarkAsReadout(QWidget* widget, QAccessible::Role role) {
    InstallAccessibility();
    widget->setProperty(kReadoutRoleProperty, static_cast<int>(role));
}

void ReadoutChanged(QWidget* widget, const QString& before) {
    const auto* readout = dynamic_cast<const Readout*>(widget);
    if (!readout || !QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent changed(widget, 0, before, readout->ReadoutText());
    QAccessible::updateAccessibility(&changed);
}

void MarkAsFormWindow(QWidget* window) {
    InstallAccessibility();
    window->setProperty(kFormWindowProperty, true);
}

}  // namespace telvaro::toolkit
