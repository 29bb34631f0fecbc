// What the results screen offers beside its design: an option pressed and
// dragged off, the "Why?" view, the chart window and its link to the grid,
// and the list saved as CSV and as a PDF report.

#include <QAccessible>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScreenFixture.h"
#include "telvaro/chart/ChartStyle.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/fixtures/UniversityTable.h"
#include "telvaro/results/ChartWidget.h"
#include "telvaro/results/ResultsExtras.h"
#include "telvaro/toolkit/Controls.h"
#include "telvaro/toolkit/DataGrid.h"
#include "telvaro/toolkit/MessageBox.h"

namespace telvaro::results::test {
namespace {

using matching::Target;

// Reads in binary mode so that PDF bytes and the CSV's line ends arrive unchanged. A file that
// cannot be opened gives an empty string, so a missing result shows up as a failed comparison in
// the test and not as an exception.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ResultsExtrasTest : public ResultsScreenTest {
  protected:
    // Gives the tests a direct way to Shown(), SaveListTo() and PrintOn(), past the buttons and
    // the file dialog. The tests here open the screen before they call it.
    ResultsExtras& Extras() { return Screen().Extras(); }
    // GoogleTest builds a new fixture object for each test, so this member is made anew too and
    // two tests can both write "report.pdf".
    fixtures::TemporaryDirectory directory;
};

TEST_F(ResultsExtrasTest, AnOptionPressedAndDraggedOffIsSelectedWithTheFiguresItShows) {
    OpenScreen();
    QRadioButton* safety = Find<QRadioButton>("Option1");
    QTest::mousePress(safety, Qt::LeftButton, Qt::NoModifier, QPoint(6, safety->height() / 2));
    // The release goes to the window at its corner, so the option gets no release inside itself. A
    // plain Qt radio button is checked by such a release, so the check below holds only if the
    // press alone selects the option.
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // off it
    EXPECT_TRUE(safety->isChecked());
    // Exactly one run: the press starts it, and the release elsewhere neither repeats it nor takes
    // it back.
    EXPECT_EQ(TakeRuns(), (std::vector<QueryRun>{{Target::Safety, false, false}}));
    EXPECT_EQ(Text("Label4"), "705");
    // The label shows a bare number, so its accessible name has to carry the caption as well.
    EXPECT_EQ(Find("Label4")->accessibleName(), "Effective Analytical 705");
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(Find("Label10"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(QAccessible::Name), "No of Universities: 2");
}

TEST_F(ResultsExtrasTest, TheStatusLineNamesWhatTheGridShowsAfterEveryRun) {
    OpenScreen();
    // A lambda, so that each check reads the label anew after the click before it.
    auto shown = [this] { return Text("ShownLine"); };
    EXPECT_EQ(shown(), "Shown: Mid range");
    Click("Option3");
    EXPECT_EQ(shown(), "Shown: Long Shot");
    Click("Check1");  // no run: the grid still holds the long shots
    EXPECT_EQ(shown(), "Shown: Long Shot");
    Click("Check2");  // a run for mid range, "Long Shot" still selected
    EXPECT_TRUE(Find<QRadioButton>("Option3")->isChecked());
    // Check1 was set two clicks earlier without a run, so this run is the first to match
    // reputation and names both conditions.
    EXPECT_EQ(shown(), "Shown: Mid range \u00b7 reputation and research money matched");
    Click("Check2");  // clears it: the focus finds it checked, then the click
    EXPECT_EQ(shown(), "Shown: Mid range \u00b7 reputation matched");
    Click("Check1");  // clears it: the focus finds it checked
    // Both boxes are clear by now, yet the line still names reputation: it goes by the last run,
    // which the focus started while Check1 was still set, and not by the state of the boxes.
    EXPECT_EQ(shown(), "Shown: Mid range \u00b7 reputation matched");
    // Called directly for a combination the clicks above do not reach: research money without
    // reputation.
    EXPECT_EQ(ShownLine({Target::Safety, false, true}),
              "Shown: Safety Schools \u00b7 research money matched");
    // On the buttons' line, right of them, clear of the grid.
    const QRect line = Find("ShownLine")->geometry();
    // QRect::right() and bottom() are the last pixel inside the rectangle, so a strict comparison
    // means no overlap. The positions are relative to the parent widget, which the comparison
    // takes to be the same for all of them.
    EXPECT_GT(line.left(), Find("PrintButton")->geometry().right());
    EXPECT_LT(line.bottom(), Grid()->geometry().top());
}

TEST_F(ResultsExtrasTest, UnderHighContrastTheRedFiguresReadOnTheGrey) {
    // Switched on before the screen opens, so that its labels are built under it. The setting is
    // not a member of the fixture and outlives the test, hence the reset at the end; the checks
    // between are EXPECTs, which do not leave the test early.
    toolkit::SetHighContrast(true);
    OpenScreen();
    const QColor grey = Window()->palette().color(QPalette::Window);
    // QColor gives its channels as int from 0 to 255, which fits the 8-bit channels the contrast
    // function takes.
    auto rgb = [](const QColor& c) {
        return chart::Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                          static_cast<std::uint8_t>(c.blue())};
    };
    for (const char* figure : {"Label2", "Label4", "Label6", "Label8", "Label12", "Label15"}) {
        const QColor text = Find(figure)->palette().color(QPalette::WindowText);
        // 4.5 to 1 is the least contrast that WCAG level AA asks for text of normal size.
        EXPECT_GE(chart::ContrastRatio(rgb(text), rgb(grey)), 4.5) << figure;
    }
    // Pins the red itself, since black text would pass the ratio as well.
    EXPECT_EQ(Find("Label4")->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    toolkit::SetHighContrast(false);
}

TEST_F(ResultsExtrasTest, WhyCountsEachConditionAndTellsTheSteps) {
    OpenScreen();
    Click("WhyButton");
    ASSERT_TRUE(Find("WhyView"));
    EXPECT_TRUE(Find("WhyView")->isVisible());
    // The text is looked up inside the view by type and object name. The pointer is kept for the
    // end of the test, so the view must refill this widget on a new run and not build another.
    const auto* text = Find("WhyView")->findChild<QPlainTextEdit*>("WhyText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->accessibleName(), "Why these universities");
    const QString why = text->toPlainText();
    // Each condition is counted by itself, so a university that fails several is counted under
    // each. The counts 2, 1 and 1 add up to 4, while only 6 - 4 = 2 universities are left out.
    for (const char* line :
         {"Shown: Mid range; reputation not matched; research money not matched.",
          "Of the 6 universities in the database:",
          "  2 expect a Quantitative score above your limit of 769",
          "  1 expect an Analytical score above your limit of 709",
          "  1 accept fewer than 29 % of applicants", "  4 pass every condition and are listed.",
          "Personal score: ", "Overall evaluation"})
        EXPECT_TRUE(why.contains(QString::fromUtf8(line))) << line;

    Click("Option1");  // the open view follows the run
    EXPECT_TRUE(text->toPlainText().contains("  2 pass every condition and are listed."));
}

TEST_F(ResultsExtrasTest, TheChartDrawsEveryUniversityAndFollowsTheGrid) {
    OpenScreen();
    Click("ChartButton");
    ChartWidget* chart = Chart();
    ASSERT_NE(chart, nullptr);
    // The click further down needs the window on the screen, and the layout is read only once the
    // worker's picture has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->window()));
    QTRY_VERIFY(!chart->Drawing());  // the picture is made on a worker
    EXPECT_EQ(chart->Layout().Universities, 6u);
    // 4 is the number of rows in the mid-range grid; the other two points are drawn but not
    // listed.
    EXPECT_EQ(chart->Layout().Listed, 4u);
    EXPECT_TRUE(chart->accessibleDescription().startsWith("4 of 6 universities match"));

    // A click on a listed point selects its row in the grid.
    std::size_t dunmore = chart->Layout().Points.size();
    // Starts from size() as "not found", which the ASSERT below catches before the value is used
    // as an index. The point is recognised by its score: 765 is Dunmore University's.
    for (std::size_t i = 0; i < chart->Layout().Points.size(); ++i) {
        if (chart->Layout().Points[i].Quantitative == 765) dunmore = i;
    }
    ASSERT_LT(dunmore, chart->Layout().Points.size());
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier,
                      chart->PointPosition(dunmore).toPoint());
    // Read back from the grid's own selection model, so the test covers the way from the chart to
    // the grid; the check of MarkedPoint() covers the mark that goes with it.
    const QModelIndex current = Grid()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(Grid()->CellText(current.row(), 0), "Dunmore University");
    EXPECT_EQ(chart->MarkedPoint(), dunmore);

    // Selecting another row marks its point.
    Grid()->selectRow(0);
    ASSERT_TRUE(chart->MarkedPoint().has_value());
    // The optional is checked first because dereferencing an empty one is undefined. In the
    // unsorted grid row 0 is Fenwick, with 650.
    EXPECT_EQ(chart->Layout().Points[*chart->MarkedPoint()].Quantitative, 650);  // Fenwick

    // Shown() is called directly, so no click changes the grid: row 0 stays selected while the
    // chart goes from 4 listed points to 5.
    Extras().Shown({Target::LongShot, false, false});  // a long-shot run: the chart follows
    QTRY_VERIFY(!chart->Drawing());
    EXPECT_EQ(chart->Layout().Listed, 5u);
    ASSERT_TRUE(chart->MarkedPoint().has_value());  // the ring follows the row
    // Compared by score and not by point index, so the check holds even if the new layout numbers
    // its points differently.
    EXPECT_EQ(chart->Layout().Points[*chart->MarkedPoint()].Quantitative, 650);
}

// The chart draws the run it is handed (its query's points, every target's
// limits as the run gave them), not what the records would give now.
TEST_F(ResultsExtrasTest, TheChartDrawsTheShownRun) {
    OpenScreen();
    Click("ChartButton");
    ChartWidget* chart = Chart();
    ASSERT_NE(chart, nullptr);
    QTRY_VERIFY(!chart->Drawing());
    // Kept to show that the 0 at the end comes from the run handed over, not from a chart that
    // listed nothing from the start.
    const std::size_t listedBefore = chart->Layout().Listed;

    matching::MatchingQuery run =
        matching::BuildMatchingQuery(records.Profile, records.Result, Target::Safety, false, false);
    // The limit is set to 0 both in the query and in its entry for Safety, so that the test of the
    // points and the region drawn for the shown target agree.
    run.QuantitativeLimit = 0;  // nothing passes
    run.Targets[0].QuantitativeLimit = 0;
    // A value the records would not give, so finding it in the layout proves that the limits of
    // the targets not shown come from the run too.
    run.Targets[2].AnalyticalLimit = 123;
    Extras().Shown({Target::Safety, false, false}, run);
    QTRY_VERIFY(!chart->Drawing());
    // The layout holds the regions in the reverse order of the query's targets: Targets[2], the
    // long shot, is Regions[0], and Targets[0], safety, is Regions[2]. The size is asserted first
    // because all three are indexed below.
    ASSERT_EQ(chart->Layout().Regions.size(), 3u);
    EXPECT_EQ(chart->Layout().Regions[0].AnalyticalLimit, 123);  // long shot
    EXPECT_EQ(chart->Layout().Regions[1].QuantitativeLimit,
              run.Targets[1].QuantitativeLimit);                 // mid range
    EXPECT_EQ(chart->Layout().Regions[2].QuantitativeLimit, 0);  // safety, shown
    EXPECT_TRUE(chart->Layout().Regions[2].Selected);
    EXPECT_EQ(chart->Layout().Listed, 0u);
    EXPECT_GT(listedBefore, 0u);
}

// A click finds the point within six pixels of it, and not beyond.
TEST_F(ResultsExtrasTest, AClickFindsAPointWithinSixPixels) {
    OpenScreen();
    Click("ChartButton");
    ChartWidget* chart = Chart();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->window()));
    QTRY_VERIFY(!chart->Drawing());
    std::size_t dunmore = chart->Layout().Points.size();
    for (std::size_t i = 0; i < chart->Layout().Points.size(); ++i) {
        if (chart->Layout().Points[i].Quantitative == 765) dunmore = i;
    }
    ASSERT_LT(dunmore, chart->Layout().Points.size());
    // Leftward: the nearest other point (Quantitative 769) lies to the right.
    const QPoint at = chart->PointPosition(dunmore).toPoint();
    // 5 and 7 leave room for toPoint(), which moves the point by up to half a pixel on each axis:
    // a click 5 pixels off is at most about 5.5 away, one 7 pixels off at least 6.5.
    for (const auto& [offset, found] : {std::pair{5, true}, std::pair{7, false}}) {
        // Resets the mark before each click. Without it the second round would still find Dunmore
        // marked from the first, and a miss would look like a hit.
        Grid()->selectRow(0);  // Fenwick's point is marked
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at - QPoint(offset, 0));
        EXPECT_EQ(chart->MarkedPoint() == dunmore, found) << offset << " px";
    }
}

