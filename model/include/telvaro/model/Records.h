#pragma once
// The two records of one run: what the applicant answered and what the
// evaluation computed. Yes/no answers are stored as 16-bit flags (-1 true, 0
// false); code reads them through IsTrue and works with bool from there.

#include <cstdint>

namespace telvaro::model {

// Integers of the records are signed 16-bit; sums of them are formed wider
// (see Arithmetic.h), so no entry a screen accepts can overflow.
using Int16 = std::int16_t;

// A yes/no value as the records store it: -1 for true, 0 for false, and any
// other stored value counts as false. A type of its own, so that `if (flag)`
// and arithmetic on it do not compile: IsTrue reads it, ToFlag makes one, and
// Stored and FlagFromStored cross to and from the stored number.
enum class Flag : std::int16_t {};
inline constexpr Flag kTrue{-1};
inline constexpr Flag kFalse{0};

constexpr bool IsTrue(Flag flag) {
    return flag == kTrue;
}
constexpr Flag ToFlag(bool value) {
    return value ? kTrue : kFalse;
}
constexpr std::int16_t Stored(Flag flag) {
    return static_cast<std::int16_t>(flag);
}
constexpr Flag FlagFromStored(std::int16_t value) {
    return Flag{value};
}

// Self-ratings run from 1 to 10 (10 best). The two project answers are
// positions 0 to 6 of a list of seven, -1 when nothing is chosen.
inline constexpr Int16 kLowestRating = 1;
inline constexpr Int16 kHighestRating = 10;
inline constexpr Int16 kNoProjectChoice = -1;
inline constexpr Int16 kLastProjectChoice = 6;

struct ApplicantProfile {
    Flag HasTakenGre = kFalse;
    double ClassTopPercent = 0.0;
    double UniversityTopPercent = 0.0;
    double OwnPercent = 0.0;
    Int16 ClassRank = 0;
    Int16 ClassSize = 0;
    double ClassGrade = 0.0;
    double UniversityGrade = 0.0;
    Int16 VerbalScore = 0;
    Int16 QuantitativeScore = 0;
    Int16 AnalyticalScore = 0;
    Int16 VerbalPercentile = 0;
    Int16 QuantitativePercentile = 0;
    Int16 AnalyticalPercentile = 0;
    Int16 SubjectScore = 0;  // -1 when no subject test was entered
    Int16 LiteratureRating = 0;
    Int16 SpeakingRating = 0;
    Int16 WritingRating = 0;
    Int16 MotivationRating = 0;
    Flag CanPayFees = kFalse;
    Flag HasPublished = kFalse;
    Flag HasWorkExperience = kFalse;
    Flag HasExtracurricular = kFalse;
    Flag HasTeachingOrResearch = kFalse;
    Int16 ProjectCountChoice = 0;       // position 0..6, -1 when nothing chosen
    Int16 DocumentedProjectChoice = 0;  // same scale

    bool operator==(const ApplicantProfile&) const = default;
};

struct EvaluationResult {
    Int16 AnalyticalAdjustment = 0;
    Int16 QuantitativeAdjustment = 0;
    double AcceptanceLevel = 0.0;
    Int16 ReputationLevel = 0;
    double OverallScore = 0.0;
    Int16 PersonalScore = 0;
    Int16 AcademicScore = 0;
    Int16 AchievementScore = 0;
    Int16 GradeScore = 0;
    Int16 ExpenditureThreshold = 0;

    bool operator==(const EvaluationResult&) const = default;
};

// One run's records: what the screens fill in and the evaluation reads, and
// what the evaluation computes. All zero at start; a new run starts from a
// fresh value.
struct Records {
    ApplicantProfile Profile;
    EvaluationResult Result;

    bool operator==(const Records&) const = default;
};

}  // namespace telvaro::model
