#pragma once
// The controls of a screen, each placed by its designed rectangle (pixels,
// see Geometry.h) and named as the screen names it, so code and tests find
// it: "Command1", or "Text1_2" for member 2 of the indexed group Text1.
// Every control also carries an accessible name a screen reader speaks: its
// caption, or for an entry the caption of the label beside it.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace telvaro::toolkit {

// "Text1", 2 -> "Text1_2"; an index of -1 is no index: "Combo1".
QString IndexedName(const QString& group, int index);

// The control of a window by its group and index (-1 for a single control);
// null when there is none.
QWidget* FindControl(const QWidget* window, const QString& group, int index = -1);

// The designed colours: pure blue and pure red. With high contrast on, red
// is a darker shade that reads at 4.5:1 on the design's grey (pure red
// reads at 3.5:1); blue reads at 7.5:1 as it is.
QColor Blue();
QColor Red();
// Chosen at start-up (telvaro --high-contrast, or high_contrast in the
// settings), before any window is made.
void SetHighContrast(bool on);
bool HighContrast();
void SetTextColour(QWidget* control, const QColor& colour);

// Plain text, top left, wrapped at the label's width as designed.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& rect);
// A label that shows a figure: as MakeLabel, and its text reads through the
// Text interface (Accessibility.h).
QLabel* MakeFigureLabel(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect);

// A line that says what the window shows, empty until SetStatusLine
// (Accessibility.h) fills it; it wraps at its width.
QLabel* MakeStatusLine(QWidget* parent, const QString& name, const QRect& rect);

// One-line text box, empty.
QLineEdit* MakeTextBox(QWidget* parent, const QString& name, const QRect& rect,
                       const QString& accessibleName);

// Drop-down list that allows selection only, nothing selected (position -1);
// it always shows when it has the focus (DropDownList.h).
QComboBox* MakeDropDownList(QWidget* parent, const QString& name, const QStringList& items,
                            const QRect& rect, const QString& accessibleName);

// Space or Enter (either key) presses it while it has the focus.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect);

// A titled frame; controls placed in it are positioned relative to it, and
// hiding it hides them.
QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption,
                     const QRect& rect);

QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& rect);

// Option buttons with the same parent frame form one group: exactly one is
// selected. Tab and Shift+Tab stop at the selected one only, however it was
// selected. The group stands in one column: Left moves as Up does, to the
// previous button, and Right as Down, to the next.
QRadioButton* MakeOptionButton(QWidget* parent, const QString& name, const QString& caption,
                               const QRect& rect);

// A horizontal line from one point to another at the same height.
QFrame* MakeLine(QWidget* parent, const QString& name, const QPoint& from, const QPoint& to);

}  // namespace telvaro::toolkit
