/*
 * Checks ScoreAcademic with tables of GRE scores, class ranks and own averages lying on or next to
 * the edges of its bands. One parameterised test copies a row into the fixture's profile and
 * compares the returned score. Each table varies one group of inputs and holds the others still,
 * so a wrong total points to one rule. Rows labelled "gap" lie between the stated bounds of two
 * bands and keep the points of the band before.
 */
#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

// For example, the row for 1851 adds 3 for the head start, 3 for a low Quantitative and Analytical
// sum, and 2 + 1 for rank 20 of 100, which makes 9.
struct AcademicCase {
    const char* what;
    // Verbal counts in the GRE total alone. It is 0 in the rows on the Quantitative and Analytical
    // sum, so their totals, at most 1550, stay clear of the head start above 1850.
    Int16 verbal, quantitative, analytical;
    // A size of 0 is allowed: the ratio becomes infinite or NaN, fits none of the better bands,
    // and scores 3 + 2 + 1 = 6.
    Int16 rank, size;
    double ownPercent;
    Int16 expected;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. Failures then show the label.
void PrintTo(const AcademicCase& c, std::ostream* out) {
    *out << c.what;
}

using ModelAcademicScore = ModelTableTest<AcademicCase>;

TEST_P(ModelAcademicScore, Scores) {
    const AcademicCase& c = GetParam();
    profile.VerbalScore = c.verbal;
    profile.QuantitativeScore = c.quantitative;
    profile.AnalyticalScore = c.analytical;
    profile.ClassRank = c.rank;
    profile.ClassSize = c.size;
    profile.OwnPercent = c.ownPercent;
    // No percentiles are set, because this is the score before the percentile correction that
    // ScoreAchievement makes.
    EXPECT_EQ(ScoreAcademic(profile), c.expected);
}

// Rank 20 of 100 gives 2 + 1 and an own average of 50 nothing, so these
// totals are the GRE points plus 3.
INSTANTIATE_TEST_SUITE_P(
    GreSums, ModelAcademicScore,
    ::testing::Values(AcademicCase{"Q+A 1200: lowest band only", 0, 600, 600, 20, 100, 50, 6},
                      AcademicCase{"1201: bonus 5 + 3", 0, 601, 600, 20, 100, 50, 11},
                      AcademicCase{"1220: 5 + 5", 0, 620, 600, 20, 100, 50, 13},
                      AcademicCase{"1300: 5 + 5", 0, 700, 600, 20, 100, 50, 13},
                      AcademicCase{"1390: 5 + 8", 0, 790, 600, 20, 100, 50, 16},
                      AcademicCase{"1550: 5 + 12", 0, 800, 750, 20, 100, 50, 20},
                      AcademicCase{"GRE total 1850: no head start", 650, 600, 600, 20, 100, 50, 6},
                      AcademicCase{"1851: head start 3", 651, 600, 600, 20, 100, 50, 9},
                      AcademicCase{"2009: no extra point", 809, 600, 600, 20, 100, 50, 9},
                      AcademicCase{"2010: extra point", 810, 600, 600, 20, 100, 50, 10}));

// GRE all 0 gives 3 and an own average of 0 nothing: 3 + rank points +
// small-class rule.
INSTANTIATE_TEST_SUITE_P(
    RankRatios, ModelAcademicScore,
    ::testing::Values(AcademicCase{"3 of 50 (0.06) adds 5", 0, 0, 0, 3, 50, 0, 9},
                      AcademicCase{"5 of 50 (0.1) adds 3", 0, 0, 0, 5, 50, 0, 7},
                      AcademicCase{"3 of 20 (0.15) adds 3", 0, 0, 0, 3, 20, 0, 7},
                      AcademicCase{"rank equal to size adds 2", 0, 0, 0, 50, 50, 0, 6},
                      AcademicCase{"89 of 1000 (0.089) adds 5", 0, 0, 0, 89, 1000, 0, 9},
                      AcademicCase{"9 of 100 (0.09) adds 4", 0, 0, 0, 9, 100, 0, 8},
                      AcademicCase{"gap: 59 of 1000 (0.059) keeps 7", 0, 0, 0, 59, 1000, 0, 11},
                      AcademicCase{"gap: 179 of 2000 (0.0895) keeps 5", 0, 0, 0, 179, 2000, 0, 9},
                      AcademicCase{"gap: 199 of 2000 (0.0995) keeps 4", 0, 0, 0, 199, 2000, 0, 8},
                      AcademicCase{"small class: 1 of 49 takes 1 off", 0, 0, 0, 1, 49, 0, 9},
                      AcademicCase{"1 of 50 adds 1", 0, 0, 0, 1, 50, 0, 11},
                      AcademicCase{"4 of 40 (0.1) adds 1", 0, 0, 0, 4, 40, 0, 7},
                      AcademicCase{"empty class, rank 1: ratio infinite", 0, 0, 0, 1, 0, 0, 6},
                      AcademicCase{"empty class, rank 0: ratio NaN", 0, 0, 0, 0, 0, 0, 6}));

// GRE all 0 and rank 20 of 100: 6 plus the own-average points.
INSTANTIATE_TEST_SUITE_P(
    OwnPercents, ModelAcademicScore,
    ::testing::Values(AcademicCase{"73.79 adds nothing", 0, 0, 0, 20, 100, 73.79, 6},
                      AcademicCase{"73.8 adds 2", 0, 0, 0, 20, 100, 73.8, 8},
                      AcademicCase{"77 adds 2", 0, 0, 0, 20, 100, 77, 8},
                      AcademicCase{"77.5 adds 3", 0, 0, 0, 20, 100, 77.5, 9},
                      AcademicCase{"79.99 adds 3", 0, 0, 0, 20, 100, 79.99, 9},
                      AcademicCase{"gap: 79.995 keeps 3", 0, 0, 0, 20, 100, 79.995, 9},
                      AcademicCase{"80 adds 4", 0, 0, 0, 20, 100, 80, 10},
                      AcademicCase{"85 adds 4", 0, 0, 0, 20, 100, 85, 10},
                      AcademicCase{"85.01 adds 6", 0, 0, 0, 20, 100, 85.01, 12}));

}  // namespace
}  // namespace telvaro::model::test
