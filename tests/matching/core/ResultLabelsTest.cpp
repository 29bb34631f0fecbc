// The texts of the results screen's value labels.

#include <gtest/gtest.h>

#include <cstdint>

#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"

namespace telvaro {
namespace {

// Both limits come from a query built for the given target and go straight into the label
// computation with the match count. The applicant's figures do not pass through the parameters:
// they are read from namespace-level records that SetUp fills.
class MatchingResultLabels : public ::testing::Test {
  protected:
    // Runs before each test, which matters because one of them overwrites the shared
    // control::Result.
    void SetUp() override { fixtures::SetWorkedApplicant(); }

    static ResultLabels LabelsFor(Integer type, std::int32_t count) {
        const MatchingQuery query = BuildMatchingQuery(type, kFalse, kFalse);
        return ComputeResultLabels(query.AnalyticalLimit, query.QuantitativeLimit, count);
    }
};

TEST_F(MatchingResultLabels, FirstFillShowsScoresLimitsAndFigures) {
    const ResultLabels labels = LabelsFor(MidRange, 12);
    EXPECT_EQ(labels.Label2, "700");
    EXPECT_EQ(labels.Label4, "709");
    EXPECT_EQ(labels.Label6, "760");
    EXPECT_EQ(labels.Label8, "769");
    EXPECT_EQ(labels.Label10, "12");
    // This is a component sum of 81 scaled by 100/130, shown with fifteen significant digits.
    EXPECT_EQ(labels.Label12, "62.3076923076923");
    // The space after the percent sign is part of the expected text.
    EXPECT_EQ(labels.Label15, "29 % ");
}

TEST_F(MatchingResultLabels, OtherTargetsChangeOnlyTheLimitsAndTheCount) {
    const ResultLabels mid = LabelsFor(MidRange, 12);
    const ResultLabels safety = LabelsFor(Safety, 0);
    const ResultLabels longShot = LabelsFor(LongShot, 3);
    EXPECT_EQ(safety.Label4, "705");
    EXPECT_EQ(safety.Label8, "765");
    EXPECT_EQ(safety.Label10, "0");
    EXPECT_EQ(longShot.Label4, "711");
    EXPECT_EQ(longShot.Label8, "772");
    EXPECT_EQ(longShot.Label10, "3");
    for (const ResultLabels* other : {&safety, &longShot}) {
        EXPECT_EQ(other->Label2, mid.Label2);
        EXPECT_EQ(other->Label6, mid.Label6);
        EXPECT_EQ(other->Label12, mid.Label12);
        // The acceptance level itself, not the limit of the target.
        EXPECT_EQ(other->Label15, mid.Label15);
    }
}

TEST_F(MatchingResultLabels, LimitsAreCappedAt800FromAboveOnly) {
    struct Case {
        std::int32_t limit;
        const char* shown;
    };
    // The values 799, 800 and 801 pin the edge of the cap, 75364 shows that a limit beyond 16 bits
    // is still capped, and -14 shows that nothing raises a low limit.
    for (const Case c : {Case{799, "799"}, Case{800, "800"}, Case{801, "800"}, Case{816, "800"},
                         Case{75364, "800"}, Case{-14, "-14"}}) {
        const ResultLabels labels = ComputeResultLabels(c.limit, c.limit, 0);
        EXPECT_EQ(labels.Label4, c.shown) << c.limit;
        EXPECT_EQ(labels.Label8, c.shown) << c.limit;
    }
}

TEST_F(MatchingResultLabels, NegativeAcceptanceLevelShowsItsSign) {
    // Must come before LabelsFor, since the label is formed from the stored level at the time of
    // the call.
    control::Result.AcceptanceLevel = -0.26;
    EXPECT_EQ(LabelsFor(MidRange, 0).Label15, "-26 % ");
}

}  // namespace
}  // namespace telvaro
