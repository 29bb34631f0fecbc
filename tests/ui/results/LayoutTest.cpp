// The screen as designed: window, controls and their names, captions,
// colours and fonts, the grid's columns, tab order and the opening focus;
// and no caption cut off or control overlapping another once filled.

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>

#include "ScreenFixture.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/Fonts.h"

namespace telvaro::results::test {
namespace {

using ResultsScreenLayout = ResultsScreenTest;

TEST_F(ResultsScreenLayout, OpensMaximizedWithTheGridFocused) {
    OpenScreen();
    EXPECT_EQ(Window()->windowTitle(), "Your Admission Results !!");
    EXPECT_TRUE(Window()->isMaximized());
    EXPECT_EQ(Window()->normalGeometry().size(), QSize(792, 547));  // 11880 x 8205 twips
    EXPECT_EQ(FocusName(), "DataGrid1");
    EXPECT_TRUE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("Check2")->isChecked());
}

TEST_F(ResultsScreenLayout, ValueLabelsShowTheirNamesUntilTheFirstFill) {
    ConnectTo(file_->MissingPath());
    ShowResultsScreen();
    for (const char* label :
         {"Label2", "Label4", "Label6", "Label8", "Label10", "Label12", "Label15"}) {
        EXPECT_EQ(Text(label), label);
    }
}

TEST_F(ResultsScreenLayout, ControlsHaveTheirCaptionsColoursAndAccessibleNames) {
    struct Case {
        const char* name;
        const char* caption;  // null: a value label
        const char* accessible;
        QColor colour;  // invalid: the default
    };
    const QColor blue(0, 0, 255), red(255, 0, 0), plain;
    const Case cases[] = {
        {"Label1", "Your Analytical", "Your Analytical", plain},
        {"Label3", "Effective Analytical", "Effective Analytical", plain},
        {"Label5", "Your Quantitative", "Your Quantitative", plain},
        {"Label7", "Effective Quantitative", "Effective Quantitative", plain},
        {"Label11", "Your overall score:", "Your overall score:", plain},
        {"Label13", "out of 100", "out of 100", plain},
        {"Label14", "Your acceptance level", "Your acceptance level", plain},
        {"Label16", "Matching Universities:", "Matching Universities:", blue},
        {"Label9", "No of Universities:", "No of Universities:", plain},
        {"Label2", nullptr, "Your Analytical", blue},
        {"Label4", nullptr, "Effective Analytical", red},
        {"Label6", nullptr, "Your Quantitative", blue},
        {"Label8", nullptr, "Effective Quantitative", red},
        {"Label12", nullptr, "Your overall score:", blue},
        {"Label15", nullptr, "Your acceptance level", blue},
        {"Label10", nullptr, "No of Universities:", plain},
    };
    OpenScreen();
    const QColor defaultText = Window()->palette().color(QPalette::WindowText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QLabel* label = Find<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        if (c.caption) {
            EXPECT_EQ(label->text(), c.caption);
        }
        // A value label reads as its caption and its value: "Your Analytical 700".
        EXPECT_EQ(label->accessibleName(),
                  c.caption ? QString(c.accessible)
                            : QString(c.accessible) + " " + label->text().trimmed());
        EXPECT_EQ(label->palette().color(QPalette::WindowText),
                  c.colour.isValid() ? c.colour : defaultText);
    }

    struct Button {
        const char* name;
        const char* caption;
    };
    for (const Button& b : {Button{"Option1", "Safety Schools"}, Button{"Option2", "Mid range"},
                            Button{"Option3", "Long Shot"},
                            Button{"Check1", "Match my reputation with university's repute."},
                            Button{"Check2", "Match research money spendable on me."}}) {
        const QAbstractButton* button = Find<QAbstractButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->accessibleName(), b.caption);
    }
    const QGroupBox* frame = Find<QGroupBox>("Frame1");
    EXPECT_EQ(frame->title(), "Probability Type");
    for (const char* option : {"Option1", "Option2", "Option3"}) {
        EXPECT_EQ(Find(option)->parentWidget(), frame) << option;
    }
    EXPECT_EQ(Grid()->accessibleName(), "Matching Universities:");
    EXPECT_NE(Find("Line1"), nullptr);

