/*
 * Checks NextStep2 on the score boxes, the percentile boxes and the subject score. The profile
 * passed in must already hold Step 1's GRE answer, because that answer and the frame's visibility
 * together decide whether percentiles are stored. A bad score or shown percentile stops the step
 * with nothing stored, while a bad subject score is turned into -1 and never refused. Sentinel
 * values make untouched fields visible.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Sentinel.h"
#include "telvaro/checks/ScreenChecks.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Flag;
using telvaro::model::Int16;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::checks {
namespace {

// Only the GRE answer is realistic; the other fields keep their sentinels, so a comparison also
// catches a write to a Step 1 field.
ApplicantProfile AfterStep1(Flag hasTakenGre) {
    ApplicantProfile p = SentinelProfile();
    p.HasTakenGre = hasTakenGre;
    return p;
}

CheckFailure ScoreFailure(int i) {
    return CheckFailure{kScoreEntryMessage, "Text1(" + std::to_string(i) + ")", "Text1", i};
}

TEST(ChecksStep2, WorkedExampleWithTheGre) {
    ApplicantProfile profile = AfterStep1(kTrue);
    // Boxes 0 to 2 are the verbal, quantitative and analytical scores, 3 to 5 their percentiles in
    // the same order, and 6 is the subject score. The last value tells whether the percentile
    // frame is shown.
    const Step2Entries entries{{"560", "720", "680", "75", "82", "79", ""}, true};
    EXPECT_EQ(NextStep2(entries, profile), std::nullopt);
    ApplicantProfile expected = AfterStep1(kTrue);
    expected.VerbalScore = 560;
    expected.QuantitativeScore = 720;
    expected.AnalyticalScore = 680;
    expected.VerbalPercentile = 75;
    expected.QuantitativePercentile = 82;
    expected.AnalyticalPercentile = 79;
    expected.SubjectScore = -1;
    EXPECT_EQ(profile, expected);
}

TEST(ChecksStep2, WorkedExampleWithoutTheGreLeavesThePercentiles) {
    ApplicantProfile profile = AfterStep1(kFalse);
    // The hidden boxes still hold text from an earlier visit; it is not tested.
    const Step2Entries entries{{"600", "700", "650", "abc", "", "90", "780"}, false};
    EXPECT_EQ(NextStep2(entries, profile), std::nullopt);
    ApplicantProfile expected = AfterStep1(kFalse);
    expected.VerbalScore = 600;
    expected.QuantitativeScore = 700;
    expected.AnalyticalScore = 650;
    expected.SubjectScore = 780;
    EXPECT_EQ(profile, expected);
}

TEST(ChecksStep2, PercentilesAreStoredOnlyWhenShownAndTheGreWasTaken) {
    struct Case {
        Flag hasTakenGre;
        bool frameShown;
        bool stored;
    };
    // All four combinations; just one of them stores. In the others the boxes hold good numbers,
    // yet the sentinels -121 and -123 must survive.
    for (const Case& c : {Case{kTrue, true, true}, Case{kTrue, false, false},
                          Case{kFalse, true, false}, Case{kFalse, false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "GRE " << IsTrue(c.hasTakenGre) << " frame " << c.frameShown);
        ApplicantProfile profile = AfterStep1(c.hasTakenGre);
        const Step2Entries entries{{"560", "720", "680", "75", "82", "79", ""}, c.frameShown};
        EXPECT_EQ(NextStep2(entries, profile), std::nullopt);
        EXPECT_EQ(profile.VerbalPercentile, c.stored ? 75 : -121);
        EXPECT_EQ(profile.AnalyticalPercentile, c.stored ? 79 : -123);
    }
}

TEST(ChecksStep2, ScoresRoundHalfToEven) {
    ApplicantProfile profile = AfterStep1(kFalse);
    // Ties go to the even neighbour: 650.5 down to 650, 651.5 up to 652, and -0.5 to 0. A negative
    // entry is thus no failure in itself.
    EXPECT_EQ(NextStep2({{"650.5", "651.5", "-0.5", "", "", "", ""}, false}, profile),
              std::nullopt);
    EXPECT_EQ(profile.VerbalScore, 650);
    EXPECT_EQ(profile.QuantitativeScore, 652);
    EXPECT_EQ(profile.AnalyticalScore, 0);
}

TEST(ChecksStep2, SubjectScoreThatIsNoNumberIsMinusOne) {
    struct Case {
        std::string text;
        Int16 stored;
    };
    // Too large for 16 bits or for a double counts as no number here, so "40000" gives -1 where a
    // score box would refuse it. A typed "-1" is stored as the same value as an empty box, whereas
    // "0" stays 0.
    const Case cases[] = {{"", -1},       {"abc", -1},   {"0", 0},      {"-1", -1},
                          {"700.5", 700}, {"40000", -1}, {"1e999", -1}, {" 720 ", 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ApplicantProfile profile = AfterStep1(kFalse);
        EXPECT_EQ(NextStep2({{"600", "700", "650", "", "", "", c.text}, false}, profile),
                  std::nullopt);
        EXPECT_EQ(profile.SubjectScore, c.stored);
    }
}

TEST(ChecksStep2, FirstBadBoxInIndexOrderAndNothingStored) {
    struct Case {
        const char* name;
        Step2Entries entries;
        int failingBox;
    };
    // In the first row boxes 1 and 3 are both empty, and box 1 is reported. In the third the frame
    // is hidden, so only the empty score box 0 counts.
    const Case cases[] = {
        {"verbal percentile empty, quantitative score empty",
         {{"560", "", "680", "", "82", "79", ""}, true},
         1},
        {"one percentile empty", {{"560", "720", "680", "75", "", "79", ""}, true}, 4},
        {"score box empty with the frame hidden", {{"", "720", "680", "", "", "", ""}, false}, 0},
        {"score beyond 16 bits", {{"40000", "720", "680", "75", "82", "79", ""}, true}, 0},
        {"score not finite", {{"560", "720", "1e999", "75", "82", "79", ""}, true}, 2},
        {"percentile beyond 16 bits", {{"560", "720", "680", "75", "82", "1e6", ""}, true}, 5},
        {"percentile in words", {{"560", "720", "680", "high", "82", "79", ""}, true}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicantProfile profile = AfterStep1(kTrue);
        EXPECT_EQ(NextStep2(c.entries, profile), ScoreFailure(c.failingBox));
        // Boxes before the bad one were valid, so an unchanged profile shows that storing waits
        // until every box has passed.
        EXPECT_EQ(profile, AfterStep1(kTrue));
    }
}

}  // namespace
}  // namespace telvaro::checks
