// The explanation of a profile's evaluation: readable steps whose last values
// are exactly what Evaluate gives, on the worked applicant and on a large
// table of random profiles (realistic answers and wild ones).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Explanation.h"

namespace telvaro::test {
namespace {

// Keeps only the texts, so a whole list of steps can be compared at once, including its order and
// length.
std::vector<std::string> Rules(const std::vector<ScoreStep>& steps) {
    std::vector<std::string> rules;
    for (const ScoreStep& step : steps) rules.push_back(step.Rule);
    return rules;
}

TEST(Explanation, WorkedApplicantReadsStepByStep) {
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    const Explanation explanation = Explain(profile);

    // The list ends with the correction that depends on the percentiles, so its last total is the
    // corrected academic score, not the plain sum of the earlier rules.
    EXPECT_EQ(Rules(explanation.Academic),
              (std::vector<std::string>{
                  "GRE total 2060 above 1850: starts from 3",
                  "Quantitative and Analytical together 1460, above 1200: +5",
                  "GRE total at least 2010: +1",
                  "Quantitative and Analytical together 1390 to 1549: +8",
                  "class rank in the top 6 %: +7",
                  "class rank and class size: +1",
                  "own average 80 to 85 %: +4",
                  "top 9 % of the class, Quantitative and Analytical percentiles averaging above "
                  "89: +5",
              }));
    // Each step holds the running total, not its own points: 3, then 3 + 5 = 8, 8 + 1 = 9, 9 + 8 =
    // 17 and so on up to 29, which the correction lifts to 34.
    std::vector<std::int32_t> values;
    for (const ScoreStep& step : explanation.Academic) values.push_back(step.Value);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 8, 9, 17, 24, 25, 29, 34}));

    EXPECT_EQ(explanation.Personal.front().Rule, "extracurricular activities: starts from 3");
    EXPECT_EQ(explanation.Personal.back().Rule, "motivation rating 8: +8");
    EXPECT_EQ(explanation.Achievement.front().Rule, "not published: starts from 6");
    EXPECT_EQ(explanation.Overall.front().Figures.ExpenditureThreshold, 100);
}

TEST(Explanation, OverallStepsNameTheCorrections) {
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    // These two answers lift the achievement score above 35, which the worked applicant does not
    // reach without them, so that the outstanding-score step appears.
    profile.HasPublished = kTrue;
    profile.HasTeachingOrResearch = kTrue;
    const Explanation explanation = Explain(profile);
    std::vector<std::string> rules;
    for (const OverallStep& step : explanation.Overall) rules.push_back(step.Rule);
    // Stops the test before rules[1] is read from a list that is too short.
    ASSERT_GE(rules.size(), 4u);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // text begins with this prefix.
    EXPECT_EQ(rules[1].rfind("overall score ", 0), 0u) << rules[1];
    // Searched for by its full text, because its place in the list is not part of what is checked.
    EXPECT_NE(std::find(rules.begin(), rules.end(),
                        "outstanding achievement score, above 35: acceptance level 0.12, "
                        "allowances 23"),
              rules.end());
    EXPECT_EQ(rules.back().rfind("reputation rounded: reputation level ", 0), 0u);
}

TEST(Explanation, NumbersReadTheSameInEveryLocale) {
    // The product is a binary approximation of 0.435, and rounding to fifteen significant digits
    // hides the difference.
    EXPECT_EQ(ExplainedNumber(0.29 * 1.5), "0.435");
    EXPECT_EQ(ExplainedNumber(62.307692307692314), "62.3076923076923");
    EXPECT_EQ(ExplainedNumber(-0.03), "-0.03");
    // Negative zero loses its sign, so a reader does not meet "-0".
    EXPECT_EQ(ExplainedNumber(-0.0), "0");
    EXPECT_EQ(ExplainedNumber(3), "3");
}

// Answers as the screens take them, and now and then anything a 16-bit field
// or a double can hold.
class RandomProfiles {
  public:
    // The same seed gives the same profiles again, as long as the standard library is the same:
    // the standard fixes the output of mt19937_64 but not that of uniform_int_distribution.
    explicit RandomProfiles(std::uint64_t seed) : random_(seed) {}

