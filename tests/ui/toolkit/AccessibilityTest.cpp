// How the toolkit's windows and lists read to a screen reader, and the
// design's colours whatever the desktop's palette.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSlider>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "telvaro/toolkit/Accessibility.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/Slider.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::toolkit {
namespace {

// Each test builds its own window and owns it through the pointer. The controls are made with this
// window as their parent, so a test keeps only plain pointers to them and must not use them after
// the window is gone.
std::unique_ptr<QWidget> Step1Window() {
    return MakeFormWindow("Form2", "Step 1 of 4", TwipsSize(7635, 5250),
                          StartPosition::CenterScreen);
}

// The name read out has to be the caption, not the object name "Form2". The window is never shown,
// so neither role nor name may depend on its being visible.
TEST(UiToolkitAccessibility, AFormWindowReadsAsAFrameWithItsCaption) {
    auto window = Step1Window();
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), "Step 1 of 4");
}

// The question has to stay the list's name whatever is chosen, with the answer reported apart from
// it as the value. Were the answer to take the name's place, a listener coming back to the list
// would hear "Yes" without knowing to what.
TEST(UiToolkitAccessibility, AnAnsweredListKeepsItsQuestionAndItsLabel) {
    auto window = Step1Window();
    QLabel* question = MakeLabel(window.get(), "Label1", "Have you taken the GRE?",
                                 TwipsRect(480, 240, 2775, 255));
    QComboBox* list = MakeDropDownList(window.get(), "Combo1", {"Yes", "No"},
                                       TwipsRect(3600, 240, 1095, 315), "Have you taken the GRE?");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::ComboBox);
    // Index -1 is the unanswered list: its current text is empty, so the value must be empty too
    // while the name already reads as the question.
    for (const int answer : {-1, 0, 1}) {
        list->setCurrentIndex(answer);
        EXPECT_EQ(access->text(QAccessible::Name), "Have you taken the GRE?") << answer;
        EXPECT_EQ(access->text(QAccessible::Value), list->currentText()) << answer;
    }
    bool labelled = false;
    // Each entry pairs a related object with the kind of relation. The label is recognised by
    // object identity, not by its text, and one match among the relations is enough.
    for (const auto& [other, relation] : access->relations(QAccessible::Label)) {
        labelled = labelled || other->object() == question;
    }
    EXPECT_TRUE(labelled);
    EXPECT_EQ(access->childCount(), 1);  // the pop-up list
}

// The accessible name is set by hand and tells what the figure is; the number itself has to come
// through the text interface. That interface is fetched once and read again after the change to
// "709", so it must look at the label each time and not keep the text it first saw.
TEST(UiToolkitAccessibility, AFigureReadsThroughTheTextInterface) {
    auto window = Step1Window();
    QLabel* figure = MakeFigureLabel(window.get(), "Label2", "Label2", TwipsRect(0, 0, 900, 255));
    figure->setAccessibleName("Your Analytical 680");
    figure->setText("680");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(figure);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), "Your Analytical 680");
    QAccessibleTextInterface* text = access->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 3);
    EXPECT_EQ(text->text(0, 3), "680");
    figure->setText("709");  // a run changes it
    EXPECT_EQ(text->text(0, text->characterCount()), "709");
}

// The same text interface is followed from no answer through "Yes" to "No". It must give the
// current choice each time, while the accessible name remains the question.
TEST(UiToolkitAccessibility, AListsChosenAnswerReadsAsItsTextAndEachNewOneIsTold) {
    auto window = Step1Window();
    QComboBox* list = MakeDropDownList(window.get(), "Combo1", {"Yes", "No"},
                                       TwipsRect(3600, 240, 1095, 315), "Have you taken the GRE?");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(access, nullptr);
    QAccessibleTextInterface* text = access->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 0);  // unanswered

    list->setCurrentIndex(0);
    EXPECT_EQ(text->text(0, text->characterCount()), "Yes");
    // The answer reads as selected, which is how a screen reader learns that
    // the new text is the answer to speak.
    int start = -1, end = -1;
    // Both positions start at -1, so a call that filled in nothing would fail the check. The end
    // is exclusive: 0 to 3 covers the three letters of "Yes".
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 3));
    list->setCurrentIndex(1);
    EXPECT_EQ(text->text(0, text->characterCount()), "No");
    EXPECT_EQ(access->text(QAccessible::Name), "Have you taken the GRE?");
}

// (What a screen reader is told when these change is heard through Orca in
// the real-desktop stage: the offscreen platform sends no such events.)
TEST(UiToolkitAccessibility, AStatusLineReadsAsANotificationNamedByItsText) {
    auto window = Step1Window();
    QLabel* status = MakeStatusLine(window.get(), "ShownLine", TwipsRect(0, 0, 3000, 450));
    // The line is given its text through this call and not by setText alone, and the accessible
    // name is expected to follow each such call.
    SetStatusLine(status, "Shown: Mid range");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Notification);
    EXPECT_EQ(access->text(QAccessible::Name), "Shown: Mid range");
    ASSERT_NE(access->textInterface(), nullptr);
    // 16 is the full length of "Shown: Mid range"; a change to that text needs the count changed
    // with it.
    EXPECT_EQ(access->textInterface()->text(0, 16), "Shown: Mid range");
    SetStatusLine(status, "Shown: Long Shot");
    EXPECT_EQ(access->text(QAccessible::Name), "Shown: Long Shot");
    // The line takes no focus, by Tab or by click, so moving through the controls passes it by.
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);
}

