// The chart's axes, regions and points, and the mapping onto a device.

#include "telvaro/chart/ChartLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "telvaro/chart/ChartStyle.h"
#include "telvaro/matching/Conditions.h"
#include "telvaro/model/Explanation.h"
#include "telvaro/model/Readable.h"

using telvaro::model::ExplainedNumber;

namespace telvaro::chart {
namespace {

using matching::MatchingQuery;
using matching::Target;
using matching::UniversityFigures;

// A tick step of 1, 2, 2.5 or 5 times a power of ten giving at most `most`
// intervals over the span.
double NiceStep(double span, int most) {
    // A zero, negative, NaN or infinite span has no usable logarithm, so it gets a plain step of
    // 1.
    if (!(span > 0) || !std::isfinite(span)) return 1.0;
    // For a span of 730 and at most 8 intervals, rough is 91.25 and power is 10. The candidates
    // 10, 20, 25 and 50 are too small, so the step is 100.
    const double rough = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (factor * power >= rough) return factor * power;
    // Reached when rounding in the logarithm leaves rough just above the largest candidate.
    return 10.0 * power;
}

// An axis over [low, high], widened to whole steps.
Axis MakeAxis(std::string title, double low, double high, int most, double labelFactor,
              const char* unit) {
    Axis axis;
    axis.Title = std::move(title);
    // An empty or reversed range is opened to a width of 1. Mapping divides by Max - Min, so the
    // axis must not collapse to a single value.
    if (high <= low) high = low + 1.0;
    const double step = NiceStep(high - low, most);
    // Widening to whole steps can add an interval beyond `most`: 95 to 895 with at most 8 gives a
    // step of 100 and an axis from 0 to 900, which is 9 intervals.
    axis.Min = std::floor(low / step) * step;
    axis.Max = std::ceil(high / step) * step;
    // The quotient is a whole number up to floating-point error. Rounding it, where a cast would
    // truncate, keeps the last tick when it comes out just below that number.
    const long count = std::lround((axis.Max - axis.Min) / step);
    for (long i = 0; i <= count; ++i) {
        // Multiply rather than accumulate, so that ticks land on round values.
        const double value = axis.Min + static_cast<double>(i) * step;
        // The factor scales the label alone; the tick keeps the unscaled value for its position.
        // Rounding to six decimals removes binary noise, since 0.07 * 100 would otherwise come out
        // slightly above 7.
        const double shown = std::round(value * labelFactor * 1e6) / 1e6;
        axis.Ticks.push_back({value, ExplainedNumber(shown) + unit});
    }
    return axis;
}

// The five limits in the order in which LimitsOf fills them by position. Reordering the members
// without changing its return statement would silently swap limits.
struct Limits {
    double Quantitative, Analytical, Acceptance, Reputation, Expenditure;
};

// Reads each limit through the matching library's own lookup, so that the chart and the matching
// share one reading of the query.
Limits LimitsOf(const MatchingQuery& query) {
    using matching::ConditionKind;
    const auto limit = [&](ConditionKind kind) {
        return matching::LimitOf(query, matching::ConditionOf(kind));
    };
    return {limit(ConditionKind::Quantitative), limit(ConditionKind::Analytical),
            limit(ConditionKind::Acceptance), limit(ConditionKind::Reputation),
            limit(ConditionKind::Expenditure)};
}

// A point's rank for painting: higher ranks come later in Layout::Points and so lie on top. LayOut
// sorts by it, and PointAt relies on that order for ties.
int DrawOrder(PointState state) {
    switch (state) {
        case PointState::Outside:
            return 0;
        case PointState::TurnedAwayByCondition:
            return 1;
        case PointState::TurnedAwayByAnalytical:
            return 2;
        case PointState::Listed:
            return 3;
    }
    return 0;
}

// A fraction as a percentage, so 0.07 reads as 7 with the sign after a blank. The product is
// rounded to six decimals, as in the axis labels.
std::string Percent(double fraction) {
    return ExplainedNumber(std::round(fraction * 100 * 1e6) / 1e6) + " %";
}

// An acceptance limit as a person reads it: 0 or below lets every rate in.
std::string AcceptanceLimitText(double limit) {
    return limit > 0 ? "acceptance rate at least " + model::Readable(limit, model::Figure::Percent)
                     : "no limit on the acceptance rate";
}

// Reads the counts from the layout, so it must run after LayOut has counted the listed points.
std::string Describe(const Layout& layout, const Region& selected) {
    std::string text = std::to_string(layout.Listed) + " of " +
                       std::to_string(layout.Universities) + " universities match the " +
                       selected.Label + " limits: Quantitative up to " +
                       model::Readable(selected.QuantitativeLimit) + ", Analytical up to " +
                       model::Readable(selected.AnalyticalLimit) + ", " +
                       AcceptanceLimitText(selected.AcceptanceLimit) + ".";
    if (layout.NotDrawn > 0)
        text += " " + std::to_string(layout.NotDrawn) +
                " without a Quantitative score or acceptance rate are not drawn.";
    text += " Filled points are the universities in the list.";
    return text;
}

}  // namespace

namespace {

// A target's region, its limits read as its query reads them.
Limits RegionLimits(const matching::TargetLimits& target) {
    // Only the target's kind and three limits are set here. The reputation and expenditure limits
    // in the result come from the query's defaults, and Frame takes those two from the shown query
    // instead.
    MatchingQuery query;
    query.TargetKind = target.Kind;
    query.QuantitativeLimit = target.QuantitativeLimit;
    query.AnalyticalLimit = target.AnalyticalLimit;
    query.AcceptanceLimit = target.AcceptanceLimit;
    return LimitsOf(query);
}

// The frame of the chart of the shown query: the axes, the regions of the
// targets' limits the query holds and the query's other limits.
Layout Frame(const MatchingQuery& shownQuery, const PointSpread& spread) {
    // Any stray value is mid range, as in the query.
    const Target target = matching::TargetFromCode(matching::CodeOf(shownQuery.TargetKind));
    Layout layout;
    layout.Universities = spread.Universities;
    layout.NotDrawn = spread.NotDrawn;

    // Since target has been brought to one of these three kinds, exactly one region is marked as
    // selected. LayOut depends on this when it looks the selected region up.
    for (const Target kind : {Target::LongShot, Target::MidRange, Target::Safety}) {
        // Target codes start at 1 and the array at 0, hence the subtraction.
        const Limits limits =
            RegionLimits(shownQuery.Targets[static_cast<std::size_t>(CodeOf(kind) - 1)]);
        layout.Regions.push_back({kind, std::string(matching::TargetCaption(kind)),
                                  limits.Quantitative, limits.Analytical, limits.Acceptance,
                                  kind == target});
    }
    const Limits shown = LimitsOf(shownQuery);
    const bool matchReputation = shownQuery.MatchReputation;
    const bool matchExpenditure = shownQuery.MatchExpenditure;

    // The axes must take in the drawn points and the edges of all three regions, so the spread's
    // bounds are widened by each region's limits.
    double lowX = spread.LowX, highX = spread.HighX;
    double lowY = spread.LowY, highY = spread.HighY;
    for (const Region& region : layout.Regions) {
        lowX = std::min(lowX, region.QuantitativeLimit);
        highX = std::max(highX, region.QuantitativeLimit);
        // A limit of 0 or below lets every rate in: the axis stops at 0 %.
        lowY = std::min(lowY, std::max(0.0, region.AcceptanceLimit));
        highY = std::max(highY, region.AcceptanceLimit);
    }
    layout.ReputationLimit = shown.Reputation;
    layout.MatchReputation = matchReputation;
    layout.ExpenditureLimit = shown.Expenditure;
    layout.MatchExpenditure = matchExpenditure;
    layout.X = MakeAxis("Quantitative score expected", lowX, highX, 8, 1.0, "");
    // Rates are held as fractions, and the factor of 100 turns them into percent labels: a tick at
    // 0.3 is labelled as 30.
    layout.Y = MakeAxis("Acceptance rate", lowY, highY, 10, 100.0, "%");
    layout.AccessibleName = "Universities by Quantitative score and acceptance rate";
    return layout;
}

}  // namespace

// A point needs both coordinates as finite numbers, because a NaN or infinity would spoil the axis
// bounds and the mapping. The other figures may be missing.
bool Drawable(const UniversityFigures& u) {
    return u.Quantitative && u.Acceptance && std::isfinite(*u.Quantitative) &&
           std::isfinite(*u.Acceptance);
}

// Counts every university but widens the bounds with drawable ones alone, so Universities includes
// those counted in NotDrawn. The result tells whether the university can be drawn.
bool PointSpread::Add(const UniversityFigures& u) {
    ++Universities;
    if (!Drawable(u)) {
        ++NotDrawn;
        return false;
    }
    LowX = std::min(LowX, *u.Quantitative);
    HighX = std::max(HighX, *u.Quantitative);
    LowY = std::min(LowY, *u.Acceptance);
    HighY = std::max(HighY, *u.Acceptance);
    return true;
}

// The frame for a caller that has gathered the spread itself through PointSpread::Add. Listed,
// Points and Description are not filled in here.
Layout LayOutFrame(const MatchingQuery& shown, const PointSpread& spread) {
    return Frame(shown, spread);
}

// Goes over the figures twice: the axes need the spread of all the points first, then each
// drawable university gets its state and its point.
Layout LayOut(const MatchingQuery& shownQuery, const std::vector<UniversityFigures>& figures) {
    PointSpread spread;
    for (const UniversityFigures& u : figures) spread.Add(u);
    Layout layout = Frame(shownQuery, spread);
    for (std::size_t row = 0; row < figures.size(); ++row) {
        const UniversityFigures& u = figures[row];
        if (!Drawable(u)) continue;
        const PointState state = StateOf(u, shownQuery);
        if (state == PointState::Listed) ++layout.Listed;
        // The row is the position in `figures`. It is stored because skipping and sorting make a
        // point's index in Points differ from it.
        layout.Points.push_back({row, *u.Quantitative, *u.Acceptance, state});
    }
    // A stable sort keeps points of equal state in the order of their rows, so the same figures
    // give the same picture and the same cursor order.
    std::stable_sort(
        layout.Points.begin(), layout.Points.end(),
        [](const Point& a, const Point& b) { return DrawOrder(a.State) < DrawOrder(b.State); });

    // Dereferenced without a test because Frame marks one region as selected for whatever target
    // the query holds.
    const Region& selected = *std::find_if(layout.Regions.begin(), layout.Regions.end(),
                                           [](const Region& r) { return r.Selected; });
    layout.Description = Describe(layout, selected);
    return layout;
}

// The matching query's conditions on one university, as the database answers
// them: the region is the Quantitative and acceptance conditions, then the
// Analytical one, then the two the user may add.
PointState StateOf(const UniversityFigures& u, const MatchingQuery& query) {
    using matching::ConditionKind;
    // A condition that does not apply to the query counts as passed, so a condition the user has
    // not added turns nobody away.
    const auto passes = [&](ConditionKind kind) {
        const matching::Condition& condition = matching::ConditionOf(kind);
        return !matching::Applies(query, condition) || matching::Passes(query, condition, u);
    };
    // The first failed test decides the state. A university over both the Quantitative and the
    // Analytical limit is therefore Outside, not TurnedAwayByAnalytical.
    if (!passes(ConditionKind::Quantitative) || !passes(ConditionKind::Acceptance))
        return PointState::Outside;
    if (!passes(ConditionKind::Analytical)) return PointState::TurnedAwayByAnalytical;
    return passes(ConditionKind::Reputation) && passes(ConditionKind::Expenditure)
               ? PointState::Listed
               : PointState::TurnedAwayByCondition;
}

Mapping::Mapping(const Layout& layout, const Viewport& plot)
    : x_(layout.X), y_(layout.Y), plot_(plot) {}

// Linear from the axis to the plot: on an axis from 0 to 800 with Left 50 and Width 400, a score
// of 600 lands at 50 + 0.75 * 400 = 350. Values beyond the axis are not clamped and land outside
// the plot.
double Mapping::X(double quantitative) const {
    return plot_.Left + (quantitative - x_.Min) / (x_.Max - x_.Min) * plot_.Width;
}

// Device y grows downwards, so the fraction is measured from the axis maximum: the highest rate
// sits at Top.
double Mapping::Y(double acceptance) const {
    return plot_.Top + (y_.Max - acceptance) / (y_.Max - y_.Min) * plot_.Height;
}

// A region holds scores up to its limit and rates from its limit upwards, so it fills the plot's
// upper left corner. Limits beyond the right or bottom edge are clipped to it, and a region with
// no width or height left gives nothing.
std::optional<Viewport> Mapping::RegionArea(const Region& region) const {
    const double right = std::min(X(region.QuantitativeLimit), plot_.Left + plot_.Width);
    const double bottom = std::min(Y(region.AcceptanceLimit), plot_.Top + plot_.Height);
    if (right <= plot_.Left || bottom <= plot_.Top) return std::nullopt;
    return Viewport{plot_.Left, plot_.Top, right - plot_.Left, bottom - plot_.Top};
}

// Returns an index into layout.Points, not a row of the figures. x, y and radius are in the
// mapping's device units.
std::optional<std::size_t> PointAt(const Layout& layout, const Mapping& mapping, double x, double y,
                                   double radius) {
    std::optional<std::size_t> nearest;
    // Squared distances spare the square root. A point exactly on the radius counts as hit: with
    // radius 5, offsets of 3 and 4 give 25, which is not above 25.
    double best = radius * radius;
    // Later points are drawn on top; on a tie the later (listed) one wins.
    for (std::size_t i = 0; i < layout.Points.size(); ++i) {
        const double dx = mapping.X(layout.Points[i].Quantitative) - x;
        const double dy = mapping.Y(layout.Points[i].Acceptance) - y;
        const double distance = dx * dx + dy * dy;
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// A missing figure reads as "none", so this also works for a university that cannot be drawn.
std::string PointText(const UniversityFigures& u, PointState state) {
    auto figure = [](const std::optional<double>& value) {
        return value ? model::Readable(*value) : std::string("none");
    };
    std::string text = u.University + ": Quantitative " + figure(u.Quantitative) + ", Analytical " +
                       figure(u.Analytical) + ", acceptance rate " +
                       (u.Acceptance ? model::Readable(*u.Acceptance, model::Figure::Percent)
                                     : std::string("none")) +
                       ", reputation " + figure(u.Reputation) + ", research money " +
                       figure(u.Expenditure);
    return text + "; " + StateText(state);
}

const char* StateText(PointState state) {
    switch (state) {
        case PointState::Listed:
            return "in the list";
        case PointState::TurnedAwayByAnalytical:
            return "turned away by the Analytical limit";
        case PointState::TurnedAwayByCondition:
            return "turned away by the reputation or research-money condition";
        case PointState::Outside:
            break;
    }
    return "outside the limits";
}

namespace {

// Each channel is converted from sRGB to linear light before weighting. The weights add up to 1,
// so black gives 0 and white gives 1.
double Luminance(Rgb colour) {
    auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.Red) + 0.7152 * linear(colour.Green) +
           0.0722 * linear(colour.Blue);
}

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The larger luminance goes on top, so the order of the arguments does not matter. The added
    // 0.05 also keeps the divisor above 0 for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The opacity must lie between 0 and 1, or a channel could leave the 8-bit range. A red channel of
// 46 at 0.12 over 255 gives 229.92, which rounds to 230.
Rgb Blend(Rgb top, double opacity, Rgb below) {
    auto mix = [opacity](std::uint8_t t, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(t * opacity + b * (1 - opacity)));
    };
    return {mix(top.Red, below.Red), mix(top.Green, below.Green), mix(top.Blue, below.Blue)};
}

namespace {

// "Analytical 720 is 11 above the limit of 709".
std::string Miss(const char* figure, double value, double limit, bool above, const char* limitName,
                 bool percent = false) {
    auto shown = [percent](double v) {
        return percent ? Percent(v) : ExplainedNumber(std::round(v * 1e6) / 1e6);
    };
    // Callers have already found the miss and pass its direction, so the distance comes out
    // positive either way.
    const double by = above ? value - limit : limit - value;
    // The gap between two rates is given in percentage points: 0.25 against a limit of 0.3 is "5
    // points" below. Rounding hides that the subtraction itself falls just short of 0.05.
    const std::string distance = percent
                                     ? ExplainedNumber(std::round(by * 100 * 1e6) / 1e6) + " points"
                                     : ExplainedNumber(std::round(by * 1e6) / 1e6);
    return std::string(figure) + " " + shown(value) + " is " + distance +
           (above ? " above " : " below ") + limitName + " " + shown(limit);
}

// The pointer leads into layout.Regions, so it is good only while that vector stays unchanged. It
// is null when no region is selected.
const Region* SelectedRegion(const Layout& layout) {
    for (const Region& region : layout.Regions)
        if (region.Selected) return &region;
    return nullptr;
}

}  // namespace

// Names every limit missed, not just the one that decided the state, by comparing the figures with
// the limits kept in the layout. The text is empty for a listed university or a layout without a
// selected region.
std::string TurnedAwayReason(const Layout& layout, const UniversityFigures& u, PointState state) {
    const Region* region = SelectedRegion(layout);
    if (state == PointState::Listed || !region) return {};
    std::vector<std::string> misses;
    if (u.Quantitative && *u.Quantitative > region->QuantitativeLimit)
        misses.push_back(
            Miss("Quantitative", *u.Quantitative, region->QuantitativeLimit, true, "the limit of"));
    if (u.Acceptance && *u.Acceptance < region->AcceptanceLimit)
        misses.push_back(Miss("acceptance rate", *u.Acceptance, region->AcceptanceLimit, false,
                              "the limit of", true));
    if (!u.Analytical)
        misses.push_back("no Analytical score");
    else if (*u.Analytical > region->AnalyticalLimit)
        misses.push_back(
            Miss("Analytical", *u.Analytical, region->AnalyticalLimit, true, "the limit of"));
    // Reputation is compared whether or not the user matches on it; MatchReputation changes just
    // the wording. Research money, below, is compared only when its condition is on.
    if (!u.Reputation)
        misses.push_back("no reputation rating");
    else if (*u.Reputation < layout.ReputationLimit)
        misses.push_back(Miss("reputation", *u.Reputation, layout.ReputationLimit, false,
                              layout.MatchReputation ? "your level of" : "the least of"));
    if (layout.MatchExpenditure) {
        if (!u.Expenditure)
            misses.push_back("no research money figure");
        else if (*u.Expenditure < layout.ExpenditureLimit)
            misses.push_back(Miss("research money", *u.Expenditure, layout.ExpenditureLimit, false,
                                  "your threshold of"));
    }
    std::string text;
    for (const std::string& miss : misses) text += (text.empty() ? "" : "; ") + miss;
    return text;
}

// Adds the reasons to the point's text after a colon, as in "turned away by the Analytical limit:
// Analytical 720 is 11 above the limit of 709".
std::string PointReading(const Layout& layout, const UniversityFigures& u, PointState state) {
    const std::string reason = TurnedAwayReason(layout, u, state);
    return PointText(u, state) + (reason.empty() ? "" : ": " + reason);
}

// Works on device positions, so Up means up on the picture. Takes and returns indexes into
// layout.Points, and returns nothing only when there are no points.
std::optional<std::size_t> MoveCursor(const Layout& layout, const Mapping& mapping,
                                      std::optional<std::size_t> from, CursorMove move) {
    const std::vector<Point>& points = layout.Points;
    if (points.empty()) return std::nullopt;
    auto x = [&](std::size_t i) { return mapping.X(points[i].Quantitative); };
    auto y = [&](std::size_t i) { return mapping.Y(points[i].Acceptance); };
    // With no cursor yet, or an index left from a layout with more points, the move is ignored and
    // the cursor starts at the first listed point, or at point 0 if none is listed.
    if (!from || *from >= points.size()) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].State == PointState::Listed) return i;
        return 0;
    }
    if (move == CursorMove::First || move == CursorMove::Last) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const bool further = move == CursorMove::First ? x(i) < x(best) : x(i) > x(best);
            // Among points equally far left or right, the one higher on the picture wins.
            if (further || (x(i) == x(best) && y(i) < y(best))) best = i;
        }
        return best;
    }
    // Along: how far the move's way a point lies; across: how far aside.
    const std::size_t at = *from;
    auto along = [&](std::size_t i) {
        switch (move) {
            case CursorMove::Left:
                return x(at) - x(i);
            case CursorMove::Right:
                return x(i) - x(at);
            case CursorMove::Up:
                return y(at) - y(i);
            // Down is the one move left here, since First and Last have returned above.
            default:
                return y(i) - y(at);
        }
    };
    auto across = [&](std::size_t i) {
        return move == CursorMove::Left || move == CursorMove::Right ? y(i) - y(at) : x(i) - x(at);
    };
    // Points on the same spot are taken one after another: forwards for
    // Right and Down, backwards for Left and Up.
    const bool forwards = move == CursorMove::Right || move == CursorMove::Down;
    std::optional<std::size_t> sameSpot;
    std::optional<std::size_t> inCone, anyWay;
    double coneBest = 0, anyBest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == at) continue;
        const double a = along(i), b = across(i);
        if (a == 0 && b == 0) {
            // Picks the nearest index in the direction of travel. If points 3, 5 and 9 share a
            // spot, Right from 5 goes to 9 and Left goes to 3.
            if (forwards ? i > at && (!sameSpot || i < *sameSpot)
                         : i < at && (!sameSpot || i > *sameSpot))
                sameSpot = i;
            continue;
        }
        // Points behind the cursor or exactly level with it are no candidates.
        if (a <= 0) continue;
        // Aside counts double, so the cursor keeps to its line.
        const double score = a * a + 4 * b * b;
        // The cone reaches 45 degrees to either side of the move. A point 10 along and 2 aside
        // scores 100 + 16 = 116 and beats one 8 along and 6 aside, which scores 64 + 144 = 208.
        if (std::abs(b) <= a && (!inCone || score < coneBest)) {
            inCone = i;
            coneBest = score;
        }
        // Also remembers the best point regardless of the cone, so that a point lying steeply
        // aside can still be reached when the cone is empty.
        if (!anyWay || score < anyBest) {
            anyWay = i;
            anyBest = score;
        }
    }
    if (sameSpot) return sameSpot;
    if (inCone) return inCone;
    if (anyWay) return anyWay;
    // Nothing lies further that way, so the cursor stays where it is.
    return at;
}

}  // namespace telvaro::chart