// The chart window opened from the results screen, its picture drawn.
class ChartWindowTest : public ResultsExtrasTest {
  protected:
    // ASSERT macros return without a value and cannot be used in a function that returns one. So a
    // missing chart is recorded with EXPECT and handed back as null, which the callers must assert
    // on.
    ChartWidget* OpenChart() {
        OpenScreen();
        Click("ChartButton");
        ChartWidget* chart = Chart();
        EXPECT_NE(chart, nullptr);
        if (!chart) return nullptr;
        // Waits for the window to be active, not just exposed, because hasFocus() is true only in
        // the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(chart->window()));
        // qWaitFor and not QTRY_VERIFY, which leaves the function with a bare return. It runs the
        // event loop for up to 5 seconds, so the worker's result can be delivered.
        EXPECT_TRUE(QTest::qWaitFor([chart] { return !chart->Drawing(); }, 5000));
        return chart;
    }
    // Goes from the cursor to its point, from there to the row of the figures, and so to the name.
    // No cursor and a university without a name both give "", so a caller that must tell them
    // apart has to ask CursorPoint().
    std::string CursorUniversity(ChartWidget* chart) {
        const auto point = chart->CursorPoint();
        if (!point) return "";
        return (*chart->Figures())[chart->Layout().Points[*point].Row].University;
    }
};

