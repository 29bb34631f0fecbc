// The grade score: the applicant's grades against the class's and the
// university's best, class size and publication.

#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

constexpr Integer kPublicationPoints = 4;

Integer BasePoints(const ApplicantProfile& profile) {
    // The university's best is well above the class's (a strong university)
    // and the applicant still stands above 3.32 against it.
    if (profile.UniversityGrade - profile.ClassGrade < -0.32 && profile.UniversityGrade > 3.32) {
        return 7;
    }
    if (profile.UniversityGrade == profile.ClassGrade && profile.ClassSize > 80) return 5;
    return 3;
}

// Only a class grade of at least 3.5 earns class-size points; a grade that is
// no number at all (never from the Step 1 screen) earns none.
Integer ClassSizePoints(double classGrade, Integer classSize) {
    if (!(classGrade >= 3.5)) return 0;
    if (classSize > 40 && classSize < 60) return 3;
    if (classSize > 65) return 4;
    return 0;  // 40 or less, or 60 to 65
}

}  // namespace

Integer ScoreGrades(const ApplicantProfile& profile) {
    Integer total = BasePoints(profile);
    total += ClassSizePoints(profile.ClassGrade, profile.ClassSize);
    if (IsTrue(profile.HasPublished)) total += kPublicationPoints;
    return total;  // 3 to 15
}

}  // namespace telvaro::model
