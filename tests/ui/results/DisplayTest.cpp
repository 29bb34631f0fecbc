// The display step: the value labels, the grid's rows and their display, and
// sorting by a column header.

#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "ScreenFixture.h"
#include "telvaro/fixtures/UniversityTable.h"
#include "telvaro/results/GridRows.h"
#include "telvaro/results/ResultsScreen.h"
#include "telvaro/toolkit/DataGrid.h"

using telvaro::model::Int16;

namespace telvaro::results::test {
namespace {

using ResultsScreenDisplay = ResultsScreenTest;

// Column positions in the grid, used both to read cells and to pick the header section to click.
// Column 1, the mean of the two ratings, is read by its bare number further down.
constexpr int kUniversity = 0;
constexpr int kQuantitative = 2;
constexpr int kAcceptance = 4;

// Nothing is clicked, so these are the values of the option selected at opening, the same as the
// Option2 case in the next test. The third row has an empty name and still counts towards the 4 in
// Label10.
TEST_F(ResultsScreenDisplay, TheFirstFillShowsTheWorkedApplicant) {
    OpenScreen();
    EXPECT_EQ(Text("Label2"), "700");
    EXPECT_EQ(Text("Label4"), "709");
    EXPECT_EQ(Text("Label6"), "760");
    EXPECT_EQ(Text("Label8"), "769");
    EXPECT_EQ(Text("Label10"), "4");
    EXPECT_EQ(Text("Label12"), "62.3076923076923");
    EXPECT_EQ(Text("Label15"), "29 % ");
    EXPECT_EQ(GridColumn(kUniversity),
              QStringList({"Fenwick University", "Brackley College", "", "Dunmore University"}));
}

// Each kind of target changes the limits, the rows and their number, and
// nothing else.
TEST_F(ResultsScreenDisplay, EachKindOfTargetShowsItsLimitsAndRows) {
    struct Case {
        const char* option;
        const char* label4;
        const char* label8;
        QStringList universities;
    };
    // Option2 comes last although it is selected at opening, so its case also shows that the
    // limits and rows come back after two other kinds. The limits include their own value:
    // Brackley's 769 is listed under 769 and drops out under 765, while Dunmore's 765 stays.
    const Case cases[] = {
        {"Option1", "705", "765", {"Fenwick University", "Dunmore University"}},
        {"Option3",
         "711",
         "772",
         {"Fenwick University", "Brackley College", "Corrin Institute", "", "Dunmore University"}},
        {"Option2",
         "709",
         "769",
         {"Fenwick University", "Brackley College", "", "Dunmore University"}},
    };
    OpenScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Each click lands on an option without the focus. Gaining the focus is what runs the
        // query, so repeating an option in consecutive cases would show nothing new.
        Click(c.option);
        EXPECT_EQ(Text("Label4"), c.label4);
        EXPECT_EQ(Text("Label8"), c.label8);
        EXPECT_EQ(GridColumn(kUniversity), c.universities);
        EXPECT_EQ(Text("Label10"), QString::number(c.universities.size()));
        EXPECT_EQ(Text("Label2"), "700");
        EXPECT_EQ(Text("Label6"), "760");
        EXPECT_EQ(Text("Label12"), "62.3076923076923");
        EXPECT_EQ(Text("Label15"), "29 % ");
    }
}

// Only the two limit labels are capped at 800; the query keeps the full
// limit (816 lets Exley's 810 in).
TEST_F(ResultsScreenDisplay, LimitsAbove800ShowAs800) {
    struct Case {
        Int16 analytical, analyticalAdjustment, quantitative, quantitativeAdjustment;
        const char *label2, *label4, *label6, *label8;
        bool exleyListed;
    };
    // A limit is the score plus its adjustment: 800 + 16 = 816 shows as 800 yet admits 810, and
    // 792 + 9 = 801 shows as 800. In the last case 791 + 9 is exactly 800, so the label reads the
    // same as in the first but Exley stays out.
    const Case cases[] = {
        {700, 9, 800, 16, "700", "709", "800", "800", true},
        {792, 9, 760, 9, "792", "800", "760", "769", false},
        {700, 9, 791, 9, "700", "709", "791", "800", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label8);
        // The records have to be set before OpenScreen, whose first fill computes the labels and
        // rows from them.
        records.Profile.AnalyticalScore = c.analytical;
        records.Result.AnalyticalAdjustment = c.analyticalAdjustment;
        records.Profile.QuantitativeScore = c.quantitative;
        records.Result.QuantitativeAdjustment = c.quantitativeAdjustment;
        OpenScreen();
        EXPECT_EQ(Text("Label2"), c.label2);
        EXPECT_EQ(Text("Label4"), c.label4);
        EXPECT_EQ(Text("Label6"), c.label6);
        EXPECT_EQ(Text("Label8"), c.label8);
        EXPECT_EQ(GridColumn(kUniversity).contains("Exley College"), c.exleyListed);
    }
}

// A database that calls itself a fictional sample gets a line under the grid
// saying so; any other says nothing.
TEST_F(ResultsScreenDisplay, AFictionalSampleSaysSoUnderTheGrid) {
    // The script stops inside an open SQL string; each case that uses it supplies the text and the
    // closing quote, bracket and semicolon.
    const std::string metadata =
        "CREATE TABLE metadata (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "INSERT INTO metadata VALUES ('description', '";
    struct Case {
        const char* name;
        std::string script;
        bool note;
    };
    // The phrase counts only at the start of the description, after leading blanks and in either
    // case; further in, as in "not a fictional sample", it does not. A missing table and a table
    // without rows both leave the note hidden.
    const Case cases[] = {
        {"fictional", metadata + "FICTIONAL SAMPLE: all invented.\nWritten by hand.');", true},
        {"lower case", metadata + "  fictional sample of ours');", true},
        {"other description", metadata + "Our own figures, not a fictional sample');", false},
        {"no metadata table", "", false},
        {"empty metadata", "CREATE TABLE metadata (name TEXT, value TEXT);", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file_ = std::make_unique<UniversityFile>(fixtures::HandMadeUniversityTable() +
                                                 kSixUniversities + c.script);
        ConnectTo(file_->Path());
        OpenScreen();
        const auto* note = Find<QLabel>("SampleNote");
        EXPECT_EQ(note->isVisible(), c.note);
        // The text and position are checked in every case, hidden or not: only the visibility
        // depends on the database.
        EXPECT_EQ(note->text(),
                  "The universities and figures are a fictional sample; see the README to use "
                  "your own.");
        const QRect grid = Grid()->geometry();
        EXPECT_GT(note->y(), grid.bottom());
        EXPECT_LT(note->geometry().bottom(), Window()->height());
        Screen().Unload();
        // Objects given to deleteLater wait for the event loop, which this loop does not return
        // to. Sending those events here destroys them before the next case opens a screen and
        // looks widgets up by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ResultsScreenDisplay, AnEmptyResultShowsNoRowsAndZero) {
    OpenScreen();
    // Four rows first, so that the zero below can only come from the change made after opening.
    ASSERT_EQ(Grid()->RowCount(), 4);
    // Changed while the screen is open: the next click has to read the records afresh, and Label15
    // then shows 95. Option3 gave the longest list above, so the acceptance level alone empties
    // it.
    records.Result.AcceptanceLevel = 0.95;  // above every university's rate
    Click("Option3");
    EXPECT_EQ(Grid()->RowCount(), 0);
    EXPECT_EQ(Text("Label10"), "0");
    EXPECT_EQ(Text("Label15"), "95 % ");
    EXPECT_EQ(Text("Label8"), "772");
}

TEST_F(ResultsScreenDisplay, TheGridShowsAcceptanceAsAWholePercentage) {
    OpenScreen();
    // 0.625 and 0.375 are exact halves: the even neighbour wins; 0.435 times
    // 100 is exactly 43.5 in double arithmetic.
    EXPECT_EQ(GridColumn(kAcceptance), QStringList({"62%", "29%", "38%", "44%"}));
    EXPECT_EQ(GridColumn(kQuantitative), QStringList({"650", "769", "500", "765"}));
    // The mean of the two ratings, with fractions; 15 significant digits at
    // most, so (4.2 + 4.4) / 2 shows 4.3.
    EXPECT_EQ(GridColumn(1), QStringList({"4.5", "4.3", "2.5", "5"}));
}

TEST(ResultsScreenPercent, FollowsTheZeroPercentRule) {
    struct Case {
        QVariant value;
        const char* shown;
    };
    // Halves go to the even neighbour: 12.5 gives 12 and 37.5 gives 38. A zero shows as 0% but a
    // null as nothing. Text that reads as a number is converted, other text passes unchanged, and
    // 1e300 appears as a plain number without the sign.
    const Case cases[] = {
        {0.35, "35%"},
        {0.125, "12%"},
        {0.375, "38%"},
        {1.0, "100%"},
        {-0.03, "-3%"},
        {0.004, "0%"},
        {QVariant(qlonglong(0)), "0%"},
        {QVariant(), ""},
        {QString("0.5"), "50%"},
        {QString("closed"), "closed"},
        {1e300, "1e+300"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentText(c.value), QString::fromLatin1(c.shown))
            << c.value.toString().toStdString();
    }
}

TEST_F(ResultsScreenDisplay, AHeaderClickSortsAndANewResultComesInTheQueryOrder) {
    OpenScreen();
    toolkit::DataGrid* grid = Grid();
    QHeaderView* header = grid->horizontalHeader();
    // A real click on the header's viewport, the widget that receives the mouse in a Qt item view.
    // The middle of the section is used because a press near its edge would start a resize instead
    // of a sort.
    const auto clickHeader = [&](int column) {
        const QPoint middle(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    };
    // Qt reports -1 when no section carries the sort indicator, so the rows start in the query's
    // order.
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    // The first click on a column sorts ascending and the second descending; moving to another
    // column starts ascending again.
    clickHeader(kQuantitative);
    EXPECT_EQ(GridColumn(kQuantitative), QStringList({"500", "650", "765", "769"}));
    clickHeader(kQuantitative);
    EXPECT_EQ(GridColumn(kQuantitative), QStringList({"769", "765", "650", "500"}));
    clickHeader(kAcceptance);  // by the value, not by the text shown
    EXPECT_EQ(GridColumn(kAcceptance), QStringList({"29%", "38%", "44%", "62%"}));

    // Going to Option1 and back yields a new result for the original target, so the rows can be
    // compared with those of the first fill. The sort must not survive it.
    Click("Option1");
    Click("Option2");
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_EQ(GridColumn(kUniversity),
              QStringList({"Fenwick University", "Brackley College", "", "Dunmore University"}));
    // Two runs for the two option clicks; the three header clicks add none, and neither does the
    // fill at opening.
    EXPECT_EQ(TakeRuns().size(), 2u);  // sorting runs no query
}

}  // namespace
}  // namespace telvaro::results::test
