#include "telvaro/toolkit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "telvaro/toolkit/Accessibility.h"
#include "telvaro/toolkit/DropDownList.h"

namespace telvaro::toolkit {
namespace {

// Returns the control with its own type, so a factory can create, place and return it in one
// expression. The object name set here is what FindControl looks for.
template <class Control>
Control* Place(Control* control, const QString& name, const QRect& rect,
               const QString& accessibleName) {
    control->setObjectName(name);
    control->setAccessibleName(accessibleName);
    control->setGeometry(rect);
    return control;
}

// Enter (the main key and the keypad's) presses the focused push button, as
// Space does; Qt's own buttons take it only in dialogs.
class EnterPressesButton final : public QObject {
  public:
    explicit EnterPressesButton(QPushButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Enter on the keypad arrives with the keypad modifier; without this mask it would
            // fail the test for no modifiers. Enter with Ctrl, Shift or Alt is left to Qt.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                modifiers == Qt::NoModifier) {
                // A held key clicks once: its repeats are swallowed below without another click.
                if (!key->isAutoRepeat() && button_->isEnabled()) {
                    button_->click();
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPushButton* button_;
};

// In a group of option buttons one above the other, Left and Up move to the
// previous button and Right and Down to the next. Qt moves Left and Right to
// the button whose centre lies nearest in that direction, which in such a
// column is the wrong one half of the time.
class SideArrowsMoveLikeUpDown final : public QObject {
  public:
    explicit SideArrowsMoveLikeUpDown(QRadioButton* option) : QObject(option) {
        option->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) {
            return QObject::eventFilter(watched, event);
        }
        // The copy keeps the modifiers, text and repeat state, and a release is translated like
        // its press, so the button sees a matching pair.
        QKeyEvent vertical(event->type(), key->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down,
                           key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
        // The new event passes through this same filter, but as Up or Down it fails the test above
        // and goes on to the button, so this does not recurse.
        QCoreApplication::sendEvent(watched, &vertical);
        // The original stops here, so it takes over the answer to the copy; an arrow the button
        // ignored can then still go on to the parent widget.
        event->setAccepted(vertical.isAccepted());
        return true;
    }
};

// Tab and Shift+Tab stop at the group's selected option only (at its first
// when none is), and the arrow keys then move within the group. Qt keeps the
// stop on the option that last had the focus instead: before any option had
// it every option is a stop, a selection made without the focus (a screen
// reader's toggle) leaves the stop behind, and the focus moved onto an
// unselected option (a screen reader's focus action) takes the stop along.
// So the stop is marked again when the selection changes and when the focus
// leaves an option.
class TabStopAtSelectedOption final : public QObject {
  public:
    explicit TabStopAtSelectedOption(QRadioButton* option) : QObject(option), option_(option) {
        option->installEventFilter(this);
        QObject::connect(option, &QRadioButton::toggled, this, [this] { MarkTabStop(); });
        MarkTabStop();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            MarkTabStop();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // The group: every auto-exclusive option of the same frame.
    void MarkTabStop() const {
        const QWidget* frame = option_->parentWidget();
        if (frame == nullptr) return;
        QList<QRadioButton*> group = frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        group.removeIf([](const QRadioButton* member) { return !member->autoExclusive(); });
        const auto selected =
            std::find_if(group.begin(), group.end(),
                         [](const QRadioButton* member) { return member->isChecked(); });
        const QRadioButton* stop = selected != group.end() ? *selected : group.value(0);
        for (QRadioButton* member : group) {
            member->setFocusPolicy(member == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    QRadioButton* option_;
};

}  // namespace

// A negative index means a control that stands alone: "Option" with -1 stays "Option", while 0
// gives "Option_0" and 2 gives "Option_2".
QString IndexedName(const QString& group, int index) {
    return index < 0 ? group : group + QLatin1Char('_') + QString::number(index);
}

QWidget* FindControl(const QWidget* window, const QString& group, int index) {
    if (window == nullptr) {
        return nullptr;
    }
    // Searches the whole tree below the window, not just its direct children, and gives null when
    // nothing has that name.
    return window->findChild<QWidget*>(IndexedName(group, index));
}

namespace {
bool highContrast = false;
}  // namespace

void SetHighContrast(bool on) {
    highContrast = on;
}
bool HighContrast() {
    return highContrast;
}

QColor Blue() {
    return {0, 0, 255};
}
QColor Red() {
    return highContrast ? QColor(192, 0, 0) : QColor(255, 0, 0);
}

// Different widgets draw their text with different palette roles; setting all three lets one call
// serve labels, text boxes and buttons. The colour holds in the disabled state too.
void SetTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

namespace {

QLabel* PlaceLabel(QLabel* label, const QString& name, const QString& caption, const QRect& rect) {
    // Plain text shows a caption with angle brackets as written; by default QLabel guesses whether
    // its text is markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return Place(label, name, rect, caption);
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& rect) {
    return PlaceLabel(new QLabel(parent), name, caption, rect);
}

QLabel* MakeFigureLabel(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect) {
    auto* label = new QLabel(parent);
    MarkAsFigure(label);  // before anything asks how it reads
    return PlaceLabel(label, name, caption, rect);
}

QLabel* MakeStatusLine(QWidget* parent, const QString& name, const QRect& rect) {
    auto* label = new QLabel(parent);
    MarkAsStatusLine(label);  // before anything asks how it reads
    PlaceLabel(label, name, QString(), rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const QString& name, const QRect& rect,
                       const QString& accessibleName) {
    return Place(new QLineEdit(parent), name, rect, accessibleName);
}

QComboBox* MakeDropDownList(QWidget* parent, const QString& name, const QStringList& items,
                            const QRect& rect, const QString& accessibleName) {
    auto* list = new DropDownList(parent);
    list->setEditable(false);
    list->addItems(items);
    // QComboBox selects the first item added to an empty list, so this has to follow addItems for
    // the list to start with no choice.
    list->setCurrentIndex(-1);
    // The label that asks the question labels the list (a screen reader's
    // labelled-by relation).
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // The caption must equal the accessible name exactly, and the label must already exist
        // under the same parent when the list is made.
        if (label->text() == accessibleName) label->setBuddy(list);
    }
    return Place(list, name, rect, accessibleName);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect) {
    auto* button = new QPushButton(caption, parent);
    // With auto-default off the button does not handle Enter by itself in a dialog, which leaves
    // the key to the filter installed next.
    button->setAutoDefault(false);
    new EnterPressesButton(button);
    return Place(button, name, rect, caption);
}

QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption,
                     const QRect& rect) {
    return Place(new QGroupBox(caption, parent), name, rect, caption);
}

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect) {
    return Place(new QCheckBox(caption, parent), name, rect, caption);
}

QRadioButton* MakeOptionButton(QWidget* parent, const QString& name, const QString& caption,
                               const QRect& rect) {
    auto* option = new QRadioButton(caption, parent);
    new SideArrowsMoveLikeUpDown(option);
    new TabStopAtSelectedOption(option);
    return Place(option, name, rect, caption);
}

QFrame* MakeLine(QWidget* parent, const QString& name, const QPoint& from, const QPoint& to) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setFocusPolicy(Qt::NoFocus);
    const int left = std::min(from.x(), to.x());
    // Both end points belong to the line: from x 10 to 50 is 41 pixels, in either direction. The
    // line lies at the first point's y.
    const int width = std::abs(to.x() - from.x()) + 1;
    return Place(line, name, QRect(left, from.y(), width, 1), QString());
}

}  // namespace telvaro::toolkit
