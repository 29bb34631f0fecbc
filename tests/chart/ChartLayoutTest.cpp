// The chart's layout for the worked applicant: the three targets' regions,
// each university's state, the axes, the mapping onto a device and hit
// testing; and, on the bundled database, the filled points are exactly the
// rows the matching query lists.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "telvaro/chart/ChartLayout.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/WorkedApplicant.h"

using telvaro::model::Records;

namespace telvaro::chart {
namespace {

using matching::BuildMatchingQuery;
using matching::FindMatchingUniversities;
using matching::LoadUniversityFigures;
using matching::MatchingQuery;
using matching::Target;
using matching::UniversityFigures;

// The defaults, reputation 4 and research money 200, pass the worked applicant's level of 3 and
// threshold of 140, so a row built without them can only fail on the figures it names.
UniversityFigures Figures(std::string name, std::optional<double> quantitative,
                          std::optional<double> analytical, std::optional<double> acceptance,
                          std::optional<double> reputation = 4,
                          std::optional<double> expenditure = 200) {
    return {std::move(name), quantitative, analytical, acceptance, reputation, expenditure};
}

// Against the mid-range limits 769, 709, 0.29 (safety 765, 705, 0.435; long
// shot 772, 711, 0.258928571428571); reputation level 3, threshold 140.
const std::vector<UniversityFigures> kFigures{
    Figures("On every limit", 769, 709, 0.29, 3.5, 140),
    Figures("Analytical 710", 700, 710, 0.5),
    Figures("Reputation 2.5", 700, 650, 0.5, 2.5),
    Figures("Expenditure 139", 700, 650, 0.5, 4, 139),
    Figures("Quantitative 770", 770, 650, 0.5),
    Figures("Acceptance 0.289", 700, 650, 0.289),
    Figures("Long shot only", 771, 650, 0.27),
    Figures("No analytical", 700, std::nullopt, 0.5),
    Figures("No quantitative", std::nullopt, 650, 0.5),
    Figures("Safety acceptance 0.435", 600, 600, 0.435),
};

// Point.Row indexes the vector the layout was made from, so this works only for layouts of
// kFigures. The keys are names: a repeated name would overwrite the earlier state, and a
// university that is not drawn has no entry.
std::map<std::string, PointState> States(const Layout& layout) {
    std::map<std::string, PointState> states;
    for (const Point& point : layout.Points) states[kFigures[point.Row].University] = point.State;
    return states;
}

// The chart of a run on the records, as the results screen hands it over.
Layout LayOutRun(const Records& records, Target target, bool reputation, bool expenditure,
                 const std::vector<UniversityFigures>& figures) {
    // The query carries the limits and both condition switches, and the figures are judged against
    // it. Each point's Row refers to the vector passed here, so names must be looked up in that
    // same vector.
    return LayOut(
        BuildMatchingQuery(records.Profile, records.Result, target, reputation, expenditure),
        figures);
}

// GoogleTest makes a new fixture object for each test, so a test may change records before calling
// Of without affecting the others.
class ChartLayout : public ::testing::Test {
  protected:
    Layout Of(Target target, bool reputation, bool expenditure) {
        return LayOutRun(records, target, reputation, expenditure, kFigures);
    }
    Records records = fixtures::WorkedApplicant();
};

// A higher score limit and a lower acceptance limit let more in, so Long Shot comes first and
// Safety Schools last, even though Safety is the selected one here. Other tests rely on this order
// when they take Regions[1] as the mid range.
TEST_F(ChartLayout, RegionsAreTheThreeTargetsLimitsWidestFirst) {
    const Layout layout = Of(Target::Safety, false, false);
    ASSERT_EQ(layout.Regions.size(), 3u);
    const Region& longShot = layout.Regions[0];
    const Region& midRange = layout.Regions[1];
    const Region& safety = layout.Regions[2];
    EXPECT_EQ(longShot.Label, "Long Shot");
    EXPECT_EQ(longShot.QuantitativeLimit, 772);
    EXPECT_EQ(longShot.AnalyticalLimit, 711);
    EXPECT_EQ(longShot.AcceptanceLimit, 0.258928571428571);
    EXPECT_EQ(midRange.Label, "Mid range");
    EXPECT_EQ(midRange.QuantitativeLimit, 769);
    EXPECT_EQ(midRange.AcceptanceLimit, 0.29);
    EXPECT_EQ(safety.Label, "Safety Schools");
    EXPECT_EQ(safety.QuantitativeLimit, 765);
    EXPECT_EQ(safety.AcceptanceLimit, 0.435);  // as the query text has it
    EXPECT_TRUE(safety.Selected);
    EXPECT_FALSE(midRange.Selected || longShot.Selected);
}

// Outside goes with the two figures that have an axis: 770 is over 769, and 0.289 is under 0.29. A
// point inside the region can still be turned away by Analytical, 710 over 709, or by a condition.
// Limits are inclusive, as the first row equals the three limits and the threshold of 140 and is
// Listed. A missing Analytical score counts as over the limit.
TEST_F(ChartLayout, EachUniversityHasItsStateUnderTheShownQuery) {
    const Layout layout = Of(Target::MidRange, true, true);
    using enum PointState;
    EXPECT_EQ(States(layout), (std::map<std::string, PointState>{
                                  {"On every limit", Listed},
                                  {"Analytical 710", TurnedAwayByAnalytical},
                                  {"Reputation 2.5", TurnedAwayByCondition},
                                  {"Expenditure 139", TurnedAwayByCondition},
                                  {"Quantitative 770", Outside},
                                  {"Acceptance 0.289", Outside},
                                  {"Long shot only", Outside},
                                  {"No analytical", TurnedAwayByAnalytical},
                                  {"Safety acceptance 0.435", Listed},
                              }));
    // Ten rows give nine points: "No quantitative" has no place on the X axis, so it is missing
    // from the map above and counted in NotDrawn, but still counts in Universities.
    EXPECT_EQ(layout.Universities, 10u);
    EXPECT_EQ(layout.NotDrawn, 1u);
    EXPECT_EQ(layout.Listed, 2u);
    // Listed points are drawn last, on top.
    EXPECT_EQ(layout.Points.back().State, Listed);
    EXPECT_EQ(layout.Points.front().State, Outside);
    EXPECT_EQ(layout.Description,
              "2 of 10 universities match the Mid range limits: Quantitative up to 769, "
              "Analytical up to 709, acceptance rate at least 29 %. 1 without a Quantitative "
              "score or acceptance rate are not drawn. Filled points are the universities in "
              "the list.");
}

// With both switches off, reputation 2.5 and research money 139 no longer matter. The wider limits
// also let in 771 with 0.27, against 772 and about 0.2589.
TEST_F(ChartLayout, WithoutConditionsOnlyTheLimitsCount) {
    const std::map<std::string, PointState> states = States(Of(Target::LongShot, false, false));
    EXPECT_EQ(states.at("Reputation 2.5"), PointState::Listed);
    EXPECT_EQ(states.at("Expenditure 139"), PointState::Listed);
    EXPECT_EQ(states.at("Long shot only"), PointState::Listed);
    EXPECT_EQ(states.at("Quantitative 770"), PointState::Listed);
}

// The lowest score is 600 and the highest value is the long shot limit 772, which goes up to 775,
// the next multiple of the tick step 25. The rate axis runs to 100 % although no figure exceeds
// 0.5, which gives eleven ticks 10 % apart.
TEST_F(ChartLayout, AxesCoverTheFiguresAndLimitsInRoundSteps) {
    const Layout layout = Of(Target::MidRange, false, false);
    EXPECT_EQ(layout.X.Min, 600);
    EXPECT_EQ(layout.X.Max, 775);
    EXPECT_EQ(layout.X.Ticks.front().Label, "600");
    EXPECT_EQ(layout.X.Ticks[1].Label, "625");
    EXPECT_EQ(layout.Y.Min, 0);
    EXPECT_EQ(layout.Y.Max, 1);
    ASSERT_EQ(layout.Y.Ticks.size(), 11u);
    EXPECT_EQ(layout.Y.Ticks[3].Label, "30%");
    EXPECT_EQ(layout.Y.Ticks.back().Label, "100%");
}

// A strong applicant's acceptance level of 0 or below sets no limit: the
// axis still stops at 0 %, and the description says so in words.
TEST_F(ChartLayout, AnAcceptanceLevelBelowZeroStopsTheAxisAtZero) {
    // Set before Of is called, because the query takes its limits from the records at that moment.
    records.Result.AcceptanceLevel = -0.13;
    const Layout layout = Of(Target::LongShot, false, false);
    EXPECT_EQ(layout.Y.Min, 0.0);
    EXPECT_EQ(layout.Y.Ticks.front().Label, "0%");
    EXPECT_NE(layout.Description.find("no limit on the acceptance rate"), std::string::npos)
        << layout.Description;
    // A negative limit would show as a minus sign, so the whole description may hold no hyphen,
    // not even inside a word.
    EXPECT_EQ(layout.Description.find("-"), std::string::npos) << layout.Description;
}

TEST_F(ChartLayout, MapsOntoTheDeviceAndFindsThePointUnderTheMouse) {
    const Layout layout = Of(Target::MidRange, false, false);
    // Left 10, top 20, width 175, height 100. The X axis spans 600 to 775, so one score point is
    // one device unit, and so is one percent of acceptance. Device y grows downward: 100 % lies at
    // 20 and 0 % at 120.
    const Mapping mapping(layout, {10, 20, 175, 100});
    EXPECT_DOUBLE_EQ(mapping.X(600), 10);
    EXPECT_DOUBLE_EQ(mapping.X(775), 185);
    EXPECT_DOUBLE_EQ(mapping.Y(1), 20);
    EXPECT_DOUBLE_EQ(mapping.Y(0), 120);

    // A region runs from the left edge to its score limit and from the top down to its rate limit:
    // 769 - 600 = 169 wide and (1 - 0.29) * 100 = 71 high.
    const std::optional<Viewport> mid = mapping.RegionArea(layout.Regions[1]);
    ASSERT_TRUE(mid.has_value());
    EXPECT_DOUBLE_EQ(mid->Left, 10);
    EXPECT_DOUBLE_EQ(mid->Width, 169);  // up to Quantitative 769
    EXPECT_DOUBLE_EQ(mid->Height, 71);  // down to 29 %

    // "Safety acceptance 0.435" lies at (10, 76.5).
    const std::optional<std::size_t> hit = PointAt(layout, mapping, 12, 75, 4);
    // The mouse at (12, 75) is 2 across and 1.5 up from the point, within the reach of 4; at (12,
    // 90) it is 13.5 below it. The result indexes layout.Points, and that point's Row then leads
    // to the figures.
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(kFigures[layout.Points[*hit].Row].University, "Safety acceptance 0.435");
    EXPECT_FALSE(PointAt(layout, mapping, 12, 90, 4).has_value());
}

// Two universities on the same spot: the listed one is found, whichever the
// table holds first, as it is the one drawn on top.
TEST_F(ChartLayout, OnATieTheListedPointIsFound) {
    for (const bool listedFirst : {true, false}) {
        // Both lie at score 700 and rate 0.5 and differ only in Analytical, which has no axis; 710
        // is over the mid-range limit of 709.
        std::vector<UniversityFigures> figures{Figures("Listed", 700, 650, 0.5),
                                               Figures("Analytical 710", 700, 710, 0.5)};
        if (!listedFirst) std::swap(figures[0], figures[1]);
        const Layout layout = LayOutRun(records, Target::MidRange, false, false, figures);
        const Mapping mapping(layout, {0, 0, 200, 100});
        const std::optional<std::size_t> hit =
            PointAt(layout, mapping, mapping.X(700), mapping.Y(0.5), 6);
        ASSERT_TRUE(hit.has_value()) << listedFirst;
        EXPECT_EQ(figures[layout.Points[*hit].Row].University, "Listed") << listedFirst;
    }
}

TEST(ChartRegion, WhollyOutsideTheAxesHasNoArea) {
    Layout layout;
    layout.X = {"", 600, 800, {}};
    layout.Y = {"", 0, 1, {}};
    const Mapping mapping(layout, {0, 0, 100, 100});
    // A region covers scores up to its limit and rates from its limit upward. A score limit of 500
    // ends before the axis starts at 600, and a rate limit of 1.2 lies above the axis end at 1, so
    // there is no rectangle to return.
    EXPECT_FALSE(mapping.RegionArea({Target::Safety, "", 500, 500, 0.3, false}).has_value());
    EXPECT_FALSE(mapping.RegionArea({Target::Safety, "", 700, 700, 1.2, false}).has_value());
}

// PointText gets no query, so it can only put into words the state it is handed. A missing score
// reads "none", and the rate 0.29 is shown as 29 %.
TEST(ChartPoint, NamesTheUniversityAndItsFigures) {
    EXPECT_EQ(PointText(kFigures[0], PointState::Listed),
              "On every limit: Quantitative 769, Analytical 709, acceptance rate 29 %, "
              "reputation 3.5, research money 140; in the list");
    EXPECT_EQ(PointText(kFigures[7], PointState::TurnedAwayByAnalytical),
              "No analytical: Quantitative 700, Analytical none, acceptance rate 50 %, "
              "reputation 4, research money 200; turned away by the Analytical limit");
}

TEST_F(ChartLayout, ATurnedAwayPointSaysWhichConditionAndByHowMuch) {
    const Layout layout = Of(Target::MidRange, true, true);
    const std::map<std::string, std::string> expected = {
        {"On every limit", ""},
        {"Analytical 710", "Analytical 710 is 1 above the limit of 709"},
        {"Reputation 2.5", "reputation 2.5 is 0.5 below your level of 3"},
        {"Expenditure 139", "research money 139 is 1 below your threshold of 140"},
        {"Quantitative 770", "Quantitative 770 is 1 above the limit of 769"},
        {"Acceptance 0.289", "acceptance rate 28.9 % is 0.1 points below the limit of 29 %"},
        {"Long shot only",
         "Quantitative 771 is 2 above the limit of 769; acceptance rate 27 % is 2 points below "
         "the limit of 29 %"},
        {"No analytical", "no Analytical score"},
        {"Safety acceptance 0.435", ""},
    };
    for (const Point& point : layout.Points) {
        const UniversityFigures& u = kFigures[point.Row];
        EXPECT_EQ(TurnedAwayReason(layout, u, point.State), expected.at(u.University))
            << u.University;
    }
    EXPECT_EQ(PointReading(layout, kFigures[1], PointState::TurnedAwayByAnalytical),
              "Analytical 710: Quantitative 700, Analytical 710, acceptance rate 50 %, "
              "reputation 4, research money 200; turned away by the Analytical limit: "
              "Analytical 710 is 1 above the limit of 709");
    // Without the condition, research money turns nobody away.
    const Layout plain = Of(Target::MidRange, false, false);
    // Research money 139 is still under 140, but the switch is off in this layout. The state
    // passed is not Listed, so the empty text cannot be put down to the state.
    EXPECT_EQ(TurnedAwayReason(plain, kFigures[3], PointState::Outside), "");
}

// Points on a 3 x 3 device grid, 10 units apart, and one on top of the centre.
Layout Grid() {
    Layout layout;
    layout.X = {"", 0, 20, {}};
    layout.Y = {"", 0, 20, {}};
    // Indices 0 to 8 run row by row from the top, left to right, so 4 is the centre. Row is taken
    // from the size before the push and so equals the index.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0, 20}, {10, 20}, {20, 20}, {0, 10}, {10, 10}, {20, 10}, {0, 0}, {10, 0}, {20, 0}})
        layout.Points.push_back({layout.Points.size(), x, y, PointState::Outside});
    layout.Points.push_back({9, 10, 10, PointState::Listed});  // on the centre
    return layout;
}

TEST(ChartCursor, ArrowsGoToTheNearestPointThatWayAndHomeEndToTheEnds) {
    const Layout layout = Grid();
    const Mapping mapping(layout, {0, 0, 20, 20});  // y grows downward: row 0 at the top
    struct Case {
        std::optional<std::size_t> from;
        CursorMove move;
        std::size_t to;
    };
    // Points on one spot are stepped through by index: Right and Down go from 4 to 9 before
    // leaving the centre, and Left goes from 9 back to 4. Without such an order one of the two
    // might never be reached by the arrows. First and Last take the column with the smallest or
    // largest x and, of its three points, the top one: 0 and 2.
    const Case cases[] = {
        {std::nullopt, CursorMove::Right, 9},  // the first listed point
        {4, CursorMove::Right, 9},             // the one on the same spot first
        {9, CursorMove::Right, 5},
        {9, CursorMove::Left, 4},  // back over the same spot
        {4, CursorMove::Left, 3},
        {4, CursorMove::Up, 1},
        {4, CursorMove::Down, 9},
        {9, CursorMove::Down, 7},
        {0, CursorMove::Left, 0},  // nothing that way: it stays
        {0, CursorMove::Up, 0},
        {2, CursorMove::Down, 5},
        {4, CursorMove::First, 0},  // leftmost, the top one first
        {4, CursorMove::Last, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoveCursor(layout, mapping, c.from, c.move), c.to)
            << (c.from ? static_cast<int>(*c.from) : -1) << " " << static_cast<int>(c.move);
    }
    EXPECT_FALSE(MoveCursor(Layout{}, mapping, std::nullopt, CursorMove::Right).has_value());
}

TEST(ChartCursor, OutsideTheConeTheNearestPointStillCounts) {
    Layout layout = Grid();
    // Point 1 ends up 10 right of point 0 and 20 below it, and no other point is left. Staying put
    // is meant for when nothing lies that way at all, so Right must still reach it.
    layout.Points.resize(2);
    layout.Points[1] = {1, 10, 0, PointState::Outside};  // right and far down: out of the cone
    const Mapping mapping(layout, {0, 0, 20, 20});
    EXPECT_EQ(MoveCursor(layout, mapping, 0, CursorMove::Right), 1u);
}

class ChartOnBundledData : public ::testing::TestWithParam<std::tuple<Target, bool, bool>> {};

TEST_P(ChartOnBundledData, FilledPointsAreTheMatchingRows) {
    data::DataConnector connector;
    connector.SetDatabasePath(TELVARO_BUNDLED_DATABASE);
    connector.OpenUniversityData();
    const Records records = fixtures::WorkedApplicant();
    const auto [target, reputation, expenditure] = GetParam();
    const Layout layout =
        LayOutRun(records, target, reputation, expenditure, LoadUniversityFigures(&connector));
    const MatchingQuery query =
        BuildMatchingQuery(records.Profile, records.Result, target, reputation, expenditure);
    const auto rows = FindMatchingUniversities(query, &connector);
    // The layout's own count is held against the rows the same query gives through the connector,
    // so a limit that is inclusive on one side and strict on the other shows up as soon as a
    // university lies on it.
    EXPECT_EQ(layout.Listed, static_cast<std::size_t>(rows->RecordCount()));
    EXPECT_GT(layout.Listed, 0u);
}

// Laid out without its points, from where the universities lie alone, the
// chart has the same axes, regions and limits; each university's state
// comes out as its point's.
TEST_P(ChartOnBundledData, TheFrameFromTheSpreadIsTheLayoutsOwn) {
    data::DataConnector connector;
    connector.SetDatabasePath(TELVARO_BUNDLED_DATABASE);
    connector.OpenUniversityData();
    const Records records = fixtures::WorkedApplicant();
    const auto [target, reputation, expenditure] = GetParam();
    const std::vector<UniversityFigures> figures = LoadUniversityFigures(&connector);
    const MatchingQuery shown =
        BuildMatchingQuery(records.Profile, records.Result, target, reputation, expenditure);
    const Layout layout = LayOut(shown, figures);
    PointSpread spread;
    std::size_t drawn = 0;
    // Add tells whether the university has a place on the chart, and each true counts as 1.
    for (const UniversityFigures& u : figures) drawn += spread.Add(u);
    EXPECT_EQ(drawn, layout.Points.size());
    EXPECT_EQ(spread.Drawn(), layout.Points.size());
    // Only the query and the spread go in, so the NotDrawn count compared below has to come from
    // the spread, which must also count the universities that Add gave no place.
    const Layout frame = LayOutFrame(shown, spread);
    // Flattens an axis into one tuple, so a single comparison covers title, ends and every tick's
    // value and label.
    const auto ticks = [](const Axis& axis) {
        std::vector<std::pair<double, std::string>> all;
        for (const Tick& tick : axis.Ticks) all.emplace_back(tick.Value, tick.Label);
        return std::make_tuple(axis.Title, axis.Min, axis.Max, all);
    };
    EXPECT_EQ(ticks(frame.X), ticks(layout.X));
    EXPECT_EQ(ticks(frame.Y), ticks(layout.Y));
    // An ASSERT because the loop indexes both vectors by the same i.
    ASSERT_EQ(frame.Regions.size(), layout.Regions.size());
    for (std::size_t i = 0; i < frame.Regions.size(); ++i) {
        const Region &a = frame.Regions[i], &b = layout.Regions[i];
        EXPECT_EQ(std::tie(a.Kind, a.Label, a.QuantitativeLimit, a.AnalyticalLimit,
                           a.AcceptanceLimit, a.Selected),
                  std::tie(b.Kind, b.Label, b.QuantitativeLimit, b.AnalyticalLimit,
                           b.AcceptanceLimit, b.Selected));
    }
    EXPECT_EQ(frame.Universities, layout.Universities);
    EXPECT_EQ(frame.NotDrawn, layout.NotDrawn);
    EXPECT_EQ(std::tie(frame.ReputationLimit, frame.MatchReputation, frame.ExpenditureLimit,
                       frame.MatchExpenditure),
              std::tie(layout.ReputationLimit, layout.MatchReputation, layout.ExpenditureLimit,
                       layout.MatchExpenditure));
    EXPECT_TRUE(frame.Points.empty());
    for (const Point& point : layout.Points)
        EXPECT_EQ(StateOf(figures[point.Row], shown), point.State) << figures[point.Row].University;
}

// Three targets and two switches, each off or on, give 3 * 2 * 2 = 12 runs of each parameterised
// test. The order must match the tuple: target, reputation, expenditure.
INSTANTIATE_TEST_SUITE_P(TargetsAndConditions, ChartOnBundledData,
                         ::testing::Combine(::testing::Values(Target::Safety, Target::MidRange,
                                                              Target::LongShot),
                                            ::testing::Bool(), ::testing::Bool()));

}  // namespace
}  // namespace telvaro::chart
