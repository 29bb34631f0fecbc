#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::toolkit {
namespace {

TEST(UiToolkitMessageBox, TheSeamRecordsThePromptsAndReturnsAtOnce) {
    MessageBox::setNextAnswer(true);
    MessageBox::takeShownPrompts();
    MessageBox::Error(nullptr, " Error in score entry (must be a valid number)");
    MessageBox::Error(nullptr, "second");
    EXPECT_EQ(MessageBox::takeShownPrompts(),
              QStringList({" Error in score entry (must be a valid number)", "second"}));
    EXPECT_TRUE(MessageBox::takeShownPrompts().isEmpty());
    MessageBox::setNextAnswer(false);
}

// The real box, inspected while it is open and closed with its one button.
TEST(UiToolkitMessageBox, TheErrorBoxIsModalWithTitleErrorAndOnlyOk) {
    MessageBox::setNextAnswer(false);
    QString title;
    QString text;
    int buttons = -1;
    bool modal = false;
    bool noIcon = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->isModal();
        noIcon = box->icon() == QMessageBox::NoIcon;
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox::Error(nullptr, "Indicate if you have taken GRE or not");
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Indicate if you have taken GRE or not");
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(noIcon);
    MessageBox::takeShownPrompts();
}

}  // namespace
}  // namespace telvaro::toolkit
