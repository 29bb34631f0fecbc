// The explanation of a profile's evaluation: readable steps whose last values
// are exactly what Evaluate gives, on the worked applicant and on a large
// table of random profiles (realistic answers and wild ones); and the words
// of every rule, each chain in full, so that a rule whose bound moves or whose
// step goes missing shows here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Explanation.h"

namespace telvaro::model::test {
namespace {

// Keeps the order of the steps and drops their values, so a test can compare wording and numbers
// separately.
std::vector<std::string> Rules(const std::vector<ScoreStep>& steps) {
    std::vector<std::string> rules;
    for (const ScoreStep& step : steps) rules.push_back(step.Rule);
    return rules;
}

TEST(Explanation, WorkedApplicantReadsStepByStep) {
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    const Steps explanation = Explain(profile);

    // The first seven steps are the plain academic score. The eighth is the percentile correction,
    // so this chain ends at the corrected score.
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
    // Step values are running totals, not the points of a single rule: 3, then + 5 = 8, + 1 = 9, +
    // 8 = 17, + 7 = 24, + 1 = 25, + 4 = 29, and + 5 = 34.
    std::vector<std::int32_t> values;
    for (const ScoreStep& step : explanation.Academic) values.push_back(step.Value);
    EXPECT_EQ(values, (std::vector<std::int32_t>{3, 8, 9, 17, 24, 25, 29, 34}));

    // The ends are enough here, since the ExplanationChains cases below compare the personal and
    // achievement chains of the same applicant in full.
    EXPECT_EQ(explanation.Personal.front().Rule, "extracurricular activities: starts from 3");
    EXPECT_EQ(explanation.Personal.back().Rule, "motivation rating 8: +8");
    EXPECT_EQ(explanation.Achievement.front().Rule, "not published: starts from 6");
    // The first overall step already carries a complete set of figures, and the research money
    // limit stands at 100 before any correction touches it.
    EXPECT_EQ(explanation.Overall.front().Figures.ExpenditureThreshold, 100);
}

// Publishing starts the achievement chain at 16 in place of 6, and teaching adds more. That takes
// the worked applicant's 30 past 35, where the outstanding rule applies.
TEST(Explanation, OverallStepsNameTheCorrections) {
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    profile.HasPublished = kTrue;
    profile.HasTeachingOrResearch = kTrue;
    const Steps explanation = Explain(profile);
    std::vector<std::string> rules;
    for (const OverallStep& step : explanation.Overall) rules.push_back(step.Rule);
    // Guards the fixed index and the back() below, which would be undefined on a list that is too
    // short.
    ASSERT_GE(rules.size(), 4u);
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test. The figures in the band text are left to BandStepNamesTheRowsRange.
    EXPECT_EQ(rules[1].rfind("overall score ", 0), 0u) << rules[1];
    // Looked up anywhere in the chain, because the number of reputation steps before it depends on
    // the applicant.
    EXPECT_NE(std::find(rules.begin(), rules.end(),
                        "outstanding achievement score, above 35: acceptance level 12 %, "
                        "allowances 23"),
              rules.end());
    // Rounding the reputation has to come last, as this step also sums up the final figures.
    EXPECT_EQ(rules.back().rfind("reputation rounded: reputation level ", 0), 0u);
}

TEST(Explanation, NumbersReadTheSameInEveryLocale) {
    // The product is not exactly 0.435 as a double. The text drops the stray last digits, as the
    // next line does by keeping 15 significant digits.
    EXPECT_EQ(ExplainedNumber(0.29 * 1.5), "0.435");
    EXPECT_EQ(ExplainedNumber(62.307692307692314), "62.3076923076923");
    EXPECT_EQ(ExplainedNumber(-0.03), "-0.03");
    // Negative zero loses its sign, so a reader does not see "-0".
    EXPECT_EQ(ExplainedNumber(-0.0), "0");
    EXPECT_EQ(ExplainedNumber(3), "3");
}

// A chain as "rule (value)" lines.
std::vector<std::string> Lines(const std::vector<ScoreStep>& steps) {
    // The number in brackets is the running total after the step, as in "(8)", so one comparison
    // covers the wording, the order and the arithmetic.
    std::vector<std::string> lines;
    for (const ScoreStep& step : steps)
        lines.push_back(step.Rule + " (" + std::to_string(step.Value) + ")");
    return lines;
}

// The worked applicant with some answers changed, and one of its chains in
// full. Together the cases take every rule of the component scores.
struct ChainCase {
    // Used as the printed name of the case when it fails.
    const char* Name;
    // A plain function pointer: lambdas without captures convert to it, and so does
    // EstimatedTopRank, which two cases share. It names only what differs, and the other answers
    // keep their worked values.
    void (*Change)(ApplicantProfile&);
    // A pointer to a member of Steps picks the chain to compare, so one test body serves the
    // personal, academic, achievement and grade tables.
    std::vector<ScoreStep> Steps::*Chain;
    // The complete chain in order. An extra, missing or moved step fails the case, even where the
    // final score stays the same.
    std::vector<std::string> Expected;
};

void PrintTo(const ChainCase& c, std::ostream* out) {
    *out << c.Name;
}

class ExplanationChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ExplanationChains, TellEveryRuleThatApplied) {
    const ChainCase& c = GetParam();
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    // Each case changes its own fresh copy of the worked applicant, so no case can affect another.
    c.Change(profile);
    const Steps steps = Explain(profile);
    EXPECT_EQ(Lines(steps.*c.Chain), c.Expected);
}

// The worked case adds up as 3 + 2 + 3 + 1 + 2 + 8 = 19. The other cases change the ratings so
// that the writing rule takes its different forms, which depend on literature, and publishing
// takes both of its effects.
INSTANTIATE_TEST_SUITE_P(
    Personal, ExplanationChains,
    ::testing::Values(
        ChainCase{
            "worked",
            [](ApplicantProfile&) {},
            &Steps::Personal,
            {"extracurricular activities: starts from 3 (3)",
             "Verbal score above 560: communication: +2 (5)",
             "literature rating above 5: communication: +3 (8)",
             "speaking rating 5 to 6: communication: +1 (9)",
             "writing rating 3 to 5: communication: +2 (11)", "motivation rating 8: +8 (19)"}},
        ChainCase{"low ratings, published",
                  [](ApplicantProfile& p) {
                      p.HasExtracurricular = kFalse;
                      // 560 is not above 560, so the Verbal rule leaves no step at all. The low
                      // speaking rating, in contrast, does leave one, with +0.
                      p.VerbalScore = 560;
                      p.LiteratureRating = 2;
                      p.SpeakingRating = 4;
                      p.WritingRating = 2;
                      // Communication is 1 + 0 + 1 = 2 at this point, so publishing adds 1, and
                      // motivation 3 brings the total to 6.
                      p.HasPublished = kTrue;
                      p.MotivationRating = 3;
                  },
                  &Steps::Personal,
                  {"no extracurricular activities: starts from 0 (0)",
                   "literature rating below 3: communication: +1 (1)",
                   "speaking rating 4 or less: communication: +0 (1)",
                   "writing rating below 3: communication: +1 (2)",
                   "published, with communication at most 5: communication: +1 (3)",
                   "motivation rating 3: +3 (6)"}},
        ChainCase{"writing ahead of a low literature rating",
                  [](ApplicantProfile& p) {
                      // The worked writing rating lies in 3 to 5, which would pay 2. A literature
                      // rating below 3 cuts that to 1.
                      p.LiteratureRating = 2;
                      p.SpeakingRating = 8;
                  },
                  &Steps::Personal,
                  {"extracurricular activities: starts from 3 (3)",
                   "Verbal score above 560: communication: +2 (5)",
                   "literature rating below 3: communication: +1 (6)",
                   "speaking rating above 6: communication: +2 (8)",
                   "writing rating 3 to 5 with literature below 3: communication: +1 (9)",
                   "motivation rating 8: +8 (17)"}},
        ChainCase{"writing ahead of a middling literature rating",
                  [](ApplicantProfile& p) {
                      // Literature 4 is just below the 5 that a writing rating above 5 needs for
                      // its full 3 points, so writing 9 pays only 1.
                      p.LiteratureRating = 4;
                      p.WritingRating = 9;
                  },
                  &Steps::Personal,
                  {"extracurricular activities: starts from 3 (3)",
                   "Verbal score above 560: communication: +2 (5)",
                   "literature rating 3 to 5: communication: +2 (7)",
                   "speaking rating 5 to 6: communication: +1 (8)",
                   "writing rating above 5 with literature below 5: communication: +1 (9)",
                   "motivation rating 8: +8 (17)"}},
        ChainCase{"published strong writer",
                  [](ApplicantProfile& p) {
                      // The chain stands at 13 before this rule, 3 of it from extracurricular
                      // activities, so communication is 10. Publishing sets communication to 12,
                      // which gives 3 + 12 = 15, and motivation makes it 23.
                      p.HasPublished = kTrue;
                      p.SpeakingRating = 8;
                      p.WritingRating = 6;
                  },
                  &Steps::Personal,
                  {"extracurricular activities: starts from 3 (3)",
                   "Verbal score above 560: communication: +2 (5)",
                   "literature rating above 5: communication: +3 (8)",
                   "speaking rating above 6: communication: +2 (10)",
                   "writing rating above 5: communication: +3 (13)",
                   "published, with communication at least 7 and writing rating at least 4: "
                   "communication 12 (15)",
                   "motivation rating 8: +8 (23)"}}));

INSTANTIATE_TEST_SUITE_P(
    Academic, ExplanationChains,
    ::testing::Values(
        ChainCase{"low GRE total, top 9 %",
                  [](ApplicantProfile& p) {
                      // The total is 500 + 600 + 600 = 1700, so there is no head start. The pair
                      // is exactly 1200, not above it, so the +5 step is missing. The percentiles
                      // stay as typed although the scores changed, which is why the last step
                      // still pays 5.
                      p.VerbalScore = 500;
                      p.QuantitativeScore = 600;
                      p.AnalyticalScore = 600;
                      p.ClassRank = 5;
                      p.OwnPercent = 75;
                  },
                  &Steps::Academic,
                  {"GRE total 1700 at most 1850: starts from 0 (0)",
                   "Quantitative and Analytical together below 1220: +3 (3)",
                   "class rank in the top 9 %: +5 (8)", "class rank and class size: +1 (9)",
                   "own average 73.8 to 77 %: +2 (11)",
                   "top 9 % of the class, Quantitative and Analytical percentiles averaging above "
                   "89: +5 (16)"}},
        ChainCase{"high GRE total, top 15 %",
                  [](ApplicantProfile& p) {
                      // The worked Verbal score of 600 stays: 600 + 800 + 780 = 2180, and the pair
                      // of 1580 reaches the top band from 1550.
                      p.QuantitativeScore = 800;
                      p.AnalyticalScore = 780;
                      // One place below the rank 5 of the previous case, this leaves the top 9 %.
                      // The rank step falls to +3, and the last correction also falls from +5 to
                      // +3.
                      p.ClassRank = 6;
                      p.OwnPercent = 78;
                  },
                  &Steps::Academic,
                  {"GRE total 2180 above 1850: starts from 3 (3)",
                   "Quantitative and Analytical together 1580, above 1200: +5 (8)",
                   "GRE total at least 2010: +1 (9)",
                   "Quantitative and Analytical together at least 1550: +12 (21)",
                   "class rank in the top 15 %: +3 (24)", "class rank and class size: +1 (25)",
                   "own average above 77 and below 80 %: +3 (28)",
                   "class rank below the top 9 %, Quantitative and Analytical percentiles "
                   "averaging above 85: +3 (31)"}},
        ChainCase{"GRE total 1850, top 10 %",
                  [](ApplicantProfile& p) {
                      // With Verbal 600 the total is exactly 1850, the highest that gets no head
                      // start. The pair of 1250 still earns both of its steps.
                      p.QuantitativeScore = 650;
                      p.AnalyticalScore = 600;
                      // 19 of 200 is 0.095, inside the narrow band between the top 9 % and the top
                      // 10 %. It pays 4 for the rank but already counts as below the top 9 % for
                      // the percentile correction.
                      p.ClassRank = 19;
                      p.ClassSize = 200;
                      p.OwnPercent = 90;
                  },
                  &Steps::Academic,
                  {"GRE total 1850 at most 1850: starts from 0 (0)",
                   "Quantitative and Analytical together 1250, above 1200: +5 (5)",
                   "Quantitative and Analytical together 1220 to 1389: +5 (10)",
                   "class rank in the top 10 %: +4 (14)", "class rank and class size: +1 (15)",
                   "own average above 85 %: +6 (21)",
                   "class rank below the top 9 %, Quantitative and Analytical percentiles "
                   "averaging above 85: +3 (24)"}},
        ChainCase{
            "top of a small class",
            [](ApplicantProfile& p) {
                // 2 of 40 is 0.05. That earns the full 7 for the rank but also falls under the
                // small-class rule, which takes 1 off where other classes get 1: 17 + 7 - 1 = 23.
                p.ClassRank = 2;
                p.ClassSize = 40;
                // Below the lowest paying average, yet the chain still shows a step, with +0, so
                // the reader sees that the average was considered.
                p.OwnPercent = 70;
            },
            &Steps::Academic,
            {"GRE total 2060 above 1850: starts from 3 (3)",
             "Quantitative and Analytical together 1460, above 1200: +5 (8)",
             "GRE total at least 2010: +1 (9)",
             "Quantitative and Analytical together 1390 to 1549: +8 (17)",
             "class rank in the top 6 %: +7 (24)", "top 7 % of a class of fewer than 50: -1 (23)",
             "own average below 73.8 %: +0 (23)",
             "top 9 % of the class, Quantitative and Analytical percentiles averaging above "
             "89: +5 (28)"}},
        ChainCase{"middle of the class",
                  [](ApplicantProfile& p) { p.ClassRank = 30; },
                  &Steps::Academic,
                  {"GRE total 2060 above 1850: starts from 3 (3)",
                   "Quantitative and Analytical together 1460, above 1200: +5 (8)",
                   "GRE total at least 2010: +1 (9)",
                   "Quantitative and Analytical together 1390 to 1549: +8 (17)",
                   "class rank below the top 15 %: +2 (19)", "class rank and class size: +1 (20)",
                   "own average 80 to 85 %: +4 (24)",
                   "class rank below the top 9 %, Quantitative and Analytical percentiles "
                   "averaging above 85: +3 (27)"}}));

// Published and teaching, without the GRE: estimated percentiles, and a top
// rank with percentiles averaging 80 or less.
void EstimatedTopRank(ApplicantProfile& p) {
    // These answers serve an achievement case and an academic case, because one percentile
    // correction leaves a step in both chains.
    p.HasPublished = kTrue;
    p.HasTeachingOrResearch = kTrue;
    // Switching off work experience and fees removes the worked applicant's +5 and +4, so only
    // publishing (16) and teaching (+10) lead up to 26.
    p.HasWorkExperience = kFalse;
    p.CanPayFees = kFalse;
    // The estimates from the scores below are 73, 80 and 79. Their sum of 232 averages 77.3, just
    // enough for the +2. The pair averages 79.5, which at a top rank costs 2 in achievement and 4
    // in the academic score.
    p.HasTakenGre = kFalse;
    p.VerbalScore = 520;
    p.QuantitativeScore = 640;
    p.AnalyticalScore = 590;
    p.ClassRank = 2;
    // -1 stands for no subject test, so the chain has no subject step.
    p.SubjectScore = -1;
}

// The step that reports estimated percentiles repeats the total of 26: it informs the reader and
// adds no points. Averages are shown with one decimal place, or none when they are whole.
INSTANTIATE_TEST_SUITE_P(
    Achievement, ExplanationChains,
    ::testing::Values(
        ChainCase{"worked",
                  [](ApplicantProfile&) {},
                  &Steps::Achievement,
                  {"not published: starts from 6 (6)", "work experience: +5 (11)",
                   "can pay the first semester's fees: +4 (15)",
                   "GRE percentiles averaging 88.3, above 77: +2 (17)",
                   "Quantitative and Analytical percentiles averaging 90, above 83: +6 (23)",
                   "top 9 % of the class, Quantitative and Analytical percentiles averaging above "
                   "89: +5 (28)",
                   "subject GRE score above 680: +2 (30)"}},
        ChainCase{"estimated, top rank",
                  EstimatedTopRank,
                  &Steps::Achievement,
                  {"published: starts from 16 (16)", "teaching or research experience: +10 (26)",
                   "no GRE taken, percentiles estimated from the scores: Verbal 73, Quantitative "
                   "80, Analytical 79 (26)",
                   "GRE percentiles averaging 77.3, above 77: +2 (28)",
                   "top 6 % of the class, Quantitative and Analytical percentiles averaging 80 or "
                   "less: -2 (26)"}},
        // The same correction, in the academic chain.
        ChainCase{"estimated, top rank: academic",
                  EstimatedTopRank,
                  &Steps::Academic,
                  {"GRE total 1750 at most 1850: starts from 0 (0)",
                   "Quantitative and Analytical together 1230, above 1200: +5 (5)",
                   "Quantitative and Analytical together 1220 to 1389: +5 (10)",
                   "class rank in the top 6 %: +7 (17)", "class rank and class size: +1 (18)",
                   "own average 80 to 85 %: +4 (22)",
                   "top 6 % of the class, Quantitative and Analytical percentiles averaging 80 or "
                   "less: -4 (18)"}},
        ChainCase{"top rank, middling percentiles",
                  [](ApplicantProfile& p) {
                      // The pair averages 83, not above 83, so the +6 is missing. Being above 80
                      // and below 85 at a top rank costs 1: 15 + 2 - 1 = 16.
                      p.QuantitativePercentile = 82;
                      p.AnalyticalPercentile = 84;
                      p.ClassRank = 2;
                      // Exactly 680 earns nothing, so the chain ends without a subject step.
                      p.SubjectScore = 680;
                  },
                  &Steps::Achievement,
                  {"not published: starts from 6 (6)", "work experience: +5 (11)",
                   "can pay the first semester's fees: +4 (15)",
                   "GRE percentiles averaging 83.7, above 77: +2 (17)",
                   "top 6 % of the class, Quantitative and Analytical percentiles averaging above "
                   "80 and below 85: -1 (16)"}},
        ChainCase{"lower rank, high percentiles",
                  [](ApplicantProfile& p) {
                      // 90 + 88 + 86 averages exactly 88 and is printed without decimals. The pair
                      // averages 87, enough for the +6 and, at this lower rank, for the +2.
                      p.VerbalPercentile = 90;
                      p.QuantitativePercentile = 88;
                      p.AnalyticalPercentile = 86;
                      p.ClassRank = 10;
                  },
                  &Steps::Achievement,
                  {"not published: starts from 6 (6)", "work experience: +5 (11)",
                   "can pay the first semester's fees: +4 (15)",
                   "GRE percentiles averaging 88, above 77: +2 (17)",
                   "Quantitative and Analytical percentiles averaging 87, above 83: +6 (23)",
                   "class rank below the top 9 %, Quantitative and Analytical percentiles "
                   "averaging above 85: +2 (25)",
                   "subject GRE score above 680: +2 (27)"}}));

// The worked applicant gets a single step, worth 3, as neither the class-size rule nor publishing
// applies. The two other cases set the grades directly, without touching the percentages they are
// normally computed from.
INSTANTIATE_TEST_SUITE_P(
    Grade, ExplanationChains,
    ::testing::Values(
        ChainCase{"worked",
                  [](ApplicantProfile&) {},
                  &Steps::Grade,
                  {"grades against the class's and the university's best: starts from 3 (3)"}},
        ChainCase{"strong university, middle-sized class, published",
                  [](ApplicantProfile& p) {
                      // 3.4 is above 3.32 and lies 0.5 below 3.9, more than the 0.32 asked for, so
                      // the chain starts from 7. Only the class grade reaches 3.5, and it earns
                      // the +3 in a class of 50. Publishing brings 10 to 14.
                      p.ClassGrade = 3.9;
                      p.UniversityGrade = 3.4;
                      p.ClassSize = 50;
                      p.HasPublished = kTrue;
                  },
                  &Steps::Grade,
                  {"grade against the university's best above 3.32 and more than 0.32 below the "
                   "grade against the class's best: starts from 7 (7)",
                   "grade of at least 3.5 in a class of 41 to 59: +3 (10)", "published: +4 (14)"}},
        ChainCase{"same grades, large class",
                  [](ApplicantProfile& p) {
                      // Equal grades take a rule of their own. The class of 90 counts twice, once
                      // for the start of 5 (above 80) and once for the +4 (above 65).
                      p.ClassGrade = 3.6;
                      p.UniversityGrade = 3.6;
                      p.ClassSize = 90;
                  },
                  &Steps::Grade,
                  {"same grade against the class's and the university's best, class above 80: "
                   "starts from 5 (5)",
                   "grade of at least 3.5 in a class above 65: +4 (9)"}}));

// The overall chain in full on component scores given directly. Together the
// cases take every correction and each reputation rule.
struct OverallCase {
    const char* Name;
    // Table order is personal, academic, achievement, grade, while the first rule prints the
    // academic score first. The case 20, 28, 22, 11 therefore reads "28 + 20 + 22 + 11".
    Int16 Personal, Academic, Achievement, Grade;
    // The two GRE scores serve the reputation cut alone in these chains: it applies when their sum
    // is below 1510 and the reputation is above 4.37.
    Int16 AnalyticalScore, QuantitativeScore;
    // A signed figure in the text is a change, and an unsigned one replaces what was there. In the
    // weak case, "39 %" overwrites the band's 45 %, and "+7 %" then makes it 46 %.
    std::vector<std::string> Expected;
};

void PrintTo(const OverallCase& c, std::ostream* out) {
    *out << c.Name;
}

// Calls the combining step directly and so bypasses the component rules. A case can pick any four
// scores without looking for answers that produce them.
std::vector<std::string> OverallRules(const OverallCase& c) {
    ApplicantProfile profile;
    profile.AnalyticalScore = c.AnalyticalScore;
    profile.QuantitativeScore = c.QuantitativeScore;
    Steps steps;
    // The steps are collected through the pointer. The returned figures are not needed, because
    // the last rule text repeats them.
    CombineComponentScores(profile, c.Personal, c.Academic, c.Achievement, c.Grade, &steps);
    std::vector<std::string> rules;
    for (const OverallStep& step : steps.Overall) rules.push_back(step.Rule);
    return rules;
}

class ExplanationOverall : public ::testing::TestWithParam<OverallCase> {};

TEST_P(ExplanationOverall, TellsEveryCorrectionThatApplied) {
    // The order of steps matters, because some corrections set figures and later ones add to them.
    // In the capped case, achievement sets 12 % and allowances of 23. The two academic steps then
    // give 12 - 9 - 6 = -3 % and 23 + 5 + 6 = 34 for quantitative.
    EXPECT_EQ(OverallRules(GetParam()), GetParam().Expected);
}

// The first case, traced: 81 * 100 / 130 = 62.3 picks the band with 29 % and allowances of 9.
// Reputation is 31 * 0.125 + 0.7 = 4.575, and minus 1.33 it rounds from 3.245 to 3. The good
// personal score sets 30 %, raises quantitative to 11 and puts analytical at 12. Strong
// achievement takes 6 off, which leaves 24 %.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplanationOverall,
    ::testing::Values(
        OverallCase{
            "good personal, strong achievement, reputation cut",
            20,
            28,
            22,
            11,
            700,
            760,
            {"component scores 28 + 20 + 22 + 11 = 81, times 100/130: overall score "
             "62.3; research money limit starts from 100",
             "overall score 61 to 82: acceptance level 29 %, analytical allowance 9, quantitative "
             "allowance 9",
             "grade and personal scores together 31, times 0.125, plus 0.7: reputation 4.575",
             "Analytical and Quantitative together 1460, below 1510, with reputation above 4.37: "
             "reputation -1.33",
             "good personal score, 18 to 21: acceptance level 30 %, quantitative allowance +2, "
             "analytical allowance 1 above it",
             "strong achievement score, 21 to 24: acceptance level -6 %",
             "reputation rounded: reputation level 3; acceptance level 24 %, analytical allowance "
             "12, quantitative allowance 11, research money limit 100"}},
        OverallCase{
            "outstanding achievement, top academic, reputation capped",
            24,
            36,
            38,
            15,
            780,
            790,
            {"component scores 36 + 24 + 38 + 15 = 113, times 100/130: overall score "
             "86.9; research money limit starts from 100",
             "overall score 83 to 98: acceptance level 29 %, analytical allowance 12, "
             "quantitative allowance 10",
             "grade and personal scores together 39, times 0.125, plus 0.7: reputation 5.575",
             "reputation 5 or more: reputation 4.3",
             "outstanding achievement score, above 35: acceptance level 12 %, allowances 23",
             "high academic score, 30 or more, with achievement above 20: acceptance level -9 %, "
             "quantitative allowance +5, analytical allowance +4, research money limit +28",
             "top academic score, 35 or more, with achievement above 23: acceptance level -6 %, "
             "quantitative allowance +6, analytical allowance +5, research money limit +70",
             "reputation rounded: reputation level 4; acceptance level -3 %, analytical "
             "allowance 32, quantitative allowance 34, research money limit 198"}},
        OverallCase{
            "weak personal and academic",
            9,
            18,
            12,
            5,
            520,
            610,
            {"component scores 18 + 9 + 12 + 5 = 44, times 100/130: overall score "
             "33.8; research money limit starts from 100",
             "overall score below 50: acceptance level 45 %, analytical allowance 5, quantitative "
             "allowance 7",
             "grade and personal scores together 14, times 0.125, plus 0.7: reputation 2.45",
             "weak personal score, below 11: acceptance level 39 %, quantitative allowance -12, "
             "analytical allowance 11 below it",
             "weak academic score: acceptance level +7 %, allowances -3",
             "reputation rounded: reputation level 2; acceptance level 46 %, analytical allowance "
             "-19, quantitative allowance -8, research money limit 100"}},
        OverallCase{
            "middling academic, both middling corrections",
            23,
            25,
            40,
            10,
            700,
            800,
            {"component scores 25 + 23 + 40 + 10 = 98, times 100/130: overall score "
             "75.4; research money limit starts from 100",
             "overall score 61 to 82: acceptance level 29 %, analytical allowance 9, quantitative "
             "allowance 9",
             "grade and personal scores together 33, times 0.125, plus 0.7: reputation 4.825",
             "Analytical and Quantitative together 1500, below 1510, with reputation above 4.37: "
             "reputation -1.33",
             "outstanding achievement score, above 35: acceptance level 12 %, allowances 23",
             "middling academic score, 20 to 29, with achievement above 23: acceptance level "
             "-20 %, quantitative allowance +4, analytical allowance +3, research money limit 140",
             "middling academic score, 20 to 29, with achievement above 16 and personal above 22: "
             "acceptance level -18 %, quantitative allowance +4, analytical allowance +3, "
             "research money limit +20",
             "reputation rounded: reputation level 3; acceptance level -26 %, analytical "
             "allowance 29, quantitative allowance 31, research money limit 160"}},
        OverallCase{
            "good academic, weak achievement",
            15,
            27,
            11,
            8,
            700,
            800,
            {"component scores 27 + 15 + 11 + 8 = 61, times 100/130: overall score "
             "46.9; research money limit starts from 100",
             "overall score below 50: acceptance level 45 %, analytical allowance 5, quantitative "
             "allowance 7",
             "grade and personal scores together 23, times 0.125, plus 0.7: reputation 3.575",
             "good academic score, 25 to 29, with achievement below 12: acceptance level +4 %, "
             "allowances -3, research money limit -10",
             "reputation rounded: reputation level 4; acceptance level 49 %, analytical allowance "
             "2, quantitative allowance 4, research money limit 90"}},
        OverallCase{
            "high academic, modest achievement",
            15,
            31,
            18,
            8,
            700,
            800,
            {"component scores 31 + 15 + 18 + 8 = 72, times 100/130: overall score "
             "55.4; research money limit starts from 100",
             "overall score 50 to 60: acceptance level 35 %, analytical allowance 8, quantitative "
             "allowance 9",
             "grade and personal scores together 23, times 0.125, plus 0.7: reputation 3.575",
             "high academic score, 30 or more, with achievement below 19: acceptance level -6 %, "
             "allowances +3, research money limit -3",
             "reputation rounded: reputation level 4; acceptance level 29 %, analytical allowance "
             "11, quantitative allowance 12, research money limit 97"}},
        OverallCase{
            "very strong achievement, middling academic",
            15,
            22,
            30,
            8,
            700,
            800,
            {"component scores 22 + 15 + 30 + 8 = 75, times 100/130: overall score "
             "57.7; research money limit starts from 100",
             "overall score 50 to 60: acceptance level 35 %, analytical allowance 8, quantitative "
             "allowance 9",
             "grade and personal scores together 23, times 0.125, plus 0.7: reputation 3.575",
             "very strong achievement score, 25 to 35: acceptance level -4 %",
             "middling academic score, 20 to 29, with achievement above 23: acceptance level "
             "-20 %, quantitative allowance +4, analytical allowance +3, research money limit 140",
             "reputation rounded: reputation level 4; acceptance level 11 %, analytical allowance "
             "11, quantitative allowance 13, research money limit 140"}}));