    const QFont count = Find("Label10")->font();
    EXPECT_EQ(count.family(), "MS Sans Serif");  // asked for; the platform may substitute
    EXPECT_DOUBLE_EQ(count.pointSizeF(), 9.75);
    EXPECT_TRUE(count.bold());
}

TEST_F(ResultsScreenLayout, TheGridHasItsFiveColumnsAndIsReadOnly) {
    OpenScreen();
    Window()->showNormal();
    Window()->resize(792, 547);  // the designed size
    QCoreApplication::processEvents();
    const toolkit::DataGrid* grid = Grid();
    const QStringList captions = {"University", "Reputation", "Quantitative", "Analytical",
                                  "Acceptance"};
    ASSERT_EQ(grid->model()->columnCount(), captions.size());
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), captions[i]);
        EXPECT_EQ(grid->Columns()[i].DataField, captions[i]);
        EXPECT_EQ(grid->columnWidth(i), i == 0 ? 249 : 116);  // 3735 and 1740 twips
    }
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
}

// A wider grid (a maximized window on a large screen) shares its width among
// the columns in their designed proportions.
TEST_F(ResultsScreenLayout, WiderGridColumnsShareTheWidth) {
    OpenScreen();
    Window()->showNormal();
    Window()->resize(792 + 729, 547);  // the grid twice its designed width
    QCoreApplication::processEvents();
    const toolkit::DataGrid* grid = Grid();
    ASSERT_EQ(grid->width(), 2 * 729);
    EXPECT_EQ(grid->columnWidth(0), 2 * 249);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(grid->columnWidth(i), 2 * 116) << i;
}

// The grid keeps its designed place and margins to the window's right and
// bottom edges (23 and 98 pixels), growing with the window and never
// shrinking below its design; the other controls stay where they are.
TEST_F(ResultsScreenLayout, TheGridGrowsWithTheWindow) {
    OpenScreen();
    const QRect option3 = Find("Option3")->geometry();
    const QRect check2 = Find("Check2")->geometry();
    struct Case {
        QSize window;
        QRect grid;
    };
    const Case cases[] = {
        {{792, 547}, {40, 256, 729, 193}},  // the designed size
        {{1280, 1024}, {40, 256, 1217, 670}},
        {{600, 400}, {40, 256, 729, 193}},
    };
    Window()->showNormal();
    // Below its designed size the grid and the sample line would be cut off.
    EXPECT_EQ(Window()->minimumSize(), QSize(792, 547));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        Window()->resize(c.window);
        QCoreApplication::processEvents();
        EXPECT_EQ(Grid()->geometry(), c.grid);
        EXPECT_EQ(Find("Option3")->geometry(), option3);
        EXPECT_EQ(Find("Check2")->geometry(), check2);
    }
}

// Designed for a narrower font: once filled, every caption still shows whole
// and no two controls overlap.
TEST_F(ResultsScreenLayout, NoCaptionIsCutOffAndNothingOverlaps) {
    OpenScreen();
    QList<QWidget*> placed;
    for (QWidget* child : Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty() && child->isVisible()) {
            placed.append(child);
        }
    }
    for (const QLabel* label : Window()->findChildren<QLabel*>()) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                  label->contentsRect().width())
            << label->objectName().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->height())
            << label->objectName().toStdString();
    }
    for (const QCheckBox* box : Window()->findChildren<QCheckBox*>()) {
        EXPECT_LE(box->heightForWidth(box->width()), box->height())
            << box->objectName().toStdString();
    }
    for (const QRadioButton* option : Window()->findChildren<QRadioButton*>()) {
        EXPECT_LE(option->sizeHint().width(), option->width())
            << option->objectName().toStdString();
        EXPECT_TRUE(option->parentWidget()->rect().contains(option->geometry()));
    }
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            EXPECT_FALSE(placed[i]->geometry().intersects(placed[j]->geometry()))
                << placed[i]->objectName().toStdString() << " and "
                << placed[j]->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace telvaro::results::test
