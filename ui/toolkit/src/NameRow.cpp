/*
 * A widget that takes no focus and presents itself to assistive technology as a single piece of
 * static text. The first row built registers a factory with Qt, which then calls it to make the
 * accessible interface for a row; that interface reads the name from the widget each time it is
 * asked.
 */
#include "telvaro/toolkit/NameRow.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace telvaro::toolkit {
namespace {

// One static text with the row's name and no children of its own.
class NameRowAccessible final : public QAccessibleWidget {
  public:
    explicit NameRowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::StaticText) {}

    // These four overrides must agree with one another, so that widgets placed inside the row are
    // not reported as its children.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return widget()->accessibleName();
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* NameRowInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(NameRow::staticMetaObject.className()) && object != nullptr &&
        object->isWidgetType()) {
        return new NameRowAccessible(static_cast<QWidget*>(object));
    }
    // Null tells Qt that this factory does not handle the class, and it goes on to others.
    return nullptr;
}

}  // namespace

NameRow::NameRow(QWidget* parent, const QString& name, const QRect& rect) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&NameRowInterface);
        return true;
    }();
    (void)installed;
    setAccessibleName(name);
    setGeometry(rect);
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace telvaro::toolkit