// Each row of the band table names its own range; personal, academic and
// achievement 15, 15 and 15 take no correction.
TEST(Explanation, BandStepNamesTheRowsRange) {
    // Each row is a component sum and the band text it must give. The sums lie near the band
    // edges: 64 * 100 / 130 is 49.2, still below 50, while 65 gives exactly 50. 144 gives 110.8,
    // just inside the open top band.
    const std::vector<std::pair<Int16, std::string>> rows{
        {64,
         "overall score below 50: acceptance level 45 %, analytical allowance 5, "
         "quantitative allowance 7"},
        {65,
         "overall score 50 to 60: acceptance level 35 %, analytical allowance 8, "
         "quantitative allowance 9"},
        {80,
         "overall score 61 to 82: acceptance level 29 %, analytical allowance 9, "
         "quantitative allowance 9"},
        {108,
         "overall score 83 to 98: acceptance level 29 %, analytical allowance 12, "
         "quantitative allowance 10"},
        {129,
         "overall score 99 to 110: acceptance level 30 %, analytical allowance 15, "
         "quantitative allowance 14"},
        {144,
         "overall score above 110: acceptance level 21 %, analytical allowance 17, "
         "quantitative allowance 16"},
    };
    for (const auto& [componentSum, expected] : rows) {
        // Fresh for each row, so step 1 cannot be left over from the row before.
        Steps steps;
        // Personal, achievement and grade are held at 15 each, and the academic score takes the
        // rest of the sum: 65 - 45 = 20, and 144 - 45 = 99.
        CombineComponentScores(ApplicantProfile{}, 15, static_cast<Int16>(componentSum - 45), 15,
                               15, &steps);
        ASSERT_GE(steps.Overall.size(), 2u);
        // Index 0 is the step with the sum and index 1 the band. Later steps are not compared, so
        // academic corrections on the larger sums do not matter here.
        EXPECT_EQ(steps.Overall[1].Rule, expected) << "component sum " << componentSum;
    }
}

