#pragma once
// Where the universities lie against the applicant's limits: what the chart
// draws, worked out in plain numbers so that the results screen (QPainter)
// and telvaro-eval (SVG) draw the same picture. Across: the Quantitative
// score a university expects; up: its acceptance rate. The three targets'
// limits are regions (Quantitative up to the limit and acceptance rate at
// least the limit); each university is a point with its state under the
// shown query.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhyCounts.h"

namespace telvaro::chart {

enum class PointState {
    Listed,                  // in the grid: passes every condition of the shown query
    TurnedAwayByAnalytical,  // inside the shown target's region, its Analytical above the limit
    TurnedAwayByCondition,   // inside the region, turned away by reputation or research money
    Outside,                 // outside the shown target's region
};

struct Tick {
    double Value = 0.0;
    std::string Label;
};

struct Axis {
    std::string Title;
    double Min = 0.0;
    double Max = 1.0;
    std::vector<Tick> Ticks;  // from Min to Max, both included
};

// A target's limits as the query compares them (uncapped). The region is
// Quantitative from the axis minimum up to QuantitativeLimit and acceptance
// rate from AcceptanceLimit up to the axis maximum; it may lie partly or
// wholly outside the axes, which clip it.
struct Region {
    matching::Target Kind = matching::Target::MidRange;
    std::string Label;  // the option button's caption: "Safety Schools", ...
    double QuantitativeLimit = 0.0;
    double AnalyticalLimit = 0.0;
    double AcceptanceLimit = 0.0;
    bool Selected = false;
};

struct Point {
    std::size_t Row = 0;  // index into the figures laid out
    double Quantitative = 0.0;
    double Acceptance = 0.0;
    PointState State = PointState::Outside;
};

struct Layout {
    Axis X;                        // Quantitative score expected
    Axis Y;                        // acceptance rate, a fraction (ticks read as percentages)
    std::vector<Region> Regions;   // widest first (long shot, mid range, safety): paint in order
    std::vector<Point> Points;     // drawn back to front: outside, turned away, listed
    std::size_t Universities = 0;  // rows laid out, drawn or not
    std::size_t Listed = 0;        // points in the grid
    std::size_t NotDrawn = 0;      // without a Quantitative score or acceptance rate
    // The conditions besides the region's, as the query compares them: the
    // reputation mean always (against 0 when not matched), the research
    // money only when matched.
    double ReputationLimit = 0.0;
    bool MatchReputation = false;
    double ExpenditureLimit = 0.0;
    bool MatchExpenditure = false;
    std::string AccessibleName;
    std::string Description;  // how many universities, how many match, and the limits
};

// The chart of a matching run's query over every university's figures
// (LoadUniversityFigures): the points' states under the query, the regions
// of the three targets' limits it holds.
Layout LayOut(const matching::MatchingQuery& shown,
              const std::vector<matching::UniversityFigures>& figures);

// What the axes need of the universities, gathered as their figures are
// read: how many there are, how many can be drawn, and where those lie.
struct PointSpread {
    std::size_t Universities = 0;
    std::size_t NotDrawn = 0;  // without a Quantitative score or acceptance rate
    double LowX = std::numeric_limits<double>::infinity();
    double HighX = -std::numeric_limits<double>::infinity();
    double LowY = 0.0;  // acceptance rates are fractions: always 0 to 100 % at least
    double HighY = 1.0;

    // One more university; true when it can be drawn.
    bool Add(const matching::UniversityFigures& university);
    std::size_t Drawn() const { return Universities - NotDrawn; }
};

// The same chart without its points, for figures too many to keep: the
// axes, regions and limits LayOut gives for universities of this spread.
// Points, Listed and Description are left for the caller.
Layout LayOutFrame(const matching::MatchingQuery& shown, const PointSpread& spread);

// Whether the university has the two figures that place its point.
bool Drawable(const matching::UniversityFigures& university);

// A drawable university's state under the shown query, as LayOut gives its point.
PointState StateOf(const matching::UniversityFigures& university,
                   const matching::MatchingQuery& shown);

// The plot area on a device (pixels or SVG user units), y growing downward.
struct Viewport {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 1.0;
    double Height = 1.0;
};

// Data to device coordinates for one layout and plot area.
class Mapping {
  public:
    Mapping(const Layout& layout, const Viewport& plot);
    double X(double quantitative) const;
    double Y(double acceptance) const;
    // A region's rectangle clipped to the plot area; empty when none of it shows.
    std::optional<Viewport> RegionArea(const Region& region) const;

  private:
    Axis x_, y_;
    Viewport plot_;
};

// The point nearest to (x, y) within `radius` device units: its index in
// layout.Points. Listed points win over others at the same distance.
std::optional<std::size_t> PointAt(const Layout& layout, const Mapping& mapping, double x, double y,
                                   double radius);

// A state as the chart's readings say it: "in the list", "turned away by
// the Analytical limit", ...
const char* StateText(PointState state);

// What a point says when hovered: the university and its figures.
std::string PointText(const matching::UniversityFigures& figures, PointState state);

// Why a point is not in the list, with the figure and how far it misses
// ("Analytical 720 is 11 above the limit of 709"); several when several
// conditions turn it away; empty for a listed point.
std::string TurnedAwayReason(const Layout& layout, const matching::UniversityFigures& figures,
                             PointState state);

// A point as the keyboard's cursor reads it: PointText, then the reason.
std::string PointReading(const Layout& layout, const matching::UniversityFigures& figures,
                         PointState state);

// A move of the keyboard's cursor over the points.
enum class CursorMove { Left, Right, Up, Down, First, Last };

// Where the cursor goes from point `from` (an index into layout.Points; none
// yet: the first listed point, else the first point): for an arrow the
// nearest point in its direction on the device, within 45 degrees of it
// when there is one there, points on the same spot taken in order first;
// First and Last are the leftmost and rightmost points. The cursor stays
// where it is when nothing lies that way; nothing when there are no points.
std::optional<std::size_t> MoveCursor(const Layout& layout, const Mapping& mapping,
                                      std::optional<std::size_t> from, CursorMove move);

}  // namespace telvaro::chart
