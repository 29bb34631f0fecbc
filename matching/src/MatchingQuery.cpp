// The limits for the kind of target and the matching query's text: the whole
// query, and each condition as SQL (of which the why-counts' queries are made).

#include <cstdint>
#include <string>
#include <string_view>

#include "telvaro/matching/Conditions.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Arithmetic.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;
using telvaro::model::Int16;
using telvaro::model::RoundHalfEven;

namespace telvaro::matching {
namespace {

// Safety schools: the allowances shrink and more schools accept the applicant.
constexpr double kSafetyAdjustmentDivisor = 1.8;
constexpr double kSafetyAcceptanceFactor = 1.5;
// Long shots: the allowances grow (quantitative more than analytical).
constexpr double kLongShotAnalyticalFactor = 1.2;
constexpr double kLongShotQuantitativeFactor = 1.3;
constexpr double kLongShotAcceptanceDivisor = 1.12;

// The query text is made only of this constant, the conditions' pieces and
// numbers formatted by IntegerText and NumberText, so no outside text ever
// reaches the SQL. It is the system's interface to the university table and
// stays exactly as it is, blanks and letter case included.
constexpr std::string_view kSelect =
    " Select University, (reputationa + reputationr) /2  as Reputation , Quantitative , "
    "Analytical , Acceptance from universitydatabase where    ";

static_assert(kSelect.size() == 140);
// Room for one number's text: "-1.23456789012346E+308" and any 64-bit integer fit.
constexpr std::size_t kNumberRoom = 24;

constexpr std::size_t kRoomForConditions = [] {
    std::size_t room = 0;
    for (const Condition& condition : kConditions)
        room += condition.Joiner.size() + condition.Compared.size() + kNumberRoom;
    return room;
}();

// round(adjustment op factor + score), in double precision, halves to even.
// Scores and adjustments are 16-bit, so the result always fits 32 bits.
std::int32_t Scaled(double scaledAdjustment, Int16 score) {
    return static_cast<std::int32_t>(RoundHalfEven(scaledAdjustment + static_cast<double>(score)));
}

// The limits of `target` for one profile and its evaluation (a stray value
// gets mid range's).
TargetLimits LimitsFor(const ApplicantProfile& profile, const EvaluationResult& result,
                       Target target) {
    // Mid range: the plain sums, formed in 32 bits so that no score and
    // allowance can overflow.
    TargetLimits limits{target, std::int32_t{profile.AnalyticalScore} + result.AnalyticalAdjustment,
                        std::int32_t{profile.QuantitativeScore} + result.QuantitativeAdjustment,
                        result.AcceptanceLevel};

    const double analyticalAdjustment = result.AnalyticalAdjustment;
    const double quantitativeAdjustment = result.QuantitativeAdjustment;
    if (target == Target::Safety) {
        limits.AnalyticalLimit =
            Scaled(analyticalAdjustment / kSafetyAdjustmentDivisor, profile.AnalyticalScore);
        limits.QuantitativeLimit =
            Scaled(quantitativeAdjustment / kSafetyAdjustmentDivisor, profile.QuantitativeScore);
        limits.AcceptanceLimit = result.AcceptanceLevel * kSafetyAcceptanceFactor;
    } else if (target == Target::LongShot) {
        limits.AnalyticalLimit =
            Scaled(analyticalAdjustment * kLongShotAnalyticalFactor, profile.AnalyticalScore);
        limits.QuantitativeLimit =
            Scaled(quantitativeAdjustment * kLongShotQuantitativeFactor, profile.QuantitativeScore);
        limits.AcceptanceLimit = result.AcceptanceLevel / kLongShotAcceptanceDivisor;
    }
    return limits;
}

}  // namespace

double LimitValue(const MatchingQuery& query, ConditionKind kind) {
    switch (kind) {
        case ConditionKind::Quantitative:
            return query.QuantitativeLimit;
        case ConditionKind::Analytical:
            return query.AnalyticalLimit;
        case ConditionKind::Acceptance:
            return query.AcceptanceLimit;
        case ConditionKind::Reputation:
            return query.ReputationLimit;
        case ConditionKind::Expenditure:
            break;
    }
    return query.ExpenditureLimit;
}

void AppendLimitText(std::string& out, const MatchingQuery& query, const Condition& condition) {
    const double limit = LimitValue(query, condition.Kind);
    if (condition.WholeNumber) {
        AppendIntegerText(out, static_cast<std::int64_t>(limit));
    } else {
        AppendNumberText(out, limit);
    }
}

std::string ConditionText(const MatchingQuery& query, const Condition& condition) {
    std::string text(condition.Compared);
    AppendLimitText(text, query, condition);
    return text;
}

MatchingQuery BuildMatchingQuery(const ApplicantProfile& profile, const EvaluationResult& result,
                                 Target target, bool matchReputation, bool matchExpenditure) {
    MatchingQuery query;
    BuildMatchingQuery(profile, result, target, matchReputation, matchExpenditure, query);
    return query;
}

void BuildMatchingQuery(const ApplicantProfile& profile, const EvaluationResult& result,
                        Target target, bool matchReputation, bool matchExpenditure,
                        MatchingQuery& query) {
    query.TargetKind = target;
    query.MatchReputation = matchReputation;
    query.MatchExpenditure = matchExpenditure;

    query.Targets = {LimitsFor(profile, result, Target::Safety),
                     LimitsFor(profile, result, Target::MidRange),
                     LimitsFor(profile, result, Target::LongShot)};
    const TargetLimits& limits =
        query.Targets[static_cast<std::size_t>(CodeOf(TargetFromCode(CodeOf(target))) - 1)];
    query.AnalyticalLimit = limits.AnalyticalLimit;
    query.QuantitativeLimit = limits.QuantitativeLimit;
    query.AcceptanceLimit = limits.AcceptanceLimit;
    // Without the reputation condition the mean is compared with 0.
    query.ReputationLimit = matchReputation ? static_cast<double>(result.ReputationLevel) : 0.0;
    query.ExpenditureLimit = result.ExpenditureThreshold;

    std::string& text = query.Text;
    text.clear();
    text.reserve(kSelect.size() + kRoomForConditions);
    text += kSelect;
    for (const Condition& condition : kConditions) {
        if (!Applies(query, condition)) continue;
        text += condition.Joiner;
        text += condition.Compared;
        AppendLimitText(text, query, condition);
    }
}

}  // namespace telvaro::matching
