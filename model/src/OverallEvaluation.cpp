// The overall evaluation: component scores to overall score, acceptance level,
// reputation level, expenditure threshold and the two test-score adjustments.

#include <array>
#include <limits>
#include <string>

#include "ScoreChain.h"
#include "telvaro/model/Arithmetic.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Readable.h"

namespace telvaro::model {
namespace {

// Component sums run to about 130; the overall score is out of 100.
constexpr WideInteger kScaledTo = 100;
constexpr WideInteger kScaledFrom = 130;
constexpr double kScaleFactor = static_cast<double>(kScaledTo) / kScaledFrom;
constexpr WideInteger kStartingExpenditureThreshold = 100;

std::string SignedNumber(double value) {
    return (value < 0 ? "" : "+") + ExplainedNumber(value);
}

// The acceptance level reads as the percentage the screens show.
std::string Percent(double level) {
    return Readable(level, Figure::Percent);
}
std::string SignedPercent(double change) {
    return (change < 0 ? "" : "+") + Percent(change);
}

// Out of line and cold, as the score chains' (ScoreChain.h): the rule gets
// the figures as they stand, so nothing of the caller's needs an address.
template <typename Rule>
[[gnu::cold, gnu::noinline]] void RecordOverall(std::vector<OverallStep>* steps, Rule rule,
                                                OverallFigures figures) {
    AppendOverall(*steps, rule(figures), figures);
}

// The overall figures as the rules change them, each change recorded when a
// recorder is given.
class OverallChain {
  public:
    explicit OverallChain(Steps* steps) : steps_(steps != nullptr ? &steps->Overall : nullptr) {}

    OverallFigures& Figures() { return figures_; }
    bool Recording() const { return steps_ != nullptr; }

    // rule(figures) gives the step's words; rules capture by value.
    template <typename Rule>
    void Record(Rule rule) {
        if (steps_ != nullptr) [[unlikely]]
            RecordOverall(steps_, rule, figures_);
    }

