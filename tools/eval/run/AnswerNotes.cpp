/*
 * Finds what else is worth saying about a set of answers, without changing them. One path runs the
 * screens over and over on a copy, replacing the refused entry each time, and gathers the refusals
 * after the first. The other reads the number entries directly and tests them against plausible
 * ranges. Both name an answer through the caller's ColumnNamer and shorten the quoted cell with
 * CutCell.
 */
#include "eval/run/AnswerNotes.h"

#include <cmath>
#include <optional>

#include "eval/spreadsheet/CsvAnswers.h"
#include "telvaro/checks/NumberEntry.h"

using telvaro::model::ApplicantProfile;

namespace telvaro::eval::run {
namespace {

// An entry every screen takes in place of a refused one.
void SetTaken(AnswersRequest& answers, const ScreenError& error) {
    const checks::CheckFailure& failure = error.Failure;
    // A negative index counts as 0; cast as it is, it would become a huge position and at() would
    // throw.
    const auto index = static_cast<std::size_t>(failure.Index < 0 ? 0 : failure.Index);
    if (error.Screen == "Form2" && failure.Group == "Text1") {
        answers.Step1.Texts.at(index) = "1";
    } else if (error.Screen == "Form2") {
        // Not taken: the percentile boxes, hidden then, are refused for nothing.
        answers.Step1.GreChoice = checks::kYesPosition + 1;
    } else if (error.Screen == "Form3") {
        answers.Step2.Texts.at(index) = "1";
    } else if (error.Screen == "Form5" && failure.Group == "Combo2") {
        answers.Step4.YesNo.at(index) = checks::kYesPosition;
    } else {
        answers.Step4.Projects.at(index) = 0;
    }
}

std::string Column(std::size_t step, std::size_t index, const ColumnNamer& nameOf) {
    checks::CheckFailure failure;
    failure.Group = "Text1";
    failure.Index = static_cast<int>(index);
    return nameOf(step == 1 ? "Form2" : "Form3", failure);
}

}  // namespace

std::string OtherRefusals(const AnswersRequest& answers, const ColumnNamer& nameOf,
                          const EntryOfRefusal& entryOf) {
    AnswersRequest trial = answers;
    std::string others;
    // Each round sets one more entry to a taken one: there are fewer entries
    // than rounds.
    for (int round = 0; round < 64; ++round) {
        ApplicantProfile profile;
        const std::optional<ScreenError> error = CheckScreens(trial, profile);
        if (!error) break;
        // Round 0 finds the first refusal, which is replaced but not listed. With three bad
        // entries, rounds 0 to 2 each find one, the last two are listed, and round 3 finds none
        // and stops.
        if (round > 0) {
            if (!others.empty()) others += "; ";
            others +=
                nameOf(error->Screen, error->Failure) + "=" + spreadsheet::CutCell(entryOf(*error));
        }
        SetTaken(trial, *error);
    }
    return others;
}

std::vector<std::string> AnswerWarnings(const AnswersRequest& answers, const ColumnNamer& nameOf) {
    std::vector<std::string> warnings;
    const auto warn = [&](std::size_t step, std::size_t index, const std::string& why) {
        const std::string& entry =
            step == 1 ? answers.Step1.Texts.at(index) : answers.Step2.Texts.at(index);
        warnings.push_back(Column(step, index, nameOf) + "=" + spreadsheet::CutCell(entry) + ": " +
                           why);
    };
    const auto& step1 = answers.Step1.Texts;
    const auto& step2 = answers.Step2.Texts;

    bool allFractions = true;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<double> percent = checks::RealEntry(step1[i]);
        if (percent && *percent > 100) warn(1, i, "a percentage above 100");
        // One unreadable entry or one beyond 1 in size clears this for good: 0.9, 0.8, 0.95 warns,
        // but 0.9, 85, 0.7 does not.
        allFractions = allFractions && percent && std::abs(*percent) <= 1;
    }
    if (allFractions) {
        warnings.push_back(Column(1, 0, nameOf) + ", " + Column(1, 1, nameOf) + ", " +
                           Column(1, 2, nameOf) +
                           ": every percentage is 1 or less: fractions (0.9) where percentages "
                           "(90) are meant?");
    }
    const auto rank = checks::IntegerEntry(step1[3]);
    const auto size = checks::IntegerEntry(step1[4]);
    // A class size of 0 or less is not compared; rank 12 of 10 warns, 10 of 10 does not.
    if (rank && size && *size > 0 && *rank > *size) {
        warn(1, 3, "a rank above the class size (" + Column(1, 4, nameOf) + "=" + step1[4] + ")");
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const auto score = checks::IntegerEntry(step2[i]);
        // 720 passes; 725 fails on the step and 810 on the range. An entry that does not read as
        // an integer gets no warning here.
        if (score && (*score < 200 || *score > 800 || *score % 10 != 0)) {
            warn(2, i, "a GRE section score is 200 to 800, in steps of 10");
        }
    }
    if (answers.Step1.GreChoice == checks::kYesPosition) {
        for (std::size_t i = 3; i < 6; ++i) {
            const auto percentile = checks::IntegerEntry(step2[i]);
            if (percentile && *percentile > 99) warn(2, i, "a percentile above 99");
        }
    }
    const std::string& subject = step2[6];
    // A box left empty or holding only spaces and tabs gets no warning.
    if (subject.find_first_not_of(" \t") != std::string::npos && !checks::IsNumberText(subject)) {
        warn(2, 6, "not a number, so no subject test is counted");
    }
    return warnings;
}

}  // namespace telvaro::eval::run
