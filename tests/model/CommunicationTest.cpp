/*
 * Checks ScoreCommunication first on chosen rows and then over the whole range of ratings, and
 * ScorePersonal as the sum built on top of it. The rows show that the points for writing depend on
 * the literature rating, and that publishing acts last, on the total of the other parts. The
 * exhaustive loop guards the limits of the score, which single rows cannot prove.
 */
#include "ModelFixture.h"

namespace telvaro::model::test {
namespace {

// The last row, traced: Verbal 561 gives 2, literature 3 gives 2, speaking 5 gives 1 and writing 4
// gives 2. That total of 7, published and with writing of at least 4, becomes 12.
struct CommunicationCase {
    const char* what;
    Int16 verbal, literature, speaking, writing;
    // Publishing adds 1 to a total of at most 5, lifts a total of at least 7 to 12 if writing is
    // at least 4, and otherwise changes nothing.
    bool published;
    Int16 expected;
};

void PrintTo(const CommunicationCase& c, std::ostream* out) {
    *out << c.what;
}

using ModelCommunication = ModelTableTest<CommunicationCase>;

TEST_P(ModelCommunication, Scores) {
    const CommunicationCase& c = GetParam();
    profile.VerbalScore = c.verbal;
    profile.LiteratureRating = c.literature;
    profile.SpeakingRating = c.speaking;
    profile.WritingRating = c.writing;
    profile.HasPublished = ToFlag(c.published);
    EXPECT_EQ(ScoreCommunication(profile), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelCommunication,
    ::testing::Values(
        CommunicationCase{"verbal 560 starts from 0", 560, 1, 1, 1, false, 2},
        CommunicationCase{"verbal 561 starts from 2", 561, 1, 1, 1, false, 4},
        CommunicationCase{"literature 3 to 5 adds 2", 0, 5, 1, 1, false, 3},
        CommunicationCase{"speaking 7 adds 2", 0, 1, 7, 1, false, 4},
        CommunicationCase{"writing 3 with literature 1 adds 1", 0, 1, 1, 3, false, 2},
        CommunicationCase{"writing 5 with literature 2 adds 1", 0, 2, 1, 5, false, 2},
        CommunicationCase{"writing 3 with literature 3 adds 2", 0, 3, 1, 3, false, 4},
        CommunicationCase{"writing 6 with literature 3 adds 1", 0, 3, 1, 6, false, 3},
        CommunicationCase{"writing 6 with literature 4 adds 1", 0, 4, 1, 6, false, 3},
        CommunicationCase{"writing 6 with literature 5 adds 3", 0, 5, 1, 6, false, 5},
        CommunicationCase{"published, total 5 becomes 6", 0, 6, 5, 1, true, 6},
        CommunicationCase{"published, total 6 stays", 0, 6, 7, 1, true, 6},
        CommunicationCase{"published, total 8 with writing 3 stays", 561, 6, 5, 3, true, 8},
        CommunicationCase{"published, total 7 with writing 4 becomes 12", 561, 3, 5, 4, true, 12}));

// Over every rating the screens allow, the score stays 2 to 12 and never 11.
TEST(ModelCommunicationRange, NeverElevenOverAllRatings) {
    ApplicantProfile profile;
    // One value on each side of the Verbal limit is enough, which keeps the loop to 2 * 2 * 1000 =
    // 4000 profiles.
    for (Int16 verbal : {560, 561}) {
        for (bool published : {false, true}) {
            for (Int16 literature = 1; literature <= 10; ++literature) {
                for (Int16 speaking = 1; speaking <= 10; ++speaking) {
                    for (Int16 writing = 1; writing <= 10; ++writing) {
                        profile.VerbalScore = verbal;
                        profile.HasPublished = ToFlag(published);
                        profile.LiteratureRating = literature;
                        profile.SpeakingRating = speaking;
                        profile.WritingRating = writing;
                        const Int16 score = ScoreCommunication(profile);
                        // The lowest total is 0 + 1 + 0 + 1 = 2.
                        ASSERT_GE(score, 2);
                        ASSERT_LE(score, 12);
                        // Unpublished, the parts reach at most 2 + 3 + 2 + 3 = 10, and publishing
                        // then jumps straight to 12, so 11 is skipped.
                        ASSERT_NE(score, 11) << literature << "," << speaking << "," << writing;
                    }
                }
            }
        }
    }
}

using ModelPersonalScore = ModelTest;

TEST_F(ModelPersonalScore, AddsExtracurricularCommunicationAndMotivation) {
    profile.LiteratureRating = 1;  // communication 0 + 1 + 0 + 1 = 2
    profile.SpeakingRating = 1;
    profile.WritingRating = 1;
    profile.MotivationRating = 9;
    // Communication 2 plus motivation 9. Extracurricular activities add 3 more below.
    EXPECT_EQ(ScorePersonal(profile), 11);
    profile.HasExtracurricular = kTrue;
    EXPECT_EQ(ScorePersonal(profile), 14);
}

}  // namespace
}  // namespace telvaro::model::test
