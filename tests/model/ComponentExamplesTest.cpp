// The two worked applicants, one with the GRE taken and one without, through
// every component score.

#include "ModelFixture.h"
#include "telvaro/fixtures/ComponentExampleApplicant.h"

namespace telvaro::test {
namespace {

// As the Step 1 screen computes the two grades.
void SetPercentages(ApplicantProfile& profile, double own, double classTop, double universityTop) {
    profile.OwnPercent = own;
    profile.ClassTopPercent = classTop;
    profile.UniversityTopPercent = universityTop;
    profile.ClassGrade = own / classTop * 4;
    profile.UniversityGrade = own / universityTop * 4;
}

class ModelComponentExamples : public ModelTest {
  protected:
    void GreTakenApplicant() { fixtures::SetComponentExampleApplicant(profile); }

    void GreNotTakenApplicant() {
        profile.HasTakenGre = kFalse;
        profile.VerbalScore = 520;
        profile.QuantitativeScore = 640;
        profile.AnalyticalScore = 590;
        // Typed on an earlier pass through Step 2; the estimates replace them.
        profile.VerbalPercentile = 99;
        profile.QuantitativePercentile = 99;
        profile.AnalyticalPercentile = 99;
        profile.SubjectScore = -1;
        profile.ClassRank = 2;
        profile.ClassSize = 40;
        SetPercentages(profile, 75, 80, 90);
        profile.LiteratureRating = 2;
        profile.SpeakingRating = 4;
        profile.WritingRating = 6;
        profile.MotivationRating = 5;
        profile.HasPublished = kTrue;
        profile.HasWorkExperience = kFalse;
        profile.HasTeachingOrResearch = kTrue;
        profile.CanPayFees = kFalse;
        profile.HasExtracurricular = kFalse;
    }
};

TEST_F(ModelComponentExamples, GreTaken) {
    GreTakenApplicant();
    EXPECT_EQ(profile.ClassGrade, 3.75);
    EXPECT_EQ(ScoreCommunication(profile), 8);
    EXPECT_EQ(ScorePersonal(profile), 19);
    EXPECT_EQ(ScoreAcademic(profile), 29);
    EXPECT_EQ(ScoreGrades(profile), 3);

    EvaluateApplicant(records);
    EXPECT_EQ(result.PersonalScore, 19);
    EXPECT_EQ(result.AcademicScore, 34);  // 29, +5: a good rank and a pair average above 89
    EXPECT_EQ(result.AchievementScore, 30);
    EXPECT_EQ(result.GradeScore, 3);

    profile.HasPublished = kTrue;
    EXPECT_EQ(ScoreCommunication(profile), 12);
}

TEST_F(ModelComponentExamples, GreNotTaken) {
    GreNotTakenApplicant();
    EXPECT_EQ(ScoreCommunication(profile), 3);
    EXPECT_EQ(ScorePersonal(profile), 8);
    EXPECT_EQ(ScoreAcademic(profile), 18);
    EXPECT_EQ(ScoreGrades(profile), 11);

    EvaluateApplicant(records);
    EXPECT_EQ(result.PersonalScore, 8);
    EXPECT_EQ(result.AcademicScore, 14);  // 18, -4: a top rank and a pair average of 80 or less
    EXPECT_EQ(result.AchievementScore, 26);
    EXPECT_EQ(result.GradeScore, 11);
    EXPECT_EQ(profile.VerbalPercentile, 73);
    EXPECT_EQ(profile.QuantitativePercentile, 80);
    EXPECT_EQ(profile.AnalyticalPercentile, 79);
}

// Each evaluation corrects a fresh academic score, so the correction never
// piles up over repeated evaluations.
TEST_F(ModelComponentExamples, CorrectionDoesNotAccumulate) {
    GreNotTakenApplicant();
    EvaluateApplicant(records);
    const EvaluationResult first = result;
    EvaluateApplicant(records);
    EvaluateApplicant(records);
    EXPECT_EQ(result, first);
    EXPECT_EQ(result.AcademicScore, 14);
}

}  // namespace
}  // namespace telvaro::test