TEST_F(ChartWindowTest, OpensAboveTheResultsWindowWithTheChartFocusedAndNamed) {
    ChartWidget* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QWidget* frame = chart->window();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frame);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "Where the universities lie");
    // A widget has a QWindow only once its native window exists, so the handle is asserted before
    // it is used.
    ASSERT_NE(frame->windowHandle(), nullptr);
    // The transient parent is what tells the window system to keep the chart above the results
    // window.
    EXPECT_EQ(frame->windowHandle()->transientParent(), Window()->windowHandle());
    EXPECT_TRUE(chart->hasFocus());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Chart);
    EXPECT_EQ(access->text(QAccessible::Name),
              "Universities by Quantitative score and acceptance rate");
    // The description carries both the result in words and the hint to the arrow keys, so a screen
    // reader user learns how to move about the picture.
    EXPECT_TRUE(access->text(QAccessible::Description).startsWith("4 of 6 universities match"));
    EXPECT_TRUE(access->text(QAccessible::Description).contains("arrow keys"));
}

TEST_F(ChartWindowTest, TheKeyboardMovesACursorThatReadsItsPointAndEnterSelectsTheRow) {
    ChartWidget* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(access->textInterface(), nullptr);
    EXPECT_EQ(access->textInterface()->characterCount(), 0);  // no cursor yet

    QTest::keyClick(chart, Qt::Key_Home);  // the first key: the first listed point
    ASSERT_TRUE(chart->CursorPoint().has_value());
    EXPECT_EQ(chart->Layout().Points[*chart->CursorPoint()].State, chart::PointState::Listed);
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(CursorUniversity(chart), "");  // the nameless one, at Quantitative 500
    // Home and End go by Quantitative score: 500 is the lowest of the six and 810 the highest.
    QTest::keyClick(chart, Qt::Key_End);
    EXPECT_EQ(CursorUniversity(chart), "Exley College");  // 810, outside every limit
    const QString reading = access->text(QAccessible::Value);
    EXPECT_TRUE(reading.startsWith("Exley College: Quantitative 810")) << reading.toStdString();
    // The reading states the distance to the limit: 810 - 769 = 41.
    EXPECT_TRUE(
        reading.contains("outside the limits: Quantitative 810 is 41 above the limit of 769"))
        << reading.toStdString();
    // The same sentence is offered as the value and through the text interface, so the two must
    // not drift apart.
    EXPECT_EQ(access->textInterface()->text(0, access->textInterface()->characterCount()), reading);
    // Kept to compare with after Return: on a point without a row the grid's current cell must
    // stay as it was.
    const QModelIndex before = Grid()->selectionModel()->currentIndex();
    QTest::keyClick(chart, Qt::Key_Return);  // not listed: no row to select
    EXPECT_EQ(Grid()->selectionModel()->currentIndex(), before);

    QTest::keyClick(chart, Qt::Key_Left);
    // Steps left from the highest score until a listed point comes up. The loop ends because the
    // listed points all lie below 810; the lowest of them, at 500, is the leftmost point.
    while (chart->Layout().Points[*chart->CursorPoint()].State != chart::PointState::Listed)
        QTest::keyClick(chart, Qt::Key_Left);
    const std::string listed = CursorUniversity(chart);
    QTest::keyClick(chart, Qt::Key_Return);
    const QModelIndex current = Grid()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(Grid()->CellText(current.row(), 0).toStdString(), listed);
    // Selecting the row comes back to the chart as a mark, which must land on the point under the
    // cursor.
    EXPECT_EQ(chart->MarkedPoint(), chart->CursorPoint());
    EXPECT_TRUE(chart->hasFocus());  // the chart keeps the keyboard

    Extras().Shown({Target::LongShot, false, false});  // a new run: the cursor keeps its place
    QTRY_VERIFY(!chart->Drawing());
    // Compared by name, as the new layout need not give the point the same index.
    EXPECT_EQ(CursorUniversity(chart), listed);
}

