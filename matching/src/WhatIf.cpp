// The smallest changes that add universities, and the near misses.

#include "telvaro/matching/WhatIf.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Readable.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Evaluate;
using telvaro::model::EvaluationResult;
using telvaro::model::Figure;
using telvaro::model::Int16;
using telvaro::model::IsTrue;
using telvaro::model::kTrue;
using telvaro::model::Readable;

namespace telvaro::matching {
namespace {

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
constexpr int kScoreStep = 10;
constexpr int kLowestGreScore = 200;
constexpr int kHighestGreScore = 800;
constexpr int kLowestSubjectScore = 200;
constexpr int kHighestSubjectScore = 990;
constexpr Int16 kNoSubjectScore = -1;

// An answer a student can still change before applying.
enum class AnswerKind { GreSection, SubjectTest, YesNo };
struct Answer {
    AnswerKind Kind;
    const char* Field;
    Int16 ApplicantProfile::*Member;  // scores
    const char* PercentileField;      // GRE sections only
    Int16 ApplicantProfile::*Percentile;
    const char* Label;
    model::Flag ApplicantProfile::*YesNo = nullptr;  // yes/no answers
};

// The answer's value as a number: a score, or a yes/no answer's stored -1/0.
int ValueOf(const Answer& answer, const ApplicantProfile& profile) {
    if (answer.YesNo != nullptr) return model::Stored(profile.*answer.YesNo);
    return profile.*answer.Member;
}
void SetValue(const Answer& answer, ApplicantProfile& profile, int value) {
    if (answer.YesNo != nullptr)
        profile.*answer.YesNo = model::FlagFromStored(static_cast<Int16>(value));
    else
        profile.*answer.Member = static_cast<Int16>(value);
}

constexpr Answer kAnswers[] = {
    {AnswerKind::GreSection, "VerbalScore", &ApplicantProfile::VerbalScore, "VerbalPercentile",
     &ApplicantProfile::VerbalPercentile, "Verbal"},
    {AnswerKind::GreSection, "QuantitativeScore", &ApplicantProfile::QuantitativeScore,
     "QuantitativePercentile", &ApplicantProfile::QuantitativePercentile, "Quantitative"},
    {AnswerKind::GreSection, "AnalyticalScore", &ApplicantProfile::AnalyticalScore,
     "AnalyticalPercentile", &ApplicantProfile::AnalyticalPercentile, "Analytical"},
    {AnswerKind::SubjectTest, "SubjectScore", &ApplicantProfile::SubjectScore, nullptr, nullptr,
     "Subject test"},
    {AnswerKind::YesNo, "HasPublished", nullptr, nullptr, nullptr, "Publishing before you apply",
     &ApplicantProfile::HasPublished},
    {AnswerKind::YesNo, "HasWorkExperience", nullptr, nullptr, nullptr,
     "Work experience before you apply", &ApplicantProfile::HasWorkExperience},
    {AnswerKind::YesNo, "HasTeachingOrResearch", nullptr, nullptr, nullptr,
     "Teaching or research before you apply", &ApplicantProfile::HasTeachingOrResearch},
};

// The values an answer may take, nearest first, with how many steps of the
// answer's scale each is away: scores in steps of 10 up to the scale's top
// (the top itself last when the score is off the grid), a "no" as "yes".
struct Candidate {
    int Value;
    int Steps;
};
std::vector<Candidate> CandidatesFor(const Answer& answer, const ApplicantProfile& profile) {
    std::vector<Candidate> values;
    if (answer.Kind == AnswerKind::YesNo) {
        if (!IsTrue(profile.*answer.YesNo)) values.push_back({model::Stored(kTrue), 1});
        return values;
    }
    const int now = ValueOf(answer, profile);
    const bool gre = answer.Kind == AnswerKind::GreSection;
    const int top = gre ? kHighestGreScore : kHighestSubjectScore;
    // Without a subject test, taking one at the lowest score is the first
    // step. No test gives less than its lowest score, so a score below it
    // (a profile may hold any 16-bit value) starts there: at most some 80
    // steps are ever tried.
    const int lowest = gre ? kLowestGreScore : kLowestSubjectScore;
    const int from = std::max(now, lowest - kScoreStep);
    int steps = 1;
    for (int value = from + kScoreStep; value < top; value += kScoreStep, ++steps)
        values.push_back({value, steps});
    if (from < top) values.push_back({top, steps});
    return values;
}

std::string Universities(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " university" : " universities");
}

struct Tried {
    ApplicantProfile Profile;
    std::vector<FieldChange> Changes;
    std::string Wording;  // what changes, before the counts
};

Tried Try(const Answer& answer, const ApplicantProfile& profile, int value) {
    Tried tried{profile, {{answer.Field, value, answer.Kind == AnswerKind::YesNo}}, {}};
    SetValue(answer, tried.Profile, value);
    const int now = ValueOf(answer, profile);
    switch (answer.Kind) {
        case AnswerKind::YesNo:
            tried.Wording = answer.Label;
            break;
        case AnswerKind::SubjectTest:
            tried.Wording = std::string(answer.Label) + " " + std::to_string(value) +
                            (now == kNoSubjectScore ? " (none entered now)"
                                                    : " instead of " + std::to_string(now));
            break;
        case AnswerKind::GreSection: {
            // A retaken section's percentile is not known before the test: we
            // take the one the model's own percentile table gives the new score.
            const model::GrePercentiles table = model::EstimatePercentiles(tried.Profile);
            const Int16 percentile = answer.Member == &ApplicantProfile::VerbalScore ? table.Verbal
                                     : answer.Member == &ApplicantProfile::QuantitativeScore
                                         ? table.Quantitative
                                         : table.Analytical;
            if (profile.*answer.Percentile != percentile)
                tried.Changes.push_back({answer.PercentileField, percentile, false});
            tried.Profile.*answer.Percentile = percentile;
            tried.Wording = std::string(answer.Label) + " " + std::to_string(value) +
                            " instead of " + std::to_string(now) + " (percentile " +
                            std::to_string(percentile) + " by the model's table)";
            break;
        }
    }
    return tried;
}

constexpr Target kTargets[] = {Target::Safety, Target::MidRange, Target::LongShot};

struct Found {
    ListChange Change;
    int Steps = 1;
    std::size_t Order = 0;  // the answer's place, for a stable order on ties
};

// The largest gain per step first, then the larger list.
bool Better(const Found& a, const Found& b) {
    const std::int64_t gainA = a.Change.Count - a.Change.CountNow;
    const std::int64_t gainB = b.Change.Count - b.Change.CountNow;
    if (gainA * b.Steps != gainB * a.Steps) return gainA * b.Steps > gainB * a.Steps;
    if (a.Change.Count != b.Change.Count) return a.Change.Count > b.Change.Count;
    return a.Order < b.Order;
}

double Relative(double shortfall, double limit) {
    const double scale = std::fabs(limit);
    return scale > 1e-9 ? shortfall / scale : shortfall;
}

std::optional<double> Number(const std::optional<double>& figure) {
    if (!figure || !std::isfinite(*figure)) return std::nullopt;
    return figure;
}

}  // namespace

