#include "telvaro/checks/ScreenChecks.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;
using telvaro::model::IsTrue;
using telvaro::model::ToFlag;

namespace telvaro::checks {
namespace {

// Strings are made only here, when a check fails.
CheckFailure Failure(const char* message, std::string_view group, int index) {
    CheckFailure failure{message, std::string(group), std::string(group), index};
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    failure.Control += '(';
    failure.Control.append(digits, static_cast<std::size_t>(end - digits));
    failure.Control += ')';
    return failure;
}

CheckFailure UnindexedFailure(const char* message, const std::string& control) {
    return CheckFailure{message, control, control, -1};
}

}  // namespace

std::optional<CheckFailure> NextStep1(const Step1Entries& entries, ApplicantProfile& profile) {
    if (entries.GreChoice < 0) return UnindexedFailure(kGreQuestionMessage, "Combo1");
    // Text boxes 0 to 2 are real fields, 3 and 4 integer fields; both kinds
    // count as "not a number" when their value cannot be held. Each entry is
    // read once, in the screen's order.
    std::array<double, 3> reals{};
    for (std::size_t i = 0; i < reals.size(); ++i) {
        const std::optional<double> value = RealEntry(entries.Texts[i]);
        if (!value) return Failure(kScoreEntryMessage, "Text1", static_cast<int>(i));
        reals[i] = *value;
    }
    std::array<Int16, 2> integers{};
    for (std::size_t i = 0; i < integers.size(); ++i) {
        const std::optional<Int16> value = IntegerEntry(entries.Texts[reals.size() + i]);
        if (!value) return Failure(kScoreEntryMessage, "Text1", static_cast<int>(reals.size() + i));
        integers[i] = *value;
    }
    const double classTop = reals[0];
    const double universityTop = reals[1];
    const double own = reals[2];
    // The grade ratios divide by the highest percentages.
    if (classTop == 0.0) return Failure(kHighestPercentageMessage, "Text1", 0);
    if (universityTop == 0.0) return Failure(kHighestPercentageMessage, "Text1", 1);

    profile.HasTakenGre = ToFlag(entries.GreChoice == kYesPosition);
    profile.ClassTopPercent = classTop;
    profile.UniversityTopPercent = universityTop;
    profile.OwnPercent = own;
    profile.ClassGrade = profile.OwnPercent / profile.ClassTopPercent * 4;
    profile.UniversityGrade = profile.OwnPercent / profile.UniversityTopPercent * 4;
    profile.ClassRank = integers[0];
    profile.ClassSize = integers[1];

    // Everything above stays stored when one of these two fails.
    if (profile.ClassRank <= 0) return Failure(kRankMessage, "Text1", 3);
    if (profile.ClassSize <= 0) return Failure(kStudentsMessage, "Text1", 4);
    return std::nullopt;
}

namespace {

std::optional<CheckFailure> CheckStep2(const std::array<std::string, 7>& texts, bool frameShown,
                                       ApplicantProfile& profile) {
    // Boxes 0 to 2 are the scores, 3 to 5 the percentiles (tested only while
    // their frame is shown); the subject score, box 6, is never an error.
    // Each tested box is read once.
    std::array<Int16, 6> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool tested = i < 3 || frameShown;
        if (!tested) continue;
        const std::optional<Int16> value = IntegerEntry(texts[i]);
        if (!value) return Failure(kScoreEntryMessage, "Text1", static_cast<int>(i));
        values[i] = *value;
    }
    profile.VerbalScore = values[0];
    profile.QuantitativeScore = values[1];
    profile.AnalyticalScore = values[2];
    // Without the GRE the evaluation estimates the percentiles; a hidden frame
    // holds nothing that was tested, so nothing of it is stored either.
    if (IsTrue(profile.HasTakenGre) && frameShown) {
        profile.VerbalPercentile = values[3];
        profile.QuantitativePercentile = values[4];
        profile.AnalyticalPercentile = values[5];
    }
    profile.SubjectScore = IntegerEntry(texts[6]).value_or(-1);
    return std::nullopt;
}

}  // namespace

std::optional<CheckFailure> NextStep2(const Step2Entries& entries, ApplicantProfile& profile) {
    return CheckStep2(entries.Texts, entries.PercentileFrameShown, profile);
}

std::optional<CheckFailure> NextStep3(const Step3Entries& entries, ApplicantProfile& profile) {
    profile.LiteratureRating = entries.Sliders[0];
    profile.SpeakingRating = entries.Sliders[1];
    profile.WritingRating = entries.Sliders[2];
    profile.MotivationRating = entries.Sliders[3];
    return std::nullopt;
}

std::optional<CheckFailure> NextStep4(const Step4Entries& entries, ApplicantProfile& profile) {
    // The project answers are not tested and stay stored when a check fails.
    profile.ProjectCountChoice = static_cast<Int16>(entries.Projects[0]);
    profile.DocumentedProjectChoice = static_cast<Int16>(entries.Projects[1]);

    // The four questions below the lines first, then the extracurricular one
    // (index 5); the cats question (index 4) is never read.
    for (const int index : {0, 1, 2, 3, 5}) {
        if (entries.YesNo[index] < 0) return Failure(kYesNoMessage, "Combo2", index);
    }
    const auto yes = [&](int index) { return ToFlag(entries.YesNo[index] == kYesPosition); };
    profile.HasPublished = yes(0);
    profile.HasWorkExperience = yes(1);
    profile.HasTeachingOrResearch = yes(2);
    profile.CanPayFees = yes(3);
    profile.HasExtracurricular = yes(5);
    return std::nullopt;
}

bool PercentileFrameShown(const ApplicantProfile& profile) {
    return IsTrue(profile.HasTakenGre);
}

std::optional<ScreenRefusal> CheckScreensInOrder(const Step1Entries& step1,
                                                 const Step2Entries& step2,
                                                 const Step3Entries& step3,
                                                 const Step4Entries& step4,
                                                 ApplicantProfile& profile) {
    if (auto failure = NextStep1(step1, profile))
        return ScreenRefusal{"Form2", std::move(*failure)};
    if (auto failure = CheckStep2(step2.Texts, PercentileFrameShown(profile), profile))
        return ScreenRefusal{"Form3", std::move(*failure)};
    if (auto failure = NextStep3(step3, profile))
        return ScreenRefusal{"Form4", std::move(*failure)};
    if (auto failure = NextStep4(step4, profile))
        return ScreenRefusal{"Form5", std::move(*failure)};
    return std::nullopt;
}

}  // namespace telvaro::checks