TEST_F(ChartWindowTest, EscapeAndCtrlWCloseItAndTheResultsWindowHasTheKeyboardAgain) {
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        // Each round opens the screen and the chart again, so the second key is tried on an open
        // window too.
        ChartWidget* chart = OpenChart();
        ASSERT_NE(chart, nullptr);
        QTest::keyClick(chart, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(chart->window()->isVisible());
        // Activation comes from the window system as a later event, so it is polled for, while the
        // hiding above is checked at once.
        QTRY_VERIFY(Window()->isActiveWindow());
    }
}

TEST_F(ChartWindowTest, CtrlTabShowsTheTableOfEveryPointSortableWithItsReason) {
    ChartWidget* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    QTest::keyClick(chart, Qt::Key_Tab, Qt::ControlModifier);
    QTableView* table = chart->window()->findChild<QTableView*>("ChartTable");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->hasFocus());
    const QAbstractItemModel* rows = table->model();
    // The table has a row for each point drawn, 6, and not just for the 4 the grid lists.
    ASSERT_EQ(rows->rowCount(), 6);  // every university drawn
    QStringList headers;
    for (int c = 0; c < rows->columnCount(); ++c)
        headers << rows->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"University", "Quantitative", "Analytical", "Acceptance",
                                    "Reputation", "Research money", "State", "Why not listed"}));
    // Sorting through the view rearranges the model that the checks read, so row 0 is the highest
    // score from here on.
    table->sortByColumn(1, Qt::DescendingOrder);  // Quantitative, as numbers
    EXPECT_EQ(rows->index(0, 0).data().toString(), "Exley College");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "810");
    EXPECT_EQ(rows->index(0, 6).data().toString(), "outside the limits");
    EXPECT_EQ(rows->index(0, 7).data().toString(), "Quantitative 810 is 41 above the limit of 769");

    // Enter on a listed row selects it in the grid.
    int dunmore = -1;
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->index(r, 0).data().toString() == "Dunmore University") dunmore = r;
    ASSERT_GE(dunmore, 0);
    table->setCurrentIndex(rows->index(dunmore, 0));
    QTest::keyClick(table, Qt::Key_Return);
    const QModelIndex current = Grid()->selectionModel()->currentIndex();
    ASSERT_TRUE(current.isValid());
    // Checked by name, because the row's number in this sorted table of six says nothing about its
    // number in the grid of four.
    EXPECT_EQ(Grid()->CellText(current.row(), 0), "Dunmore University");

    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);  // and back
    EXPECT_TRUE(chart->hasFocus());
}