QueryLimits LimitsOf(const MatchingQuery& query) {
    QueryLimits limits;
    for (const Condition& condition : kConditions) {
        limits.Limit[IndexOf(condition.Kind)] = LimitOf(query, condition);
        limits.Applies[IndexOf(condition.Kind)] = Applies(query, condition);
    }
    return limits;
}

FigureTable::FigureTable(const std::vector<UniversityFigures>& figures) {
    for (const UniversityFigures& u : figures) Add(u);
}

void FigureTable::Clear() {
    names_.clear();
    for (std::vector<double>& column : figures_) column.clear();
}

namespace {

// A figure as the table keeps it: an at-most figure negated, so that every
// comparison counted reads "from the limit on" (x <= y exactly when
// -x >= -y; an empty figure stays NaN).
double Oriented(const Condition& condition, double value) {
    return condition.AtMost ? -value : value;
}

// Which conditions every query holds: an empty figure there is never listed.
const std::array<bool, kConditions.size()>& Always() {
    static const std::array<bool, kConditions.size()> always = [] {
        std::array<bool, kConditions.size()> result{};
        for (const Condition& condition : kConditions)
            result[IndexOf(condition.Kind)] = AlwaysApplies(condition);
        return result;
    }();
    return always;
}

}  // namespace

void FigureTable::Add(const UniversityFigures& u) {
    std::array<double, kConditions.size()> row{};
    for (const Condition& condition : kConditions) {
        const std::optional<double> figure = Number(FigureOf(u, condition.Kind));
        if (!figure && Always()[IndexOf(condition.Kind)]) return;
        row[IndexOf(condition.Kind)] = Oriented(condition, figure.value_or(kEmpty));
    }
    names_.push_back(u.University);
    for (std::size_t k = 0; k < row.size(); ++k) figures_[k].push_back(row[k]);
}