// The contrast ratio the accessibility guidelines reckon.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        // Undoes the sRGB encoding of one channel, given from 0 to 1, because the weights below
        // apply to linear light. They add up to 1, so white has luminance 1 and black 0.
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Looks at the pixels on all four sides of each focused control. Going outward from the left edge,
// left - 1 is the gap, left - 2 and left - 3 are the ring, and left - 4 is window background
// again. The samples start at the ring's outer pixel, three out from the edge.
TEST(UiToolkitFocusRing, TwoPixelsAPixelClearOfTheFocusedControlAtThreeToOne) {
    auto window = Step1Window();
    QLineEdit* box = MakeTextBox(window.get(), "Text1_0", TwipsRect(3600, 1560, 1095, 285), "box");
    QSlider* slider = MakeSlider(window.get(), "Slider1", TwipsRect(600, 3000, 3000, 600), "s");
    window->show();
    // Keyboard focus is given only in an active window, so without this wait the focus check below
    // could fail for reasons that have nothing to do with the ring.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QColor background = window->palette().color(QPalette::Window);
    for (QWidget* control : std::initializer_list<QWidget*>{box, slider}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        // The whole window is grabbed, not the control, because the ring lies outside the
        // control's own rectangle. Widget coordinates are used as image pixels below, which holds
        // when the grab has one pixel to each widget unit.
        const QImage shot = window->grab().toImage();
        const QRect at = control->geometry();
        for (const QPoint& outside :
             {QPoint(at.left() - 3, at.center().y()), QPoint(at.right() + 3, at.center().y()),
              QPoint(at.center().x(), at.top() - 3), QPoint(at.center().x(), at.bottom() + 3)}) {
            // One step from the sample towards the control. Each sample shares one coordinate with
            // the centre, so one part is always 0: the left sample gives (1, 0), the bottom one
            // (0, -1).
            const QPoint inward((at.center() - outside).x() > 0   ? 1
                                : (at.center() - outside).x() < 0 ? -1
                                                                  : 0,
                                (at.center() - outside).y() > 0   ? 1
                                : (at.center() - outside).y() < 0 ? -1
                                                                  : 0);
            const QColor ring = shot.pixelColor(outside);
            EXPECT_EQ(shot.pixelColor(outside + inward), ring);  // two pixels wide
            EXPECT_GE(Contrast(ring, background), 3.0);          // against the window outside it
            EXPECT_EQ(shot.pixelColor(outside + 2 * inward), background);  // and the gap inside
            EXPECT_EQ(shot.pixelColor(outside - inward), background);
        }
    }
    // Not a control of its own to a screen reader.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(window.get());
    // The ring must not turn up as an extra child of the window. Comparing with a std::string
    // compares the letters of the class name; two plain C strings would be compared by address.
    for (int i = 0; i < access->childCount(); ++i)
        EXPECT_NE(access->child(i)->object()->metaObject()->className(),
                  std::string("QFocusFrame"));
}

// Plain red on a grey of 240 reaches only about 0.921 / 0.263 = 3.5, short of the 4.5 asked for
// text. High contrast has to bring a red that passes, and switching it off has to bring back the
// exact design red.
TEST(UiToolkitColours, HighContrastRedReadsOnTheDesignsGrey) {
    const QColor grey = DesignPalette().color(QPalette::Window);
    EXPECT_EQ(Red(), QColor(255, 0, 0));  // as designed
    EXPECT_LT(Contrast(Red(), grey), 4.5);
    // The setting is shared by the whole process and changes what Red() returns from then on, so
    // it is switched off again before the test ends.
    SetHighContrast(true);
    EXPECT_GE(Contrast(Red(), grey), 4.5);
    EXPECT_GE(Contrast(Blue(), grey), 4.5);
    SetHighContrast(false);
    EXPECT_EQ(Red(), QColor(255, 0, 0));
    // White on the selection reads too.
    EXPECT_GE(Contrast(DesignPalette().color(QPalette::Highlight), Qt::white), 4.5);
}

TEST(UiToolkitAccessibility, FormWindowsKeepTheDesignsColoursOnADarkDesktop) {
    // The application's palette outlives the test, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette desktop = QApplication::palette();
    QPalette dark(QColor(30, 30, 30), QColor(20, 20, 20));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(10, 10, 10));
    QApplication::setPalette(dark);

    // The window and its controls are made after the dark palette is in place. Any colour they
    // merely took over from the application would therefore show up dark in the checks.
    auto window = Step1Window();
    QLabel* note = MakeLabel(window.get(), "Label5", "Estimate", TwipsRect(1560, 960, 4695, 255));
    SetTextColour(note, Blue());
    QLineEdit* box = MakeTextBox(window.get(), "Text1_0", TwipsRect(3600, 1560, 1095, 285), "box");
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(window->palette().color(QPalette::WindowText), QColor(Qt::black));
    // A text colour of its own must change the text only; the label's background role still has to
    // be the design's grey.
    EXPECT_EQ(note->palette().color(QPalette::WindowText), Blue());
    EXPECT_EQ(note->palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(window->autoFillBackground());

    // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the
    // test.
    QApplication::setPalette(desktop);
}

}  // namespace
}  // namespace telvaro::toolkit