TEST_F(ResultsExtrasTest, ANewerRunsChartPictureSupersedesAnOlderOnes) {
    OpenScreen();
    Click("ChartButton");
    ChartWidget* chart = Chart();
    ASSERT_NE(chart, nullptr);
    QTRY_VERIFY(!chart->Drawing());
    std::vector<std::size_t> shown;
    // Notes the listed count each time a picture is put on show, so a picture that appears for
    // just a moment is caught too.
    chart->OnPictureShown([&] { shown.push_back(chart->Layout().Listed); });
    // The two runs follow each other without the event loop in between, so the first picture
    // cannot be delivered before the second is asked for.
    Extras().Shown({Target::Safety, false, false});
    Extras().Shown({Target::LongShot, false, false});
    EXPECT_TRUE(chart->Drawing());
    EXPECT_EQ(chart->Layout().Listed, 4u);  // until then the last finished picture shows
    QTRY_VERIFY(!chart->Drawing());
    // One entry, 5, is the long-shot run. A second entry would mean that the older picture was
    // shown as well.
    EXPECT_EQ(shown, std::vector<std::size_t>{5u});  // the safety run's picture never shows
    EXPECT_EQ(chart->Layout().Listed, 5u);
}

TEST_F(ResultsExtrasTest, SavedCsvHoldsTheFiguresAndTheRowsInTheGridsOrder) {
    OpenScreen();
    // Sorts the grid by its Quantitative column, so the file must follow the grid: 769, 765, 650,
    // 500.
    Grid()->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);  // Quantitative
    Grid()->sortByColumn(2, Qt::DescendingOrder);
    const std::filesystem::path path = directory.Path() / "list.csv";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string())));
    // The nine values under the headings from OverallScore to QuantitativeLimit. They belong to
    // the run and not to a university, so they are repeated at the start of each row.
    const std::string figures = "62.307692307692314,0.29,3,0,0,0,0,709,769,";
    // The whole file is compared, which fixes the headings, the order, the line ends and the
    // unrounded numbers such as 4.300000000000001. The last row has an empty University field: the
    // comma that ends the figures is followed at once by another.
    EXPECT_EQ(ReadFile(path),
              "OverallScore,AcceptanceLevel,ReputationLevel,PersonalScore,AcademicScore,"
              "AchievementScore,GradeScore,AnalyticalLimit,QuantitativeLimit,University,"
              "Category,Reputation,Quantitative,Analytical,Acceptance,Shown\n" +
                  figures +
                  "Brackley College,mid,4.300000000000001,769,709,0.29,Shown: Mid range\n" +
                  figures + "Dunmore University,mid,5,765,705,0.435,Shown: Mid range\n" + figures +
                  "Fenwick University,mid,4.5,650,640,0.625,Shown: Mid range\n" + figures +
                  ",mid,2.5,500,500,0.375,Shown: Mid range\n");
    // A successful save shows no box.
    EXPECT_TRUE(toolkit::MessageBox::TakeShownPrompts().isEmpty());
}

