// The limits for the kind of target and the text of the matching query.

#include <cstdint>
#include <string>
#include <string_view>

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

// The query text is made only of these constants and of numbers formatted by
// IntegerText and NumberText, so no outside text ever reaches the SQL. It is
// the system's interface to the university table and stays exactly as it is,
// blanks and letter case included.
constexpr std::string_view kSelectUpToQuantitative =
    " Select University, (reputationa + reputationr) /2  as Reputation , Quantitative , "
    "Analytical , Acceptance from universitydatabase where    Quantitative <= ";
constexpr std::string_view kAndAnalytical = " and Analytical <= ";
constexpr std::string_view kAndAcceptance = " and Acceptance >= ";
constexpr std::string_view kAndReputation = " and ((reputationa + reputationr) /2)  >= ";
constexpr std::string_view kAndExpenditure = " And expenditureperfaculty >= ";

static_assert(kSelectUpToQuantitative.size() == 156);
static_assert(kAndAnalytical.size() == 19);
static_assert(kAndAcceptance.size() == 19);
static_assert(kAndReputation.size() == 42);
static_assert(kAndExpenditure.size() == 30);
// Room for one number's text: "-1.23456789012346E+308" and any 64-bit integer fit.
constexpr std::size_t kNumberRoom = 24;

// round(adjustment op factor + score), in double precision, halves to even.
// Scores and adjustments are 16-bit, so the result always fits 32 bits.
std::int32_t Scaled(double scaledAdjustment, Int16 score) {
    return static_cast<std::int32_t>(RoundHalfEven(scaledAdjustment + static_cast<double>(score)));
}

void SetLimitsForTarget(MatchingQuery& query, const ApplicantProfile& profile,
                        const EvaluationResult& result) {
    // Mid range: the plain sums, formed in 32 bits so that no score and
    // allowance can overflow.
    query.AnalyticalLimit = std::int32_t{profile.AnalyticalScore} + result.AnalyticalAdjustment;
    query.QuantitativeLimit =
        std::int32_t{profile.QuantitativeScore} + result.QuantitativeAdjustment;
    query.AcceptanceLimit = result.AcceptanceLevel;

    const double analyticalAdjustment = result.AnalyticalAdjustment;
    const double quantitativeAdjustment = result.QuantitativeAdjustment;
    if (query.TargetKind == Target::Safety) {
        query.AnalyticalLimit =
            Scaled(analyticalAdjustment / kSafetyAdjustmentDivisor, profile.AnalyticalScore);
        query.QuantitativeLimit =
            Scaled(quantitativeAdjustment / kSafetyAdjustmentDivisor, profile.QuantitativeScore);
        query.AcceptanceLimit = result.AcceptanceLevel * kSafetyAcceptanceFactor;
    } else if (query.TargetKind == Target::LongShot) {
        query.AnalyticalLimit =
            Scaled(analyticalAdjustment * kLongShotAnalyticalFactor, profile.AnalyticalScore);
        query.QuantitativeLimit =
            Scaled(quantitativeAdjustment * kLongShotQuantitativeFactor, profile.QuantitativeScore);
        query.AcceptanceLimit = result.AcceptanceLevel / kLongShotAcceptanceDivisor;
    }
}

}  // namespace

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

    SetLimitsForTarget(query, profile, result);
    // Without the reputation condition the mean is compared with 0.
    query.ReputationLimit = matchReputation ? static_cast<double>(result.ReputationLevel) : 0.0;
    query.ExpenditureClause.clear();
    if (matchExpenditure) {
        query.ExpenditureClause.reserve(kAndExpenditure.size() + kNumberRoom);
        query.ExpenditureClause += kAndExpenditure;
        AppendIntegerText(query.ExpenditureClause, result.ExpenditureThreshold);
    }

    std::string& text = query.Text;
    text.clear();
    text.reserve(kSelectUpToQuantitative.size() + kAndAnalytical.size() + kAndAcceptance.size() +
                 kAndReputation.size() + 4 * kNumberRoom + query.ExpenditureClause.size());
    text += kSelectUpToQuantitative;
    AppendIntegerText(text, query.QuantitativeLimit);
    text += kAndAnalytical;
    AppendIntegerText(text, query.AnalyticalLimit);
    text += kAndAcceptance;
    AppendNumberText(text, query.AcceptanceLimit);
    text += kAndReputation;
    AppendNumberText(text, query.ReputationLimit);
    text += query.ExpenditureClause;
}

}  // namespace telvaro::matching