    ApplicantProfile Next() {
        // Drawn once per profile, so about one in ten has its integer answers taken from the full
        // 16-bit range together. The percentages and flags do not depend on it.
        const bool wild = Pick(0, 9) == 0;
        ApplicantProfile p;
        p.HasTakenGre = Flag();
        p.ClassTopPercent = Percent();
        p.UniversityTopPercent = Percent();
        // A quarter of the profiles land within 0.2 of 73.8, where the own average starts to earn
        // points. An even draw from 0 to 100 would seldom test that edge.
        p.OwnPercent = Pick(0, 3) == 0 ? 73.8 + Pick(-20, 20) / 100.0 : Percent();
        // Ranks and sizes start at 0 and are drawn separately, so empty classes and ranks beyond
        // the class size occur too.
        p.ClassRank = wild ? Any() : static_cast<Integer>(Pick(0, 120));
        p.ClassSize = wild ? Any() : static_cast<Integer>(Pick(0, 120));
        // Uses the percentages drawn above, so it must follow them. A top percentage of 0 makes
        // the grade infinite or NaN, and one profile in five gets exactly 3.5 instead.
        p.ClassGrade = Pick(0, 4) == 0 ? 3.5 : p.OwnPercent / p.ClassTopPercent * 4;
        // About one profile in seven gets two equal grades, a tie that separate divisions would
        // rarely produce.
        p.UniversityGrade =
            Pick(0, 6) == 0 ? p.ClassGrade : p.OwnPercent / p.UniversityTopPercent * 4;
        p.VerbalScore = Score(wild);
        p.QuantitativeScore = Score(wild);
        p.AnalyticalScore = Score(wild);
        p.VerbalPercentile = Percentile(wild);
        p.QuantitativePercentile = Percentile(wild);
        p.AnalyticalPercentile = Percentile(wild);
        p.SubjectScore = wild ? Any() : static_cast<Integer>(Pick(-1, 990));
        p.LiteratureRating = Rating(wild);
        p.SpeakingRating = Rating(wild);
        p.WritingRating = Rating(wild);
        p.MotivationRating = Rating(wild);
        p.CanPayFees = Flag();
        p.HasPublished = Flag();
        p.HasWorkExperience = Flag();
        p.HasExtracurricular = Flag();
        p.HasTeachingOrResearch = Flag();
        return p;
    }

  private:
    // Both bounds are included. Each call advances the shared generator, so adding, removing or
    // reordering a draw changes every profile after it.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    Integer Any() { return static_cast<Integer>(Pick(INT16_MIN, INT16_MAX)); }
    // Gives 1 in one case of six, otherwise 0 or -1 with equal chance, so a nonzero flag is not
    // always the same number. The type needs its qualified name because this method hides it
    // inside the class.
    telvaro::Flag Flag() { return static_cast<telvaro::Flag>(Pick(0, 5) == 0 ? 1 : -Pick(0, 1)); }
    double Percent() { return Pick(0, 10000) / 100.0; }
    // Tame scores run from 200 to 800 in steps of ten.
    Integer Score(bool wild) { return wild ? Any() : static_cast<Integer>(10 * Pick(20, 80)); }
    Integer Percentile(bool wild) { return wild ? Any() : static_cast<Integer>(Pick(0, 100)); }
    Integer Rating(bool wild) { return wild ? Any() : static_cast<Integer>(Pick(1, 10)); }

    std::mt19937_64 random_;
};

TEST(Explanation, LastStepsAreTheEvaluationOnRandomProfiles) {
    RandomProfiles profiles(20261225);
    for (int i = 0; i < 300000; ++i) {
        // Both functions get this same constant profile, so a difference between them cannot come
        // from the input.
        const ApplicantProfile profile = profiles.Next();
        const EvaluationResult result = Evaluate(profile).Result;
        const Explanation explanation = Explain(profile);
        const OverallFigures& last = explanation.Overall.back().Figures;
        // The doubles are compared without tolerance, so Explain has to reach them by arithmetic
        // that rounds exactly as in Evaluate. A NaN in either result would fail as well, since NaN
        // equals nothing.
        const bool same = explanation.Personal.back().Value == result.PersonalScore &&
                          explanation.Academic.back().Value == result.AcademicScore &&
                          explanation.Achievement.back().Value == result.AchievementScore &&
                          explanation.Grade.back().Value == result.GradeScore &&
                          last.OverallScore == result.OverallScore &&
                          last.AcceptanceLevel == result.AcceptanceLevel &&
                          last.AnalyticalAdjustment == result.AnalyticalAdjustment &&
                          last.QuantitativeAdjustment == result.QuantitativeAdjustment &&
                          last.ExpenditureThreshold == result.ExpenditureThreshold &&
                          last.Reputation == result.ReputationLevel;
        // Ends at the first mismatch. With the fixed seed, the printed index is enough to generate
        // the same profile again.
        ASSERT_TRUE(same) << "profile " << i << ": personal " << result.PersonalScore
                          << ", academic " << result.AcademicScore << ", achievement "
                          << result.AchievementScore << ", grade " << result.GradeScore;
    }
}

}  // namespace
}  // namespace telvaro::test