TEST_F(ResultsExtrasTest, ANameEndingInPdfGetsTheOnePageReport) {
    OpenScreen();
    const std::filesystem::path path = directory.Path() / "report.PDF";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string())));
    const std::string pdf = ReadFile(path);
    // rfind with position 0 looks only at the start of the text, so this tests that the file
    // begins with the PDF signature.
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);  // one page
}

TEST(ListForm, TheNamesEndingDecidesAndOtherwiseTheChosenType) {
    struct Case {
        const char* name;
        ListForm chosen;
        ListForm form;
    };
    // The cases with a known ending pair it with the other type, so the ending must win:
    // "list.csv" with Pdf chosen gives Csv. "report" and "list.txt" have no ending that decides,
    // so the chosen type stands.
    const Case cases[] = {
        {"report.pdf", ListForm::Csv, ListForm::Pdf}, {"report.PDF", ListForm::Csv, ListForm::Pdf},
        {"list.csv", ListForm::Pdf, ListForm::Csv},   {"report", ListForm::Pdf, ListForm::Pdf},
        {"list", ListForm::Csv, ListForm::Csv},       {"list.txt", ListForm::Pdf, ListForm::Pdf},
    };
    for (const Case& c : cases) EXPECT_EQ(FormOfName(c.name, c.chosen), c.form) << c.name;
}