namespace {

constexpr std::size_t kCount = kConditions.size();
using Columns = std::array<const double*, kCount>;

// The rows passing the first N columns' limits, in one plain sum the
// compiler can vectorise; an empty (NaN) figure fails its comparison.
template <std::size_t N>
std::int64_t CountFrom(const Columns& columns, const std::array<double, kCount>& limits,
                       std::size_t rows) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::int64_t count = 0;
        for (std::size_t i = 0; i < rows; ++i)
            count += (1 & ... & static_cast<int>(columns[I][i] >= limits[I]));
        return count;
    }
    (std::make_index_sequence<N>{});
}

constexpr auto kCountFrom = []<std::size_t... N>(std::index_sequence<N...>) {
    return std::array{&CountFrom<N>...};
}
(std::make_index_sequence<kCount + 1>{});

}  // namespace

std::int64_t FigureTable::Count(const QueryLimits& l) const {
    // Only the columns of the conditions the query holds are read.
    Columns columns{};
    std::array<double, kCount> limits{};
    std::size_t used = 0;
    for (const Condition& condition : kConditions) {
        const std::size_t k = IndexOf(condition.Kind);
        if (!l.Applies[k]) continue;
        columns[used] = figures_[k].data();
        limits[used] = Oriented(condition, l.Limit[k]);
        ++used;
    }
    return kCountFrom[used](columns, limits, names_.size());
}

std::vector<FigureTable::Miss> FigureTable::NearMisses(const QueryLimits& l,
                                                       std::size_t most) const {
    struct Scored {
        double Shortfall;
        std::size_t Row;
        ConditionKind Missed;
        double Needed, Yours;
    };
    std::vector<Scored> misses;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        int failed = 0;
        Scored s{0.0, i, ConditionKind::Quantitative, 0.0, 0.0};
        for (const Condition& condition : kConditions) {
            const std::size_t k = IndexOf(condition.Kind);
            if (!l.Applies[k]) continue;
            const double figure = Oriented(condition, figures_[k][i]), limit = l.Limit[k];
            if (Holds(condition.AtMost, figure, limit)) continue;
            ++failed;
            const double shortfall = condition.AtMost ? figure - limit : limit - figure;
            s = {Relative(shortfall, limit), i, condition.Kind, figure, limit};
        }
        // An empty research figure is missed by no amount a student could make up.
        if (failed == 1 && std::isfinite(s.Needed)) misses.push_back(s);
    }
    const auto order = [&](const Scored& a, const Scored& b) {
        if (a.Shortfall != b.Shortfall) return a.Shortfall < b.Shortfall;
        return names_[a.Row] < names_[b.Row];
    };
    const std::size_t kept = std::min(most, misses.size());
    std::partial_sort(misses.begin(), misses.begin() + static_cast<std::ptrdiff_t>(kept),
                      misses.end(), order);
    std::vector<Miss> result;
    for (std::size_t i = 0; i < kept; ++i)
        result.push_back(
            {names_[misses[i].Row], misses[i].Missed, misses[i].Needed, misses[i].Yours});
    return result;
}

