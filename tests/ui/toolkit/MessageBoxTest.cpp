/*
 * Checks the error box in both of its modes. When it answers at once, Error records the prompt and
 * returns; otherwise it opens a real modal box and returns only when that is closed. The mode and
 * the recorded prompts are static and so shared by all tests, which is why each one sets the mode
 * it needs and empties the list. Tests of the real box queue a timer beforehand to inspect it and
 * press OK.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyle>
#include <QTimer>

#include "telvaro/toolkit/Fonts.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::toolkit {
namespace {

TEST(UiToolkitMessageBox, TheSeamRecordsThePromptsAndReturnsAtOnce) {
    MessageBox::SetAnswerAtOnce(true);
    // Drops whatever earlier tests recorded, so the list below holds only this test's two prompts.
    MessageBox::TakeShownPrompts();
    MessageBox::Error(nullptr, " Error in score entry (must be a valid number)");
    MessageBox::Error(nullptr, "second");
    // Prompts come back in the order shown and unaltered, leading space included. Taking them
    // empties the list, so a second take finds nothing.
    EXPECT_EQ(MessageBox::TakeShownPrompts(),
              QStringList({" Error in score entry (must be a valid number)", "second"}));
    EXPECT_TRUE(MessageBox::TakeShownPrompts().isEmpty());
    MessageBox::SetAnswerAtOnce(false);
}

// The real box, inspected while it is open and closed with its one button.
TEST(UiToolkitMessageBox, TheErrorBoxIsModalWithTitleErrorAndOnlyOk) {
    MessageBox::SetAnswerAtOnce(false);
    QString title;
    QString text;
    // These start at values the checks below reject, so the test fails if the timer's function
    // never sees the box.
    int buttons = -1;
    bool modal = false;
    bool noIcon = false;
    // Error does not return while the box is open, so the inspection is queued first and runs in
    // the box's own event loop, when the box is the active modal widget. The locals it captures by
    // reference are still alive then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->isModal();
        noIcon = box->icon() == QMessageBox::NoIcon;
        // The click ends the wait in Error, so everything needed from the box is copied out before
        // it.
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox::Error(nullptr, "Indicate if you have taken GRE or not");
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Indicate if you have taken GRE or not");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(noIcon);
    MessageBox::TakeShownPrompts();
}

// A style such as a desktop theme's, which puts icons on dialog buttons.
class ButtonsWithIcons final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // Only this hint is changed; the rest go to the base style. With it on, dialog buttons get
        // icons unless the box itself prevents it.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The box looks like the screens: their font, and an OK button without the
// icon the platform style would give it.
TEST(UiToolkitMessageBox, TheErrorBoxHasTheScreensFontAndAPlainOkButton) {
    MessageBox::SetAnswerAtOnce(false);
    QStyle* const formerStyle = QApplication::style();
    // The name is kept because setStyle() deletes the application's former style, after which the
    // pointer cannot be used to restore it.
    const QString formerStyleName = formerStyle->name();
    QApplication::setStyle(new ButtonsWithIcons);
    QFont font;
    bool okHasIcon = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        okHasIcon = !ok->icon().isNull();
        // QMessageBox gives its text label this object name.
        font = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font();
        ok->click();
    });
    MessageBox::Error(nullptr, "Indicate if you have taken GRE or not");
    // The style is put back before the checks, which need only the copied values.
    QApplication::setStyle(formerStyleName);
    EXPECT_FALSE(okHasIcon);
    EXPECT_EQ(font.families(), DefaultScreenFont().families());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), DefaultScreenFont().pointSizeF());
    MessageBox::TakeShownPrompts();
}

}  // namespace
}  // namespace telvaro::toolkit