TEST_F(ResultsExtrasTest, ThePdfTypeChosenForANameWithoutEndingWritesTheReport) {
    OpenScreen();
    const std::filesystem::path path = directory.Path() / "report";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string()), ListForm::Pdf));
    // Read under the very name that was given, so the save must not add an ending of its own.
    EXPECT_EQ(ReadFile(path).rfind("%PDF-", 0), 0u);
}

// Every word of the report as pdftotext places it: its right edge and the
// page's width, in points.
struct PlacedWords {
    // Stays 0 if no page line was found, which the caller can test to tell a failed pdftotext from
    // a good run.
    double PageWidth = 0;
    std::vector<std::pair<std::string, double>> Words;
};
PlacedWords WordsOf(const std::filesystem::path& pdf) {
    // With -bbox pdftotext writes one element per word with its box, and "-" sends that to
    // standard output, where run.Out picks it up.
    const fixtures::ProgramRun run =
        fixtures::RunProgram("/usr/bin/pdftotext", {"-bbox", pdf.string(), "-"});
    PlacedWords placed;
    std::istringstream html(run.Out);
    for (std::string line; std::getline(html, line);) {
        // 13 is the length of the text searched for, so the number starts right after the quote,
        // and stod stops at the closing one. With several pages the last width would stand; the
        // report has one page.
        if (const auto at = line.find("<page width=\""); at != std::string::npos)
            placed.PageWidth = std::stod(line.substr(at + 13));
        const auto xMax = line.find("xMax=\"");
        const auto close = line.find("\">");
        // A line such as <word xMin="42.5" yMin="50" xMax="70.1" yMax="60">Shown:</word> gives
        // "Shown:" and 70.1. The word runs from behind the first "> to </word>, and the 6 skips
        // xMax=". Escaped characters are kept as they are written.
        if (line.find("<word") != std::string::npos && xMax != std::string::npos &&
            close != std::string::npos)
            placed.Words.emplace_back(line.substr(close + 2, line.find("</word>") - close - 2),
                                      std::stod(line.substr(xMax + 6)));
    }
    return placed;
}

TEST_F(ResultsExtrasTest, EveryLineOfTheReportWrapsWithinThePage) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext";
    OpenScreen();
    Click("Check1");
    Click("Check2");  // a run with both conditions: the longest counts line
    const std::filesystem::path path = directory.Path() / "report.pdf";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string())));
    const PlacedWords placed = WordsOf(path);
    // Also proves that pdftotext ran and its output was understood, since the width would
    // otherwise be 0. An A4 page is about 595 points wide.
    ASSERT_GT(placed.PageWidth, 500);
    // Millimetres to points: 15 / 25.4 * 72 is about 42.5, so on A4 the text must end at about
    // 552.8.
    const double right = placed.PageWidth - 15 / 25.4 * 72;  // inside the 15 mm margin
    std::string text;
    for (const auto& [word, xMax] : placed.Words) {
        // Half a point is allowed for rounding in the positions.
        EXPECT_LE(xMax, right + 0.5) << word;
        // Joined with single spaces, so a phrase that wraps onto the next line is still found as a
        // whole.
        text += word + ' ';
    }
    for (const char* whole : {"Shown: Mid range \u00b7 reputation and research money matched",
                              "below the research money", "listed."})
        EXPECT_NE(text.find(whole), std::string::npos) << whole << " in " << text;
}