  private:
    std::vector<OverallStep>* steps_;
    OverallFigures figures_;
};

// --- The band table ----------------------------------------------------------

// One row: overall values below Limit (up to it, where LimitIncluded) take
// the row, unless an earlier row took them.
struct ScoreBand {
    double Limit;
    bool LimitIncluded;
    double AcceptanceLevel;
    WideInteger AnalyticalAdjustment;
    WideInteger QuantitativeAdjustment;
};

// Rows from the top, first match. The middle rows have whole-number bounds; a
// value between two rows (60 to 61, 82 to 83, 98 to 99) stays in the
// lower-scoring row, as each row runs on up to where the next one starts.
constexpr std::array<ScoreBand, 6> kScoreBands{{
    {50, false, 0.45, 5, 7},
    {61, false, 0.35, 8, 9},    // 50 to 60, and the gap up to 61
    {83, false, 0.29, 9, 9},    // 61 to 82, and the gap up to 83
    {99, false, 0.29, 12, 10},  // 83 to 98, and the gap up to 99
    {110, true, 0.30, 15, 14},
    {std::numeric_limits<double>::infinity(), true, 0.21, 17, 16},  // above 110
}};

std::size_t BandRow(double overall) {
    // Unrolled, the lookup is as quick as a chain of ifs.
#pragma GCC unroll 8
    for (std::size_t row = 0; row + 1 < kScoreBands.size(); ++row) {
        const ScoreBand& band = kScoreBands[row];
        if (band.LimitIncluded ? overall <= band.Limit : overall < band.Limit) return row;
    }
    return kScoreBands.size() - 1;
}

// The row's overall values as the step names them: "below 50", "50 to 60",
// "above 110".
std::string BandRange(std::size_t row) {
    const auto N = ExplainedNumber;
    if (row == 0) return Words() + "below " + N(kScoreBands[0].Limit);
    const ScoreBand& previous = kScoreBands[row - 1];
    if (row + 1 == kScoreBands.size()) return Words() + "above " + N(previous.Limit);
    const ScoreBand& band = kScoreBands[row];
    return N(previous.Limit) + " to " + N(band.LimitIncluded ? band.Limit : band.Limit - 1);
}

std::string Allowances(const OverallFigures& f) {
    return Words() + "analytical allowance " + Whole(f.AnalyticalAdjustment) +
           ", quantitative allowance " + Whole(f.QuantitativeAdjustment);
}

void ApplyBand(OverallChain& chain) {
    OverallFigures& f = chain.Figures();
    const std::size_t row = BandRow(f.OverallScore);
    const ScoreBand& band = kScoreBands[row];
    f.AcceptanceLevel = band.AcceptanceLevel;
    f.AnalyticalAdjustment = band.AnalyticalAdjustment;
    f.QuantitativeAdjustment = band.QuantitativeAdjustment;
    chain.Record([row](const OverallFigures& f) {
        return Words() + "overall score " + BandRange(row) + ": acceptance level " +
               Percent(f.AcceptanceLevel) + ", " + Allowances(f);
    });
}

// --- The reputation value ----------------------------------------------------

constexpr double kReputationPerPoint = 0.125;
constexpr double kReputationBase = 0.7;
// Entered scores below this sum with a reputation above kReputationForCut lose
// kReputationCut.
constexpr WideInteger kEnteredSumForCut = 1510;
constexpr double kReputationForCut = 4.37;
constexpr double kReputationCut = 1.33;
constexpr double kReputationCap = 5;  // at least: kCappedReputation
constexpr double kCappedReputation = 4.3;

// Uses only the entered scores and two component scores, none of which the
// corrections change.
void ApplyReputation(OverallChain& chain, const ApplicantProfile& profile, Int16 grade,
                     Int16 personal) {
    double& reputation = chain.Figures().Reputation;
    const WideInteger sum = WideInteger{grade} + personal;
    reputation = static_cast<double>(sum) * kReputationPerPoint + kReputationBase;
    chain.Record([sum](const OverallFigures& f) {
        return Words() + "grade and personal scores together " + Whole(sum) + ", times " +
               ExplainedNumber(kReputationPerPoint) + ", plus " + ExplainedNumber(kReputationBase) +
               ": reputation " + ExplainedNumber(f.Reputation);
    });
    const WideInteger enteredSum = WideInteger{profile.AnalyticalScore} + profile.QuantitativeScore;
    if (enteredSum < kEnteredSumForCut && reputation > kReputationForCut) {
        reputation -= kReputationCut;
        chain.Record([enteredSum](const OverallFigures&) {
            return Words() + "Analytical and Quantitative together " + Whole(enteredSum) +
                   ", below " + Whole(kEnteredSumForCut) + ", with reputation above " +
                   ExplainedNumber(kReputationForCut) + ": reputation " +
                   SignedNumber(-kReputationCut);
        });
    }
    if (reputation >= kReputationCap) {
        reputation = kCappedReputation;
        chain.Record([](const OverallFigures&) {
            return Words() + "reputation " + ExplainedNumber(kReputationCap) +
                   " or more: reputation " + ExplainedNumber(kCappedReputation);
        });
    }
}

// --- The corrections ---------------------------------------------------------

// How a correction changes one figure.
template <typename T>
struct Change {
    enum class How : unsigned char { Keep, Set, Add, FollowQuantitative };
    How Kind = How::Keep;
    T Amount{};
};
template <typename T>
constexpr Change<T> SetTo(T value) {
    return {Change<T>::How::Set, value};
}
template <typename T>
constexpr Change<T> By(T amount) {
    return {Change<T>::How::Add, amount};
}
// The analytical allowance set to the new quantitative one plus `offset`.
constexpr Change<WideInteger> QuantitativePlus(WideInteger offset) {
    return {Change<WideInteger>::How::FollowQuantitative, offset};
}

struct Effects {
    Change<double> AcceptanceLevel;
    Change<WideInteger> Quantitative{};
    Change<WideInteger> Analytical{};
    Change<WideInteger> Expenditure{};
};

template <typename T>
void Apply(const Change<T>& change, T& value, T quantitative) {
    using How = typename Change<T>::How;
    switch (change.Kind) {
        case How::Keep:
            break;
        case How::Set:
            value = change.Amount;
            break;
        case How::Add:
            value += change.Amount;
            break;
        case How::FollowQuantitative:
            value = quantitative + change.Amount;
            break;
    }
}

// "acceptance level 39 %" for a value set, "acceptance level -6 %" for a
// change; the allowances and the research money limit in points.
template <typename T>
std::string Told(const char* figure, const Change<T>& change, bool percent = false) {
    using How = typename Change<T>::How;
    const double amount = static_cast<double>(change.Amount);
    const std::string name(figure);
    switch (change.Kind) {
        case How::Set:
            return name + " " + (percent ? Percent(amount) : ExplainedNumber(amount));
        case How::Add:
            return name + " " + (percent ? SignedPercent(amount) : SignedNumber(amount));
        case How::FollowQuantitative:
            return name + " " + ExplainedNumber(amount < 0 ? -amount : amount) +
                   (amount < 0 ? " below it" : " above it");
        case How::Keep:
            break;
    }
    return {};
}

std::string Told(const Effects& e) {
    std::string text = Told("acceptance level", e.AcceptanceLevel, true);
    using How = Change<WideInteger>::How;
    const bool same =
        e.Quantitative.Kind == e.Analytical.Kind && e.Quantitative.Amount == e.Analytical.Amount;
    if (same && e.Quantitative.Kind != How::Keep)
        text += ", " + Told("allowances", e.Quantitative);
    else if (!same)
        text += ", " + Told("quantitative allowance", e.Quantitative) + ", " +
                Told("analytical allowance", e.Analytical);
    if (e.Expenditure.Kind != How::Keep) text += ", " + Told("research money limit", e.Expenditure);
    return text;
}

// Applies the effects in order (the quantitative allowance before the
// analytical one that may follow it) and records "condition: effects".
template <typename Condition>
void Correct(OverallChain& chain, const Effects& effects, Condition condition) {
    OverallFigures& f = chain.Figures();
    Apply(effects.AcceptanceLevel, f.AcceptanceLevel, 0.0);
    Apply(effects.Quantitative, f.QuantitativeAdjustment, f.QuantitativeAdjustment);
    Apply(effects.Analytical, f.AnalyticalAdjustment, f.QuantitativeAdjustment);
    Apply(effects.Expenditure, f.ExpenditureThreshold, 0);
    // The words are made only when recording; building their ingredients
    // would cost every evaluation.
    // Each call site has its own condition type and its own constant effects,
    // so its words are made once.
    if (chain.Recording()) [[unlikely]]
        chain.Record([condition, effects](const OverallFigures&) {
            static const std::string words = WordsOf(condition) + ": " + Told(effects);
            return words;
        });
}

// A range of a whole-number score that reads as it compares.
class Range {
  public:
    static constexpr Range Below(WideInteger bound) { return {kLowest, bound - 1, Form::Below}; }
    static constexpr Range Above(WideInteger bound) { return {bound + 1, kHighest, Form::Above}; }
    static constexpr Range OrMore(WideInteger bound) { return {bound, kHighest, Form::OrMore}; }
    static constexpr Range FromTo(WideInteger low, WideInteger high) {
        return {low, high, Form::FromTo};
    }

