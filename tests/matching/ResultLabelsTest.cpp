// The texts of the results screen's value labels.

#include <gtest/gtest.h>

#include <cstdint>

#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"

namespace telvaro {

using matching::BuildMatchingQuery;
using matching::ComputeResultLabels;
using matching::MatchingQuery;
using matching::ResultLabels;
using matching::Target;
namespace {

class MatchingResultLabels : public ::testing::Test {
  protected:
    // Takes the limits from BuildMatchingQuery, so the labels are tested with the values a real
    // run would pass. No database is involved; the count is whatever the test supplies.
    ResultLabels LabelsFor(Target target, std::int32_t count) const {
        const MatchingQuery query =
            BuildMatchingQuery(records.Profile, records.Result, target, false, false);
        return ComputeResultLabels(records.Profile, records.Result, query.AnalyticalLimit,
                                   query.QuantitativeLimit, count);
    }

    Records records = fixtures::WorkedApplicant();
};

// The level 0.29 times 100 is 28.999999999999996 as a double and reads 29 only after rounding to
// 15 digits. The space after the percent sign is part of the label.
TEST_F(MatchingResultLabels, FirstFillShowsScoresLimitsAndFigures) {
    const ResultLabels labels = LabelsFor(Target::MidRange, 12);
    EXPECT_EQ(labels.AnalyticalScore, "700");
    EXPECT_EQ(labels.AnalyticalLimit, "709");
    EXPECT_EQ(labels.QuantitativeScore, "760");
    EXPECT_EQ(labels.QuantitativeLimit, "769");
    EXPECT_EQ(labels.UniversityCount, "12");
    EXPECT_EQ(labels.OverallScore, "62.3076923076923");
    EXPECT_EQ(labels.AcceptanceLevel, "29 % ");
}

// Scores and overall score belong to the applicant, so they must stay the same when the user picks
// another target.
TEST_F(MatchingResultLabels, OtherTargetsChangeOnlyTheLimitsAndTheCount) {
    const ResultLabels mid = LabelsFor(Target::MidRange, 12);
    const ResultLabels safety = LabelsFor(Target::Safety, 0);
    const ResultLabels longShot = LabelsFor(Target::LongShot, 3);
    EXPECT_EQ(safety.AnalyticalLimit, "705");
    EXPECT_EQ(safety.QuantitativeLimit, "765");
    EXPECT_EQ(safety.UniversityCount, "0");
    EXPECT_EQ(longShot.AnalyticalLimit, "711");
    EXPECT_EQ(longShot.QuantitativeLimit, "772");
    EXPECT_EQ(longShot.UniversityCount, "3");
    for (const ResultLabels* other : {&safety, &longShot}) {
        EXPECT_EQ(other->AnalyticalScore, mid.AnalyticalScore);
        EXPECT_EQ(other->QuantitativeScore, mid.QuantitativeScore);
        EXPECT_EQ(other->OverallScore, mid.OverallScore);
        // The acceptance level itself, not the limit of the target.
        EXPECT_EQ(other->AcceptanceLevel, mid.AcceptanceLevel);
    }
}

// The cap affects only what is shown. A limit of 816 reads 800, while -14 stays as it is because
// there is no lower bound.
TEST_F(MatchingResultLabels, LimitsAreCappedAt800FromAboveOnly) {
    struct Case {
        std::int32_t limit;
        const char* shown;
    };
    for (const Case c : {Case{799, "799"}, Case{800, "800"}, Case{801, "800"}, Case{816, "800"},
                         Case{75364, "800"}, Case{-14, "-14"}}) {
        // Calls the function directly, since limits such as 75364 or -14 would be hard to reach
        // through the applicant's scores.
        const ResultLabels labels =
            ComputeResultLabels(records.Profile, records.Result, c.limit, c.limit, 0);
        EXPECT_EQ(labels.AnalyticalLimit, c.shown) << c.limit;
        EXPECT_EQ(labels.QuantitativeLimit, c.shown) << c.limit;
    }
}

// The level goes through unclamped: -0.26 becomes -26. It is set before LabelsFor, which reads the
// records when called.
TEST_F(MatchingResultLabels, NegativeAcceptanceLevelShowsItsSign) {
    records.Result.AcceptanceLevel = -0.26;
    EXPECT_EQ(LabelsFor(Target::MidRange, 0).AcceptanceLevel, "-26 % ");
}

}  // namespace
}  // namespace telvaro