namespace {

using Limits = std::array<QueryLimits, 3>;
using Counts = std::array<std::int64_t, 3>;

Limits LimitsFor(const ApplicantProfile& p, bool matchReputation, bool matchExpenditure) {
    const EvaluationResult r = Evaluate(p).Result;
    Limits limits;
    for (std::size_t t = 0; t < 3; ++t)
        limits[t] =
            LimitsOf(BuildMatchingQuery(p, r, kTargets[t], matchReputation, matchExpenditure));
    return limits;
}

// The advice, given each target's near misses now and a way to count any
// limits: the answers' candidates are tried in order, each answer until
// every target has gained.
template <typename CountOf>
std::array<TargetAdvice, 3> Choose(const ApplicantProfile& profile, bool matchReputation,
                                   bool matchExpenditure, const Limits& now,
                                   std::array<std::vector<FigureTable::Miss>, 3> nearMisses,
                                   const CountOf& countOf) {
    const auto countsFor = [&](const Limits& limits) -> Counts {
        return {countOf(limits[0]), countOf(limits[1]), countOf(limits[2])};
    };
    const Counts countsNow = countsFor(now);
    std::array<TargetAdvice, 3> advice;
    for (std::size_t t = 0; t < 3; ++t) {
        advice[t].Kind = kTargets[t];
        advice[t].CountNow = countsNow[t];
        advice[t].NearMisses = std::move(nearMisses[t]);
    }

    std::array<std::vector<Found>, 3> found;
    for (std::size_t order = 0; order < std::size(kAnswers); ++order) {
        const Answer& answer = kAnswers[order];
        std::array<bool, 3> done{};
        // Many steps leave the limits as they were: count those once.
        std::optional<std::pair<Limits, Counts>> last;
        for (const Candidate& candidate : CandidatesFor(answer, profile)) {
            if (done[0] && done[1] && done[2]) break;
            const Tried tried = Try(answer, profile, candidate.Value);
            const Limits limits = LimitsFor(tried.Profile, matchReputation, matchExpenditure);
            if (!last || !(last->first == limits)) last = std::pair{limits, countsFor(limits)};
            for (std::size_t t = 0; t < 3; ++t) {
                const std::int64_t count = last->second[t];
                if (done[t] || count <= countsNow[t]) continue;
                done[t] = true;
                ListChange change{tried.Changes,
                                  tried.Wording + ": " + Universities(count) + " instead of " +
                                      std::to_string(countsNow[t]),
                                  count, countsNow[t]};
                found[t].push_back({std::move(change), candidate.Steps, order});
            }
        }
    }
    for (std::size_t t = 0; t < 3; ++t) {
        std::sort(found[t].begin(), found[t].end(), Better);
        for (std::size_t i = 0; i < found[t].size() && i < kMostChanges; ++i)
            advice[t].Changes.push_back(std::move(found[t][i].Change));
    }
    return advice;
}

// Limits as a key of the counts: their exact bits, so that any value, NaN
// included, finds its own count.
using LimitsKey = std::pair<std::array<std::uint64_t, kCount>, std::array<bool, kCount>>;
LimitsKey KeyOf(const QueryLimits& limits) {
    LimitsKey key{{}, limits.Applies};
    for (std::size_t k = 0; k < kCount; ++k)
        key.first[k] = std::bit_cast<std::uint64_t>(limits.Limit[k]);
    return key;
}

// A near miss's shortfall, as NearMisses ranks it.
double ShortfallOf(const FigureTable::Miss& miss) {
    const double shortfall =
        ConditionOf(miss.Missed).AtMost ? miss.Needed - miss.Yours : miss.Yours - miss.Needed;
    return Relative(shortfall, miss.Yours);
}

// The nearest misses of two blocks, as one table would rank them.
void KeepNearest(std::vector<FigureTable::Miss>& kept, std::vector<FigureTable::Miss>&& more) {
    if (more.empty()) return;
    kept.insert(kept.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FigureTable::Miss& a, const FigureTable::Miss& b) {
                         const double x = ShortfallOf(a), y = ShortfallOf(b);
                         if (x != y) return x < y;
                         return a.University < b.University;
                     });
    if (kept.size() > kMostNearMisses) kept.resize(kMostNearMisses);
}

}  // namespace

