// The grade score: the applicant's grades against the class's and the
// university's best, class size and publication.

#include "ScoreChain.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro::model {
namespace {

// The university's best is well above the class's (a strong university) and
// the applicant still stands above 3.32 against it: start from 7.
constexpr double kStrongUniversityGap = 0.32;  // university grade more than this below the class's
constexpr double kStrongUniversityGrade = 3.32;  // above
constexpr WideInteger kStrongUniversityStart = 7;
// The same grade against both in a large class: start from 5; else from 3.
constexpr Int16 kLargeClass = 80;  // above
constexpr WideInteger kLargeClassStart = 5;
constexpr WideInteger kOtherStart = 3;

// Only a class grade of at least 3.5 earns class-size points.
constexpr double kClassGradeForSizePoints = 3.5;
constexpr Int16 kMiddleClassAbove = 40;  // and below 60: 3
constexpr Int16 kMiddleClassBelow = 60;
constexpr Int16 kBigClassAbove = 65;  // 4

constexpr WideInteger kPublicationPoints = 4;

void AddBasePoints(ScoreChain& chain, const ApplicantProfile& profile) {
    if (profile.UniversityGrade - profile.ClassGrade < -kStrongUniversityGap &&
        profile.UniversityGrade > kStrongUniversityGrade)
        return chain.Set(kStrongUniversityStart, [] {
            return Words() + "grade against the university's best above " +
                   ExplainedNumber(kStrongUniversityGrade) + " and more than " +
                   ExplainedNumber(kStrongUniversityGap) +
                   " below the grade against the class's best: starts from " +
                   Whole(kStrongUniversityStart);
        });
    if (profile.UniversityGrade == profile.ClassGrade && profile.ClassSize > kLargeClass)
        return chain.Set(kLargeClassStart, [] {
            return Words() +
                   "same grade against the class's and the university's best, class above " +
                   Whole(kLargeClass) + ": starts from " + Whole(kLargeClassStart);
        });
    chain.Set(kOtherStart, [] {
        return Words() + "grades against the class's and the university's best: starts from " +
               Whole(kOtherStart);
    });
}

std::string GradeInAClass(const std::string& classes) {
    return Words() + "grade of at least " + ExplainedNumber(kClassGradeForSizePoints) +
           " in a class " + classes;
}

// A grade that is no number at all (never from the Step 1 screen) earns none.
void AddClassSizePoints(ScoreChain& chain, double classGrade, Int16 classSize) {
    if (!(classGrade >= kClassGradeForSizePoints)) return;
    if (classSize > kMiddleClassAbove && classSize < kMiddleClassBelow)
        return chain.Add(3, [] {
            return GradeInAClass("of " + Whole(kMiddleClassAbove + 1) + " to " +
                                 Whole(kMiddleClassBelow - 1));
        });
    if (classSize > kBigClassAbove)
        return chain.Add(4, [] { return GradeInAClass("above " + Whole(kBigClassAbove)); });
    // 40 or less, or 60 to 65: nothing.
}

}  // namespace

Int16 ScoreGrades(const ApplicantProfile& profile, Steps* steps) {
    ScoreChain chain(steps, &Steps::Grade);
    AddBasePoints(chain, profile);
    AddClassSizePoints(chain, profile.ClassGrade, profile.ClassSize);
    if (IsTrue(profile.HasPublished))
        chain.Add(kPublicationPoints, [] { return std::string("published"); });
    return static_cast<Int16>(chain.Value());  // 3 to 15
}

}  // namespace telvaro::model
