/*
 * Builds the constant tables that let code go over the fields of both records by name instead of
 * writing out each member. Small helpers make the entries, setting the one member pointer that
 * fits the field's kind and leaving the others null, so Kind must be looked at before a pointer is
 * used. The tables are compile-time constants, so ProfileFields and ResultFields need no setup
 * before their first call.
 */
#include "eval/base/RecordFields.h"

#include <array>

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;
using telvaro::model::Int16;
using telvaro::model::kHighestRating;
using telvaro::model::kLastProjectChoice;
using telvaro::model::kLowestRating;
using telvaro::model::kNoProjectChoice;

namespace telvaro::eval {
namespace {

using P = ApplicantProfile;
using R = EvaluationResult;

// FlagMember comes last in ProfileField, so the members before it have to be spelled out to reach
// it; the range here only repeats the struct's defaults.
constexpr ProfileField Flag(const char* name, model::Flag P::*member) {
    return {name, FieldKind::Flag, nullptr, nullptr, -32768, 32767, member};
}
// A field given no bounds takes the full 16-bit range. ClassRank gives only a minimum, so it
// allows 1 to 32767.
constexpr ProfileField Int(const char* name, Int16 P::*member, int min = -32768, int max = 32767) {
    return {name, FieldKind::Integer, member, nullptr, min, max};
}
constexpr ProfileField Real(const char* name, double P::*member) {
    return {name, FieldKind::Real, nullptr, member};
}

// Ratings come from sliders 1 to 10, the project answers from a list of seven
// (or none), rank and class size from a check that refuses 0 and less.
constexpr int kRatingMin = kLowestRating, kRatingMax = kHighestRating;
constexpr int kChoiceMin = kNoProjectChoice, kChoiceMax = kLastProjectChoice;

// The length is deduced from the entries, so a new line here needs no count changed. A name and
// its pointer are written separately, and the compiler accepts a pair that does not match.
constexpr std::array kProfileFields{
    Flag("HasTakenGre", &P::HasTakenGre),
    Real("ClassTopPercent", &P::ClassTopPercent),
    Real("UniversityTopPercent", &P::UniversityTopPercent),
    Real("OwnPercent", &P::OwnPercent),
    Int("ClassRank", &P::ClassRank, 1),
    Int("ClassSize", &P::ClassSize, 1),
    Real("ClassGrade", &P::ClassGrade),
    Real("UniversityGrade", &P::UniversityGrade),
    Int("VerbalScore", &P::VerbalScore),
    Int("QuantitativeScore", &P::QuantitativeScore),
    Int("AnalyticalScore", &P::AnalyticalScore),
    Int("VerbalPercentile", &P::VerbalPercentile),
    Int("QuantitativePercentile", &P::QuantitativePercentile),
    Int("AnalyticalPercentile", &P::AnalyticalPercentile),
    Int("SubjectScore", &P::SubjectScore),
    Int("LiteratureRating", &P::LiteratureRating, kRatingMin, kRatingMax),
    Int("SpeakingRating", &P::SpeakingRating, kRatingMin, kRatingMax),
    Int("WritingRating", &P::WritingRating, kRatingMin, kRatingMax),
    Int("MotivationRating", &P::MotivationRating, kRatingMin, kRatingMax),
    Flag("CanPayFees", &P::CanPayFees),
    Flag("HasPublished", &P::HasPublished),
    Flag("HasWorkExperience", &P::HasWorkExperience),
    Flag("HasExtracurricular", &P::HasExtracurricular),
    Flag("HasTeachingOrResearch", &P::HasTeachingOrResearch),
    Int("ProjectCountChoice", &P::ProjectCountChoice, kChoiceMin, kChoiceMax),
    Int("DocumentedProjectChoice", &P::DocumentedProjectChoice, kChoiceMin, kChoiceMax),
};

constexpr ResultField IntResult(const char* name, Int16 R::*member) {
    return {name, FieldKind::Integer, member, nullptr};
}
constexpr ResultField RealResult(const char* name, double R::*member) {
    return {name, FieldKind::Real, nullptr, member};
}

constexpr std::array kResultFields{
    IntResult("AnalyticalAdjustment", &R::AnalyticalAdjustment),
    IntResult("QuantitativeAdjustment", &R::QuantitativeAdjustment),
    RealResult("AcceptanceLevel", &R::AcceptanceLevel),
    IntResult("ReputationLevel", &R::ReputationLevel),
    RealResult("OverallScore", &R::OverallScore),
    IntResult("PersonalScore", &R::PersonalScore),
    IntResult("AcademicScore", &R::AcademicScore),
    IntResult("AchievementScore", &R::AchievementScore),
    IntResult("GradeScore", &R::GradeScore),
    IntResult("ExpenditureThreshold", &R::ExpenditureThreshold),
};

}  // namespace

// The span views static storage, so a caller may keep it for the whole run.
std::span<const ProfileField> ProfileFields() {
    return kProfileFields;
}
std::span<const ResultField> ResultFields() {
    return kResultFields;
}

}  // namespace telvaro::eval