std::array<TargetAdvice, 3> Advise(const ApplicantProfile& profile, bool matchReputation,
                                   bool matchExpenditure, const FigureTable& table) {
    const Limits now = LimitsFor(profile, matchReputation, matchExpenditure);
    std::array<std::vector<FigureTable::Miss>, 3> nearMisses;
    for (std::size_t t = 0; t < 3; ++t) nearMisses[t] = table.NearMisses(now[t], kMostNearMisses);
    return Choose(profile, matchReputation, matchExpenditure, now, std::move(nearMisses),
                  [&](const QueryLimits& limits) { return table.Count(limits); });
}

std::array<TargetAdvice, 3> Advise(const ApplicantProfile& profile, bool matchReputation,
                                   bool matchExpenditure, const FigureBlocks& blocks) {
    const Limits now = LimitsFor(profile, matchReputation, matchExpenditure);
    // Every limits any candidate can ask for, counted in one pass: more than
    // the table's way counts (it stops at each answer's first gain), but
    // each block is read once.
    std::map<LimitsKey, std::pair<QueryLimits, std::int64_t>> counts;
    const auto want = [&](const Limits& limits) {
        for (const QueryLimits& l : limits) counts.try_emplace(KeyOf(l), l, 0);
    };
    want(now);
    for (const Answer& answer : kAnswers)
        for (const Candidate& candidate : CandidatesFor(answer, profile))
            want(LimitsFor(Try(answer, profile, candidate.Value).Profile, matchReputation,
                           matchExpenditure));
    std::array<std::vector<FigureTable::Miss>, 3> nearMisses;
    blocks([&](const FigureTable& block) {
        for (auto& [key, counted] : counts) counted.second += block.Count(counted.first);
        for (std::size_t t = 0; t < 3; ++t)
            KeepNearest(nearMisses[t], block.NearMisses(now[t], kMostNearMisses));
    });
    return Choose(profile, matchReputation, matchExpenditure, now, std::move(nearMisses),
                  [&](const QueryLimits& limits) { return counts.at(KeyOf(limits)).second; });
}

ApplicantProfile Applied(ApplicantProfile profile, const std::vector<FieldChange>& changes) {
    for (const FieldChange& change : changes)
        for (const Answer& answer : kAnswers) {
            if (change.Field == answer.Field)
                SetValue(answer, profile, change.Value);
            else if (answer.PercentileField != nullptr && change.Field == answer.PercentileField)
                profile.*answer.Percentile = static_cast<Int16>(change.Value);
        }
    return profile;
}

std::string NearMissText(const FigureTable::Miss& miss) {
    const std::string& name = miss.University;
    switch (miss.Missed) {
        case ConditionKind::Quantitative:
        case ConditionKind::Analytical:
            return name + ": expects " + std::string(ConditionName(miss.Missed)) + " " +
                   Readable(miss.Needed) + ", your limit is " + Readable(miss.Yours);
        case ConditionKind::Acceptance: {
            std::string needed = Readable(miss.Needed, Figure::Percent);
            std::string yours = Readable(miss.Yours, Figure::Percent);
            // 28.9 % against 29 % would read "29 %" twice: one decimal then.
            if (needed == yours) {
                needed = Readable(miss.Needed * 100) + " %";
                yours = Readable(miss.Yours * 100) + " %";
            }
            return name + ": admits " + needed + " of applicants, your limit is at least " + yours;
        }
        case ConditionKind::Reputation:
            return name + ": reputation " + Readable(miss.Needed) + ", you asked for at least " +
                   Readable(miss.Yours);
        case ConditionKind::Expenditure:
            break;
    }
    return name + ": research money " + Readable(miss.Needed) +
           " per faculty member, you asked for at least " + Readable(miss.Yours);
}

}  // namespace telvaro::matching
