#pragma once
// The two records of one run: what the applicant answered and what the
// evaluation computed. Yes/no answers are stored as 16-bit flags (-1 true, 0
// false); code reads them through IsTrue and works with bool from there.

#include <cstdint>

namespace telvaro::model {

// Integers of the records are signed 16-bit; sums of them are formed wider
// (see Arithmetic.h), so no entry a screen accepts can overflow.
using Integer = std::int16_t;

// A yes/no value: -1 for true, 0 for false. Only -1 counts as true.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

constexpr bool IsTrue(Flag flag) {
    return flag == kTrue;
}
constexpr Flag ToFlag(bool value) {
    return value ? kTrue : kFalse;
}

// Self-ratings run from 1 to 10 (10 best). The two project answers are
// positions 0 to 6 of a list of seven, -1 when nothing is chosen.
inline constexpr Integer kLowestRating = 1;
inline constexpr Integer kHighestRating = 10;
inline constexpr Integer kNoProjectChoice = -1;
inline constexpr Integer kLastProjectChoice = 6;

struct ApplicantProfile {
    Flag HasTakenGre = kFalse;
    double ClassTopPercent = 0.0;
    double UniversityTopPercent = 0.0;
    double OwnPercent = 0.0;
    Integer ClassRank = 0;
    Integer ClassSize = 0;
    double ClassGrade = 0.0;
    double UniversityGrade = 0.0;
    Integer VerbalScore = 0;
    Integer QuantitativeScore = 0;
    Integer AnalyticalScore = 0;
    Integer VerbalPercentile = 0;
    Integer QuantitativePercentile = 0;
    Integer AnalyticalPercentile = 0;
    Integer SubjectScore = 0;  // -1 when no subject test was entered
    Integer LiteratureRating = 0;
    Integer SpeakingRating = 0;
    Integer WritingRating = 0;
    Integer MotivationRating = 0;
    Flag CanPayFees = kFalse;
    Flag HasPublished = kFalse;
    Flag HasWorkExperience = kFalse;
    Flag HasExtracurricular = kFalse;
    Flag HasTeachingOrResearch = kFalse;
    Integer ProjectCountChoice = 0;       // position 0..6, -1 when nothing chosen
    Integer DocumentedProjectChoice = 0;  // same scale

    bool operator==(const ApplicantProfile&) const = default;
};

struct EvaluationResult {
    Integer AnalyticalAdjustment = 0;
    Integer QuantitativeAdjustment = 0;
    double AcceptanceLevel = 0.0;
    Integer ReputationLevel = 0;
    double OverallScore = 0.0;
    Integer PersonalScore = 0;
    Integer AcademicScore = 0;
    Integer AchievementScore = 0;
    Integer GradeScore = 0;
    Integer ExpenditureThreshold = 0;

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
