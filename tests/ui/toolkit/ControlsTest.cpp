/*
 * Checks the conversion from twips to pixels and the controls and windows that are laid out with
 * it. Each test builds its controls on a window of its own, which owns them, so the returned raw
 * pointers are good until the test ends. Expected positions and sizes all follow from 15 twips to
 * a pixel. Tests that press keys show the window and focus the control first, then compare its
 * state with what the keys should have done.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Geometry.h"
#include "telvaro/toolkit/LockedTextBox.h"
#include "telvaro/toolkit/Slider.h"
#include "telvaro/toolkit/Window.h"

namespace telvaro::toolkit {
namespace {

TEST(UiToolkitGeometry, TwipsBecomeTheNearestPixel) {
    struct Case {
        int twips;
        int pixels;
    };
    // With 15 twips to a pixel, 7 twips are 0.47 of a pixel and give 0, while 8 are 0.53 and give
    // 1. Negative values round to the nearest in the same way, so -8 gives -1. Whole twips never
    // fall on an exact half, since 15 is odd.
    for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{15, 1}, Case{1440, 96},
                         Case{8700, 580}, Case{-120, -8}, Case{-8, -1}}) {
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
    }
    // Left, top, width and height are each divided by 15: 480, 240, 2775 and 255 become 32, 16,
    // 185 and 17.
    EXPECT_EQ(TwipsRect(480, 240, 2775, 255), QRect(32, 16, 185, 17));
}

TEST(UiToolkitControls, IndexedControlsAreFoundByGroupAndIndex) {
    QWidget window;
    QWidget* frame = MakeFrame(&window, "Frame1", "Percentile", TwipsRect(4560, 240, 1695, 2295));
    QLineEdit* inFrame = MakeTextBox(frame, IndexedName("Text1", 3), TwipsRect(240, 480, 1095, 285),
                                     "Verbal percentile");
    QLineEdit* single = MakeTextBox(&window, "Text2", TwipsRect(0, 0, 1095, 285), "Other");

    // The index is joined to the group's name with an underscore, and a negative index leaves the
    // name bare. A control without an index is therefore found by its name alone.
    EXPECT_EQ(IndexedName("Text1", 2), "Text1_2");
    EXPECT_EQ(IndexedName("Combo1", -1), "Combo1");
    EXPECT_EQ(FindControl(&window, "Text1", 3), inFrame);  // inside a frame as well
    EXPECT_EQ(FindControl(&window, "Text2"), single);
    // An index that no control has, or a null window, gives nullptr, so callers can test the
    // result.
    EXPECT_EQ(FindControl(&window, "Text1", 4), nullptr);
    EXPECT_EQ(FindControl(nullptr, "Text1", 3), nullptr);
    EXPECT_EQ(inFrame->geometry(), QRect(16, 32, 73, 19));  // relative to the frame
}

TEST(UiToolkitControls, ControlsCarryTheirAccessibleNames) {
    QWidget window;
    QLabel* label = MakeLabel(&window, "Label1", "Have you taken the GRE?", {});
    // The label and the button take their accessible name from their caption. A list and a slider
    // have no caption, so theirs is passed as the last argument.
    QComboBox* list =
        MakeDropDownList(&window, "Combo1", {"Yes", "No"}, {}, "Have you taken the GRE?");
    QWidget* button = MakeButton(&window, "Command1", "Next >>", {});
    QWidget* slider =
        MakeSlider(&window, "Slider1_0", {}, "How well do you grasp technical literature?");

    EXPECT_EQ(label->accessibleName(), "Have you taken the GRE?");
    EXPECT_EQ(list->accessibleName(), "Have you taken the GRE?");
    EXPECT_EQ(button->accessibleName(), "Next >>");
    EXPECT_EQ(slider->accessibleName(), "How well do you grasp technical literature?");
}

TEST(UiToolkitControls, LabelsShowTheirCaptionAsPlainText) {
    QWidget window;
    // The caption holds a double space and a bold tag, both of which would be lost if the label
    // read it as rich text.
    QLabel* label = MakeLabel(&window, "Label3", "Subject GRE Score  if any <b>", {});
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "Subject GRE Score  if any <b>");
    EXPECT_TRUE(label->wordWrap());
}

TEST(UiToolkitControls, ADropDownListStartsEmptyAndTakesNoTyping) {
    QWidget window;
    QComboBox* list =
        MakeDropDownList(&window, "Combo1", {"Yes", "No"}, TwipsRect(3600, 240, 1095, 315), "GRE");
    window.show();
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->count(), 2);
    list->setFocus();
    // No entry begins with "x", so the list's keyboard search finds nothing and the index stays at
    // -1. Down then moves from -1 to the first entry, 0.
    QTest::keyClicks(list, "x");
    EXPECT_EQ(list->currentIndex(), -1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 0);
}

TEST(UiToolkitControls, TheLockedTextBoxKeepsItsTextAndRefusesEdits) {
    QWidget window;
    LockedTextBox* box =
        MakeLockedTextBox(&window, "Text1", TwipsRect(1463, 1328, 5775, 3375), "Disclaimer");
    window.show();
    box->SetText("first\r\n\r\nsecond ");
    box->setFocus();
    QTest::keyClicks(box, "typed");
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Backspace);
    // Text() gives back exactly what was set, with its carriage returns and trailing space, while
    // the widget's own toPlainText() has bare newlines. Both are compared after the keys, so an
    // edit to either would show.
    EXPECT_EQ(box->Text(), "first\r\n\r\nsecond ");
    EXPECT_EQ(box->toPlainText(), "first\n\nsecond ");
    EXPECT_TRUE(box->isReadOnly());
}

TEST(UiToolkitSlider, OffersTheWholeNumbersOneToTenWithItsSteps) {
    QWidget window;
    QSlider* slider =
        MakeSlider(&window, "Slider1_0", TwipsRect(4440, 840, 2655, 255), "Literature");
    window.show();
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->tickInterval(), 1);
    EXPECT_NE(slider->tickPosition(), QSlider::NoTicks);

    struct Step {
        Qt::Key key;
        int value;
    };
    slider->setValue(10);
    slider->setFocus();
    // Each key starts from the value the one before it left, so the order matters. Arrows move by
    // 1 and page keys by 5, held within 1 to 10: 10, 9, 4, then 4 - 5 stops at 1; later 2, 7, then
    // 7 + 5 stops at 10.
    for (const Step step :
         {Step{Qt::Key_Left, 9}, Step{Qt::Key_PageDown, 4}, Step{Qt::Key_PageDown, 1},
          Step{Qt::Key_Left, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_PageUp, 7},
          Step{Qt::Key_PageUp, 10}, Step{Qt::Key_Right, 10}, Step{Qt::Key_Home, 1}}) {
        QTest::keyClick(slider, step.key);
        EXPECT_EQ(slider->value(), step.value) << "after key " << step.key;
    }
}

TEST(UiToolkitWindow, AFormWindowHasItsCaptionAndDesignedSize) {
    auto window =
        MakeFormWindow("Form2", "Step 1 of 4", TwipsSize(7635, 5250), StartPosition::CenterScreen);
    EXPECT_EQ(window->objectName(), "Form2");
    EXPECT_EQ(window->windowTitle(), "Step 1 of 4");
    EXPECT_EQ(window->size(), QSize(509, 350));
    // Equal minimum and maximum sizes are what keep the user from resizing a window in Qt.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
}

}  // namespace
}  // namespace telvaro::toolkit