    constexpr bool Holds(WideInteger score) const { return score >= low_ && score <= high_; }

    std::string Text() const {
        switch (form_) {
            case Form::Below:
                return Words() + "below " + Whole(high_ + 1);
            case Form::Above:
                return Words() + "above " + Whole(low_ - 1);
            case Form::OrMore:
                return Whole(low_) + " or more";
            case Form::FromTo:
                break;
        }
        return Whole(low_) + " to " + Whole(high_);
    }

  private:
    enum class Form : unsigned char { Below, Above, OrMore, FromTo };
    static constexpr WideInteger kLowest = std::numeric_limits<WideInteger>::min();
    static constexpr WideInteger kHighest = std::numeric_limits<WideInteger>::max();

    constexpr Range(WideInteger low, WideInteger high, Form form)
        : low_(low), high_(high), form_(form) {}

    WideInteger low_;
    WideInteger high_;
    Form form_;
};

// The corrections to the band row, in order; each sees what the ones before
// it left. They look at the personal, academic and achievement scores and move
// the acceptance level and the two allowances; the academic ones also move the
// expenditure threshold. An outstanding achievement score overrides the band
// row and the two personal-score corrections before it.
void ApplyCorrections(OverallChain& chain, Int16 personal, Int16 academic, Int16 achievement) {
    using R = Range;
    // Weak personal score; the analytical allowance follows the new
    // quantitative one.
    if (static constexpr R p = R::Below(11); p.Holds(personal))
        Correct(chain, {SetTo(0.39), By(-12), QuantitativePlus(-11)},
                [] { return Words() + "weak personal score, " + p.Text(); });
    // Good personal score; likewise.
    if (static constexpr R p = R::FromTo(18, 21); p.Holds(personal))
        Correct(chain, {SetTo(0.30), By(2), QuantitativePlus(1)},
                [] { return Words() + "good personal score, " + p.Text(); });
    // Outstanding achievement: discards the band row and the two above.
    if (static constexpr R a = R::Above(35); a.Holds(achievement))
        Correct(chain, {SetTo(0.12), SetTo(23), SetTo(23)},
                [] { return Words() + "outstanding achievement score, " + a.Text(); });
    if (static constexpr R a = R::FromTo(21, 24); a.Holds(achievement))
        Correct(chain, {By(-0.06)},
                [] { return Words() + "strong achievement score, " + a.Text(); });
    if (static constexpr R a = R::FromTo(25, 35); a.Holds(achievement))
        Correct(chain, {By(-0.04)},
                [] { return Words() + "very strong achievement score, " + a.Text(); });
    if (static constexpr R c = R::Below(20); c.Holds(academic))
        Correct(chain, {By(0.07), By(-3), By(-3)},
                [] { return std::string("weak academic score"); });
    // Middling academic score with a strong achievement score: the first
    // correction to touch the threshold, so it sets it.
    if (static constexpr R c = R::FromTo(20, 29), a = R::Above(23);
        c.Holds(academic) && a.Holds(achievement))
        Correct(chain, {By(-0.20), By(4), By(3), SetTo(140)}, [] {
            return Words() + "middling academic score, " + c.Text() + ", with achievement " +
                   a.Text();
        });
    // Middling academic score, fair achievement and a strong personal score.
    if (static constexpr R c = R::FromTo(20, 29), a = R::Above(16), p = R::Above(22);
        c.Holds(academic) && a.Holds(achievement) && p.Holds(personal))
        Correct(chain, {By(-0.18), By(4), By(3), By(20)}, [] {
            return Words() + "middling academic score, " + c.Text() + ", with achievement " +
                   a.Text() + " and personal " + p.Text();
        });
    // Good academic score with a weak achievement score.
    if (static constexpr R c = R::FromTo(25, 29), a = R::Below(12);
        c.Holds(academic) && a.Holds(achievement))
        Correct(chain, {By(0.04), By(-3), By(-3), By(-10)}, [] {
            return Words() + "good academic score, " + c.Text() + ", with achievement " + a.Text();
        });
    // High academic score with a modest achievement score.
    if (static constexpr R c = R::OrMore(30), a = R::Below(19);
        c.Holds(academic) && a.Holds(achievement))
        Correct(chain, {By(-0.06), By(3), By(3), By(-3)}, [] {
            return Words() + "high academic score, " + c.Text() + ", with achievement " + a.Text();
        });
    // High academic score with a strong achievement score.
    if (static constexpr R c = R::OrMore(30), a = R::Above(20);
        c.Holds(academic) && a.Holds(achievement))
        Correct(chain, {By(-0.09), By(5), By(4), By(28)}, [] {
            return Words() + "high academic score, " + c.Text() + ", with achievement " + a.Text();
        });
    // Top academic score with a strong achievement score, on top of the one
    // before.
    if (static constexpr R c = R::OrMore(35), a = R::Above(23);
        c.Holds(academic) && a.Holds(achievement))
        Correct(chain, {By(-0.06), By(6), By(5), By(70)}, [] {
            return Words() + "top academic score, " + c.Text() + ", with achievement " + a.Text();
        });
}

}  // namespace

EvaluationResult CombineComponentScores(const ApplicantProfile& profile, Int16 personal,
                                        Int16 academic, Int16 achievement, Int16 grade,
                                        Steps* steps) {
    OverallChain chain(steps);
    OverallFigures& f = chain.Figures();
    const WideInteger componentSum = WideInteger{academic} + personal + achievement + grade;
    f.OverallScore = static_cast<double>(componentSum) * kScaleFactor;
    f.ExpenditureThreshold = kStartingExpenditureThreshold;
    chain.Record([=](const OverallFigures& f) {
        return Words() + "component scores " + Whole(academic) + " + " + Whole(personal) + " + " +
               Whole(achievement) + " + " + Whole(grade) + " = " + Whole(componentSum) +
               ", times " + Whole(kScaledTo) + "/" + Whole(kScaledFrom) + ": overall score " +
               Readable(f.OverallScore) + "; research money limit starts from " +
               Whole(kStartingExpenditureThreshold);
    });
    ApplyBand(chain);
    ApplyReputation(chain, profile, grade, personal);
    ApplyCorrections(chain, personal, academic, achievement);

    // Whatever the scores, the band and the corrections only pick and add
    // small constants: the adjustments stay within -19 to 34 and the threshold
    // within 90 to 198, so they fit 16 bits. The reputation value lies between
    // -8192 and 5, so its rounding always has a value.
    f.Reputation = RoundToInt16(f.Reputation).value_or(0);
    chain.Record([](const OverallFigures& f) {
        return Words() + "reputation rounded: reputation level " + ExplainedNumber(f.Reputation) +
               "; acceptance level " + Percent(f.AcceptanceLevel) + ", " + Allowances(f) +
               ", research money limit " + Whole(f.ExpenditureThreshold);
    });

    EvaluationResult result;
    result.PersonalScore = personal;
    result.AcademicScore = academic;
    result.AchievementScore = achievement;
    result.GradeScore = grade;
    result.AcceptanceLevel = f.AcceptanceLevel;
    result.ExpenditureThreshold = static_cast<Int16>(f.ExpenditureThreshold);
    result.ReputationLevel = static_cast<Int16>(f.Reputation);
    result.OverallScore = f.OverallScore;
    result.AnalyticalAdjustment = static_cast<Int16>(f.AnalyticalAdjustment);
    result.QuantitativeAdjustment = static_cast<Int16>(f.QuantitativeAdjustment);
    return result;
}

Evaluation Evaluate(const ApplicantProfile& profile, Steps* steps) {
    const Int16 personal = ScorePersonal(profile, steps);
    const Int16 academic = ScoreAcademic(profile, steps);
    const AchievementScores achievement = ScoreAchievement(profile, academic, steps);
    const Int16 grade = ScoreGrades(profile, steps);
    return {CombineComponentScores(profile, personal, achievement.Academic, achievement.Achievement,
                                   grade, steps),
            PercentilesToUse(profile)};
}

void EvaluateApplicant(Records& records, const std::function<void()>& thenShowResults) {
    const Evaluation evaluation = Evaluate(records.Profile);
    ApplicantProfile& profile = records.Profile;
    profile.VerbalPercentile = evaluation.Percentiles.Verbal;
    profile.QuantitativePercentile = evaluation.Percentiles.Quantitative;
    profile.AnalyticalPercentile = evaluation.Percentiles.Analytical;
    records.Result = evaluation.Result;
    if (thenShowResults) thenShowResults();
}

}  // namespace telvaro::model
