/*
 * Checks how a label whose text is cut off is made to fit, and which font families stand in for
 * the design's. Fitting first widens the label to the right where there is room, and where a
 * control is in the way it shrinks the font instead, down to a fixed smallest size. The narrow
 * labels are sized from their own font's measurements, so the tests do not depend on which font
 * the machine has.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/Fonts.h"
#include "telvaro/toolkit/TextFit.h"

namespace telvaro::toolkit {
namespace {

const QString kLongCaption = "Accuracy of the results depend on your frankness";

class UiToolkitTextFit : public ::testing::Test {
  protected:
    QWidget window;
    void SetUp() override {
        window.resize(600, 200);
        // Labels inherit the window's font, so it has to be set before NarrowLabel measures one.
        window.setFont(DesignFont("MS Sans Serif", 8.25));
    }
    // A single-line label a third as wide as its text needs.
    QLabel* NarrowLabel(int left, int top) {
        // The width of 10 is only provisional: the label must exist before its own font can be
        // measured. Text needing 300 pixels, say, then gets a label 100 wide.
        QLabel* label = MakeLabel(&window, "Label3", kLongCaption, QRect(left, top, 10, 17));
        const int needed = label->fontMetrics().horizontalAdvance(kLongCaption);
        label->resize(needed / 3, 17);
        return label;
    }
};

TEST_F(UiToolkitTextFit, ALabelThatFitsIsLeftAlone) {
    QLabel* label = MakeLabel(&window, "Label1", "Verbal", QRect(10, 10, 200, 17));
    const QFont before = label->font();
    EXPECT_TRUE(FitLabelText(*label));
    EXPECT_EQ(label->geometry(), QRect(10, 10, 200, 17));
    EXPECT_EQ(label->font(), before);
}

TEST_F(UiToolkitTextFit, ALabelGrowsRightIntoFreeRoomOnlyAsFarAsItMust) {
    QLabel* label = NarrowLabel(10, 10);
    const double size = label->font().pointSizeF();
    // Makes sure the label starts out too narrow, so that the success below comes from the
    // fitting.
    ASSERT_FALSE(TextFits(*label));
    EXPECT_TRUE(FitLabelText(*label));
    EXPECT_TRUE(TextFits(*label));
    EXPECT_EQ(label->font().pointSizeF(), size);
    label->resize(label->width() - 1, label->height());
    EXPECT_FALSE(TextFits(*label));  // one pixel less would cut it
}

TEST_F(UiToolkitTextFit, ALabelBlockedByAControlShrinksItsFontInstead) {
    QLabel* label = NarrowLabel(10, 10);
    const QRect designed = label->geometry();
    auto* neighbour = new QLineEdit(&window);
    // right() is the label's last pixel column, so four free columns lie between the two. The
    // neighbour starts at row 12, within the label's rows 10 to 26, and so stands in the way.
    neighbour->setGeometry(designed.right() + 5, 12, 80, 19);
    const double size = label->font().pointSizeF();

    // The result is not checked, because the font stops shrinking at the smallest size whether or
    // not the text fits by then.
    FitLabelText(*label);
    EXPECT_EQ(label->geometry(), designed);  // never over the neighbour
    EXPECT_LT(label->font().pointSizeF(), size);
    EXPECT_GE(label->font().pointSizeF(), kSmallestFittedPointSize);
}

TEST_F(UiToolkitTextFit, AControlBelowTheTextDoesNotBlockIt) {
    QLabel* label = NarrowLabel(10, 10);
    auto* below = new QLineEdit(&window);  // its top row touches the label's bottom
    // The label covers rows 10 to 26 and this box starts at row 26, so they share one row. That
    // much overlap must not count as blocking.
    below->setGeometry(label->geometry().right() - 20, 26, 300, 19);
    EXPECT_TRUE(FitLabelText(*label));
    EXPECT_GT(label->geometry().right(), below->geometry().left());
}

TEST(UiToolkitFonts, AMissingFamilyFallsBackToOneOfTheSameWidthsThenThePlatformsChoice) {
    const QFont font = DesignFont("MS Sans Serif", 9.75, {.Bold = true, .Italic = false});
    // The design's family stays first, so a machine that has it uses it; the others matter only
    // where it is missing.
    EXPECT_EQ(font.families().first(), "MS Sans Serif");
    EXPECT_TRUE(font.families().contains("Liberation Sans"));
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    EXPECT_TRUE(font.bold());
    // Which family is chosen depends on the platform, so the test asks only that there is one.
    EXPECT_FALSE(DesignFont("Comic Sans MS", 20.25, {}, FontKind::Casual).family().isEmpty());
}

}  // namespace
}  // namespace telvaro::toolkit
