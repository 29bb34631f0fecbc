// The limits by kind of target and the exact query text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;
using telvaro::model::Flag;
using telvaro::model::FlagFromStored;
using telvaro::model::Int16;
using telvaro::model::IsTrue;
using telvaro::model::kFalse;
using telvaro::model::kTrue;
using telvaro::model::Records;

namespace telvaro {

using matching::BuildMatchingQuery;
using matching::IntegerText;
using matching::MatchingQuery;
using matching::Target;
using matching::TargetFromCode;
namespace {

using fixtures::WorkedApplicant;

// The query's fixed texts, written out independently of the library.
const std::string kSelect =
    " Select University, (reputationa + reputationr) /2  as Reputation , Quantitative , "
    "Analytical , Acceptance from universitydatabase where    Quantitative <= ";
const std::string kAndAnalytical = " and Analytical <= ";
const std::string kAndAcceptance = " and Acceptance >= ";
const std::string kAndReputation = " and ((reputationa + reputationr) /2)  >= ";
const std::string kExpenditure = " And expenditureperfaculty >= ";

std::string QueryText(const std::string& quantitative, const std::string& analytical,
                      const std::string& acceptance, const std::string& reputation,
                      const std::string& clause) {
    return kSelect + quantitative + kAndAnalytical + analytical + kAndAcceptance + acceptance +
           kAndReputation + reputation + clause;
}

TEST(MatchingQueryPieces, HaveTheirExactLengths) {
    // A slip in copying the blanks would show here before it shows as a
    // mismatch of whole query texts.
    EXPECT_EQ(kSelect.size(), 156u);
    EXPECT_EQ(kAndAnalytical.size(), 19u);
    EXPECT_EQ(kAndAcceptance.size(), 19u);
    EXPECT_EQ(kAndReputation.size(), 42u);
    EXPECT_EQ(kExpenditure.size(), 30u);
}

// The kind of target and the two conditions as stored codes and flags,
// converted as the records are read.
struct WorkedCall {
    const char* name;
    Int16 type;
    Flag reputation;
    Flag expenditure;
    std::int32_t analyticalLimit;
    std::int32_t quantitativeLimit;
    std::string text;
};

using MatchingWorkedExample = ::testing::TestWithParam<WorkedCall>;

TEST_P(MatchingWorkedExample, BuildsTheLimitsAndTheExactText) {
    const WorkedCall& call = GetParam();
    const Records records = WorkedApplicant();
    const MatchingQuery query =
        BuildMatchingQuery(records.Profile, records.Result, TargetFromCode(call.type),
                           IsTrue(call.reputation), IsTrue(call.expenditure));
    EXPECT_EQ(query.AnalyticalLimit, call.analyticalLimit);
    EXPECT_EQ(query.QuantitativeLimit, call.quantitativeLimit);
    EXPECT_EQ(query.Text, call.text);
}

INSTANTIATE_TEST_SUITE_P(
    MatchingCases, MatchingWorkedExample,
    ::testing::Values(WorkedCall{"MidRangeNoConditions", 2, kFalse, kFalse, 709, 769,
                                 QueryText("769", "709", "0.29", "0", "")},
                      WorkedCall{"SafetyBothConditions", 1, kTrue, kTrue, 705, 765,
                                 QueryText("765", "705", "0.435", "3", kExpenditure + "140")},
                      WorkedCall{"LongShotReputation", 3, kTrue, kFalse, 711, 772,
                                 QueryText("772", "711", "0.258928571428571", "3", "")},
                      // Only -1 is true: 1 adds no condition.
                      WorkedCall{"FlagsOfOneCountAsFalse", 1, FlagFromStored(1), FlagFromStored(1),
                                 705, 765, QueryText("765", "705", "0.435", "0", "")},
                      // Any kind of target other than 1 and 3 is mid range.
                      WorkedCall{"ZeroIsMidRange", 0, kFalse, kFalse, 709, 769,
                                 QueryText("769", "709", "0.29", "0", "")},
                      WorkedCall{"FourIsMidRange", 4, kFalse, kTrue, 709, 769,
                                 QueryText("769", "709", "0.29", "0", kExpenditure + "140")},
                      WorkedCall{"MinusOneIsMidRange", -1, kTrue, kFalse, 709, 769,
                                 QueryText("769", "709", "0.29", "3", "")}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    Target type;
    Int16 score;
    Int16 adjustment;
    std::int32_t limit;
};

// The same rule shapes both limits, with different factors for long shots;
// each case is checked on the limit it names through both fields.
class MatchingLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MatchingLimits, RoundsHalvesToEven) {
    const LimitCase& c = GetParam();
    ApplicantProfile profile;
    EvaluationResult result;
    profile.QuantitativeScore = c.score;
    result.QuantitativeAdjustment = c.adjustment;
    profile.AnalyticalScore = c.score;
    result.AnalyticalAdjustment = c.adjustment;
    const MatchingQuery query = BuildMatchingQuery(profile, result, c.type, false, false);
    const std::string name = c.name;
    if (name.starts_with("Quantitative")) {
        EXPECT_EQ(query.QuantitativeLimit, c.limit);
        EXPECT_NE(query.Text.find("Quantitative <= " + IntegerText(c.limit) + kAndAnalytical),
                  std::string::npos)
            << query.Text;
    } else {
        EXPECT_EQ(query.AnalyticalLimit, c.limit);
        EXPECT_NE(query.Text.find("Analytical <= " + IntegerText(c.limit) + kAndAcceptance),
                  std::string::npos)
            << query.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MatchingCases, MatchingLimits,
    ::testing::Values(
        // 5 × 1.3 is exactly 6.5 in double arithmetic.
        LimitCase{"QuantitativeLongShot706Point5", Target::LongShot, 700, 5, 706},
        LimitCase{"QuantitativeLongShot707Point5", Target::LongShot, 701, 5, 708},
        LimitCase{"QuantitativeLongShot693Point5", Target::LongShot, 700, -5, 694},
        LimitCase{"AnalyticalLongShot", Target::LongShot, 700, 9, 711},
        LimitCase{"AnalyticalSafetyExact", Target::Safety, 700, 9, 705},
        LimitCase{"AnalyticalSafetyNegative", Target::Safety, 700, -14, 692},
        // Above the top of the scale the limit is written in full.
        LimitCase{"QuantitativeMidRangeAbove800", Target::MidRange, 800, 16, 816},
        // Sums of two 16-bit values are formed wider, so none overflows.
        LimitCase{"QuantitativeMidRangeWide", Target::MidRange, 32767, 32767, 65534},
        LimitCase{"AnalyticalMidRangeWideNegative", Target::MidRange, -32768, -32768, -65536},
        LimitCase{"QuantitativeLongShotWide", Target::LongShot, 32767, 32767, 75364},
        LimitCase{"AnalyticalSafetyWide", Target::Safety, -32768, -32768, -50972}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchingQuery, WritesANegativeAcceptanceLimitWithItsSign) {
    Records records = WorkedApplicant();
    records.Result.AcceptanceLevel = -0.03;
    EXPECT_EQ(
        BuildMatchingQuery(records.Profile, records.Result, Target::MidRange, false, false).Text,
        QueryText("769", "709", "-0.03", "0", ""));
}

}  // namespace
}  // namespace telvaro
