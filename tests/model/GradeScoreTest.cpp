/*
 * Runs ScoreGrades over a table of grade pairs, class sizes and the published flag, with
 * neighbouring rows placed on either side of a cut-off. Each row is written into the fixture's
 * fresh profile, so fields it leaves alone keep their initial values.
 */
#include <limits>

#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

struct GradeCase {
    const char* what;
    // Rows are filled by position, so swapping these two doubles still compiles but tests another
    // case.
    double classGrade, universityGrade;
    Int16 size;
    bool published;
    Int16 expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in GradeCase's namespace for
// failures to show the label.
void PrintTo(const GradeCase& c, std::ostream* out) {
    *out << c.what;
}

using ModelGradeScore = ModelTableTest<GradeCase>;

TEST_P(ModelGradeScore, Scores) {
    const GradeCase& c = GetParam();
    profile.ClassGrade = c.classGrade;
    profile.UniversityGrade = c.universityGrade;
    profile.ClassSize = c.size;
    profile.HasPublished = ToFlag(c.published);
    EXPECT_EQ(ScoreGrades(profile), c.expected);
}

// Class grade 3.5 against a university grade of 3.4: base 3 plus the class-size points.
INSTANTIATE_TEST_SUITE_P(
    ClassSizes, ModelGradeScore,
    ::testing::Values(GradeCase{"size 40 adds 0", 3.5, 3.4, 40, false, 3},
                      GradeCase{"size 41 adds 3", 3.5, 3.4, 41, false, 6},
                      GradeCase{"size 59 adds 3", 3.5, 3.4, 59, false, 6},
                      GradeCase{"size 60 adds 0", 3.5, 3.4, 60, false, 3},
                      GradeCase{"size 65 adds 0", 3.5, 3.4, 65, false, 3},
                      GradeCase{"size 66 adds 4", 3.5, 3.4, 66, false, 7},
                      GradeCase{"class grade 3.49 adds nothing", 3.49, 3.4, 50, false, 3},
                      GradeCase{"class grade NaN is not at least 3.5",
                                std::numeric_limits<double>::quiet_NaN(), 3.4, 50, false, 3}));

// Class grade 3.0 or size 10 keeps the class-size points above at zero, so 3.8 against 3.33 gives
// 7 from the base alone.
INSTANTIATE_TEST_SUITE_P(
    Bases, ModelGradeScore,
    ::testing::Values(GradeCase{"equal grades, size 80: 3", 3.0, 3.0, 80, false, 3},
                      GradeCase{"equal grades, size 81: 5", 3.0, 3.0, 81, false, 5},
                      GradeCase{"strong university, grade 3.33: 7", 3.8, 3.33, 10, false, 7},
                      GradeCase{"strong university, grade 3.32: 3", 3.8, 3.32, 10, false, 3},
                      GradeCase{"published adds 4", 3.0, 3.0, 10, true, 7}));

}  // namespace
}  // namespace telvaro::model::test