// The report shows the limits as the screen does: never above 800, while
// the query keeps the uncapped one.
TEST_F(ResultsExtrasTest, TheReportShowsNoLimitAbove800) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext";
    // Set before the screen opens, because its first run already reads the records.
    records.Profile.QuantitativeScore = 800;  // its mid-range limit is 809
    OpenScreen();
    EXPECT_EQ(Text("Label8"), "800");
    const std::filesystem::path path = directory.Path() / "capped.pdf";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string())));
    std::string text;
    for (const auto& [word, xMax] : WordsOf(path).Words) text += word + ' ';
    // The space after the number makes sure that it ends there. The Analytical limit, 709, is
    // below the cap and must be printed unchanged.
    EXPECT_NE(text.find("Effective Quantitative 800 "), std::string::npos) << text;
    EXPECT_NE(text.find("Effective Analytical 709 "), std::string::npos) << text;
}

TEST_F(ResultsExtrasTest, AUniversitysLongNameWrapsInItsColumnOfTheReport) {
    if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "no pdftotext";
    const std::string name =
        "The Royal and Ancient Polytechnic Institute of Applied Sciences, Engineering and "
        "Agriculture of the Northern Provinces";
    // The new row has scores of 650 and 640 and an acceptance of 0.625, the same as Fenwick
    // University, so it passes the mid-range limits and gets into the report. The name goes
    // straight into the SQL text, so it must not contain a single quote.
    const UniversityFile longName(fixtures::HandMadeUniversityTable() +
                                  "INSERT INTO universitydatabase VALUES ('" + name +
                                  "', 4, 5, 650, 640, 0.625, 150);");
    // Comes before OpenScreen() so that the first fill already reads this file.
    ConnectTo(longName.Path());
    OpenScreen();
    const std::filesystem::path path = directory.Path() / "report.pdf";
    ASSERT_TRUE(Extras().SaveListTo(QString::fromStdString(path.string())));
    const PlacedWords placed = WordsOf(path);
    // On A4 the margin is about 42.5 points and leaves about 510 between the margins; 44 % of that
    // puts the column's right edge at about 267.
    const double margin = 15 / 25.4 * 72;
    // The name's column is the first 44 % of the page's width.
    const double column = margin + 0.44 * (placed.PageWidth - 2 * margin);
    std::string text;
    bool inName = false;
    for (const auto& [word, xMax] : placed.Words) {
        // Starts at "Royal" because "The" could also stand elsewhere in the report. The flag is
        // cleared after the check, so "Provinces" is still measured.
        if (word == "Royal") inName = true;
        if (inName) {
            EXPECT_LE(xMax, column) << word;
        }
        if (word == "Provinces") inName = false;
        text += word + ' ';
    }
    // Finding the name in one piece also shows that no word is lost or cut where it wraps.
    EXPECT_NE(text.find(name), std::string::npos) << text;
}

TEST_F(ResultsExtrasTest, PrintingPaintsTheSameOnePageReport) {
    OpenScreen();
    const std::filesystem::path path = directory.Path() / "printed.pdf";
    QPrinter printer(QPrinter::HighResolution);
    // Sends the print job to a file, so the test needs no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path.string()));
    Extras().PrintOn(printer);
    // The file is read while the printer object still exists, so PrintOn() must have finished its
    // painting when it returns, or the PDF would be incomplete.
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST_F(ResultsExtrasTest, AFileThatCannotBeWrittenIsAnErrorNamingThePathAndKeepsWhatWasThere) {
    OpenScreen();
    const std::filesystem::path blocker = directory.Path() / "not-a-folder";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the save is tried.
    std::ofstream(blocker) << "kept";
    // A path below an ordinary file cannot be created by anyone, so the save fails even for a user
    // whom file permissions would not stop.
    const std::filesystem::path path = blocker / "list.csv";
    EXPECT_FALSE(Extras().SaveListTo(QString::fromStdString(path.string())));
    const QStringList prompts = toolkit::MessageBox::TakeShownPrompts();
    ASSERT_EQ(prompts.size(), 1);
    // Only the part up to the colon is fixed, since the cause that follows is worded by the
    // system.
    EXPECT_TRUE(prompts[0].startsWith(
        QString::fromStdString("The list could not be saved to " + path.string() + ": ")))
        << prompts[0].toStdString();
    EXPECT_EQ(ReadFile(blocker), "kept");
}

}  // namespace
}  // namespace telvaro::results::test