// Answers as the screens take them, and now and then anything a 16-bit field
// or a double can hold.
class RandomProfiles {
  public:
    // The fixed seed makes every run with the same standard library draw the same profiles.
    // Another library may map the generator's numbers to ranges differently.
    explicit RandomProfiles(std::uint64_t seed) : random_(seed) {}

    // All fields draw from one generator, so adding, removing or reordering a draw changes every
    // profile that follows, and the profile number in a failure message then means a different
    // profile.
    ApplicantProfile Next() {
        // One profile in ten is wild. The choice covers its rank, size, scores, percentiles and
        // ratings together, while percentages and flags are drawn the same way for all profiles.
        const bool wild = Pick(0, 9) == 0;
        ApplicantProfile p;
        p.HasTakenGre = Flag();
        p.ClassTopPercent = Percent();
        p.UniversityTopPercent = Percent();
        // One time in four the average lies between 73.60 and 74.00, close around the lowest
        // paying limit of 73.8. An even draw from 0 to 100 would rarely land there.
        p.OwnPercent = Pick(0, 3) == 0 ? 73.8 + Pick(-20, 20) / 100.0 : Percent();
        p.ClassRank = wild ? Any() : static_cast<Int16>(Pick(0, 120));
        // 0 is in range even for ordinary profiles, so ratios of rank to an empty class occur and
        // have to come out the same in both calculations.
        p.ClassSize = wild ? Any() : static_cast<Int16>(Pick(0, 120));
        // One time in five the grade is exactly 3.5, the limit of the class-size rule. Otherwise
        // it needs the percentages drawn above, and a top percentage of 0 makes it infinite or
        // NaN.
        p.ClassGrade = Pick(0, 4) == 0 ? 3.5 : p.OwnPercent / p.ClassTopPercent * 4;
        // Two separately computed quotients are seldom equal, so one time in seven the class grade
        // is copied to reach the rule for equal grades.
        p.UniversityGrade =
            Pick(0, 6) == 0 ? p.ClassGrade : p.OwnPercent / p.UniversityTopPercent * 4;
        p.VerbalScore = Score(wild);
        p.QuantitativeScore = Score(wild);
        p.AnalyticalScore = Score(wild);
        p.VerbalPercentile = Percentile(wild);
        p.QuantitativePercentile = Percentile(wild);
        p.AnalyticalPercentile = Percentile(wild);
        // The range starts at -1, so a missing subject test comes up too.
        p.SubjectScore = wild ? Any() : static_cast<Int16>(Pick(-1, 990));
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
    // Both ends are included: Pick(0, 9) == 0 holds one time in ten.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Covers the full 16-bit range, so the sum of three scores can lie outside it, and both
    // calculations must treat that alike.
    Int16 Any() { return static_cast<Int16>(Pick(INT16_MIN, INT16_MAX)); }
    // The return type is written in full because the method's own name hides the type inside this
    // class.
    telvaro::model::Flag Flag() {
        // Gives 1 one time in six, and otherwise 0 or -1 with equal chance. Flags therefore also
        // take a value that differs from both ordinary ones.
        return static_cast<telvaro::model::Flag>(Pick(0, 5) == 0 ? 1 : -Pick(0, 1));
    }
    double Percent() { return Pick(0, 10000) / 100.0; }
    // Ordinary scores are multiples of ten from 200 to 800.
    Int16 Score(bool wild) { return wild ? Any() : static_cast<Int16>(10 * Pick(20, 80)); }
    Int16 Percentile(bool wild) { return wild ? Any() : static_cast<Int16>(Pick(0, 100)); }
    Int16 Rating(bool wild) { return wild ? Any() : static_cast<Int16>(Pick(1, 10)); }

    std::mt19937_64 random_;
};

// Since steps carry running totals, the last step of each chain has to equal the score that
// Evaluate returns. The steps before it are left to the chain tables above.
TEST(Explanation, LastStepsAreTheEvaluationOnRandomProfiles) {
    RandomProfiles profiles(20261225);
    for (int i = 0; i < 300000; ++i) {
        // Both calls get the same const profile, so neither works on answers changed by the other.
        const ApplicantProfile profile = profiles.Next();
        const EvaluationResult result = Evaluate(profile).Result;
        const Steps explanation = Explain(profile);
        // Reading back() relies on every chain having at least one step, whatever the answers are.
        // The reference stays valid because explanation lives to the end of the pass.
        const OverallFigures& last = explanation.Overall.back().Figures;
        // Compared with == and no tolerance, so the explanation has to reach its figures by the
        // same arithmetic as the evaluation, not merely come close.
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
        // One combined check per profile, which stops at the first mismatch. The profile number
        // together with the seed is enough to draw the same profile again.
        ASSERT_TRUE(same) << "profile " << i << ": personal " << result.PersonalScore
                          << ", academic " << result.AcademicScore << ", achievement "
                          << result.AchievementScore << ", grade " << result.GradeScore;
    }
}

}  // namespace
}  // namespace telvaro::model::test
