/*
 * Checks what NextStep1 reports and what it leaves in the profile for given entries. Each test
 * starts from the sentinel profile, so a field that was stored, or wrongly left alone, shows up
 * when whole profiles are compared. Failures come in two kinds: those found before anything is
 * stored, and those for rank and students, found after the values are in the profile.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "Sentinel.h"
#include "telvaro/checks/ScreenChecks.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Int16;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::checks {
namespace {

// Positions in the answer box, not truth values: "Yes" is 0 and "No" is 1.
constexpr int kYes = 0;
constexpr int kNo = 1;

// The worked example of the screen: "Yes"; class 90; university 96; own 72;
// rank 5 out of 60.
Step1Entries Example() {
    return Step1Entries{kYes, {"90", "96", "72", "5", "60"}};
}

// Replaces one box of the worked example. The index is the box number, 0 to 4 in the order class
// best, university best, own average, rank, students, and it is not checked.
Step1Entries With(int index, std::string text) {
    Step1Entries entries = Example();
    entries.Texts[index] = std::move(text);
    return entries;
}

// The grades are the own average over the best one, times 4: 72 / 90 * 4 = 3.2 and 72 / 96 * 4 =
// 3. Rank and size are parameters because refused values are stored as well.
ApplicantProfile StoredUpToRank(ApplicantProfile p, Int16 rank, Int16 size) {
    p.HasTakenGre = kTrue;
    p.ClassTopPercent = 90;
    p.UniversityTopPercent = 96;
    p.OwnPercent = 72;
    p.ClassGrade = 72.0 / 90.0 * 4;
    p.UniversityGrade = 72.0 / 96.0 * 4;
    p.ClassRank = rank;
    p.ClassSize = size;
    return p;
}

TEST(ChecksStep1, WorkedExampleStoresEveryField) {
    ApplicantProfile profile = SentinelProfile();
    EXPECT_EQ(NextStep1(Example(), profile), std::nullopt);
    EXPECT_EQ(profile, StoredUpToRank(SentinelProfile(), 5, 60));
    EXPECT_DOUBLE_EQ(profile.ClassGrade, 3.2);
    EXPECT_EQ(profile.UniversityGrade, 3.0);
}

TEST(ChecksStep1, NoStoresFalse) {
    Step1Entries entries = Example();
    entries.GreChoice = kNo;
    ApplicantProfile profile = SentinelProfile();
    EXPECT_EQ(NextStep1(entries, profile), std::nullopt);
    EXPECT_EQ(profile.HasTakenGre, kFalse);
}

TEST(ChecksStep1, RankAndStudentsAreRoundedHalfToEven) {
    struct Case {
        std::string rank;
        Int16 stored;
    };
    // 0.6 passes as a rank because it is rounded to 1 before it is tested against zero; 0.4 in the
    // failure table below becomes 0 and is refused.
    for (const Case& c : {Case{"0.6", 1}, Case{"2.5", 2}, Case{"3.5", 4}, Case{" 5e0 ", 5}}) {
        SCOPED_TRACE(c.rank);
        ApplicantProfile profile = SentinelProfile();
        EXPECT_EQ(NextStep1(With(3, c.rank), profile), std::nullopt);
        EXPECT_EQ(profile.ClassRank, c.stored);
    }
}

struct FailureCase {
    const char* name;
    Step1Entries entries;
    CheckFailure failure;
    // What the profile holds afterwards, from the sentinel.
    std::function<ApplicantProfile(ApplicantProfile)> stored;
};

// For failures that must leave the sentinel profile as it was.
ApplicantProfile Untouched(ApplicantProfile p) {
    return p;
}

TEST(ChecksStep1, ChecksInOrderAndStopsAtTheFirstFailure) {
    const CheckFailure combo{kGreQuestionMessage, "Combo1", "Combo1", -1};
    const auto score = [](int i) {
        return CheckFailure{kScoreEntryMessage, "Text1(" + std::to_string(i) + ")", "Text1", i};
    };
    const auto highest = [](int i) {
        return CheckFailure{kHighestPercentageMessage, "Text1(" + std::to_string(i) + ")", "Text1",
                            i};
    };
    // Each of these has two faults, or a zero beside a valid rank, to show which one is reported.
    // With own average "abc" and an empty rank, box 2 wins. With class best 0 and rank "x", box 3
    // wins, because all boxes must be numbers before the zero test.
    Step1Entries ownAbcRankEmpty = Example();
    ownAbcRankEmpty.Texts[2] = "abc";
    ownAbcRankEmpty.Texts[3] = "";
    Step1Entries zeroTopAndBadRank = With(0, "0");
    zeroTopAndBadRank.Texts[3] = "x";
    Step1Entries rankFiveNoStudents = With(4, "0");

    // A best percentage of 0, or -0.0, is refused before anything is stored, as the grades divide
    // by it. Rank and students are tested only after storing, so those rows expect the refused
    // value in the profile: students -0.5 rounds to 0 and is stored as 0.
    const FailureCase cases[] = {
        {"nothing entered", Step1Entries{}, combo, Untouched},
        {"no GRE answer, boxes filled", Step1Entries{-1, Example().Texts}, combo, Untouched},
        {"own average abc before empty rank", ownAbcRankEmpty, score(2), Untouched},
        {"class box empty", With(0, ""), score(0), Untouched},
        {"university box blanks only", With(1, "   "), score(1), Untouched},
        {"decimal comma", With(2, "72,5"), score(2), Untouched},
        {"students beyond 16 bits", With(4, "40000"), score(4), Untouched},
        {"rank rounds beyond 16 bits", With(3, "32767.5"), score(3), Untouched},
        {"own average not finite", With(2, "1e999"), score(2), Untouched},
        {"university best not finite", With(1, "-1e400"), score(1), Untouched},
        {"class best 0", With(0, "0"), highest(0), Untouched},
        {"university best -0", With(1, "-0.0"), highest(1), Untouched},
        {"number checks come before the zero check", zeroTopAndBadRank, score(3), Untouched},
        {"rank 0",
         With(3, "0"),
         {kRankMessage, "Text1(3)", "Text1", 3},
         [](ApplicantProfile p) { return StoredUpToRank(p, 0, 60); }},
        {"rank -3",
         With(3, "-3"),
         {kRankMessage, "Text1(3)", "Text1", 3},
         [](ApplicantProfile p) { return StoredUpToRank(p, -3, 60); }},
        {"rank 0.4",
         With(3, "0.4"),
         {kRankMessage, "Text1(3)", "Text1", 3},
         [](ApplicantProfile p) { return StoredUpToRank(p, 0, 60); }},
        {"rank 5 of 0 students",
         rankFiveNoStudents,
         {kStudentsMessage, "Text1(4)", "Text1", 4},
         [](ApplicantProfile p) { return StoredUpToRank(p, 5, 0); }},
        {"students -0.5",
         With(4, "-0.5"),
         {kStudentsMessage, "Text1(4)", "Text1", 4},
         [](ApplicantProfile p) { return StoredUpToRank(p, 5, 0); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicantProfile profile = SentinelProfile();
        EXPECT_EQ(NextStep1(c.entries, profile), c.failure);
        EXPECT_EQ(profile, c.stored(SentinelProfile()));
    }
}

// The leading blanks and the double blank in "a  number" are part of the texts, so tidying them up
// fails here.
TEST(ChecksMessages, AreExactWithTheirBlanks) {
    EXPECT_STREQ(kGreQuestionMessage, "Indicate if you have taken GRE or not");
    EXPECT_STREQ(kScoreEntryMessage, " Error in score entry (must be a valid number)");
    EXPECT_STREQ(kRankMessage, " Error in Rank entry (must be a  number > 0)");
    EXPECT_STREQ(kStudentsMessage, " Error in Students entry (must be a  number > 0)");
    EXPECT_STREQ(kYesNoMessage, " Please select 'Yes' or 'No' From the box");
}

}  // namespace
}  // namespace telvaro::checks
