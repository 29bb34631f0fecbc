// What would change the list, held to the matching query itself: every count
// the figure table gives equals the query's row count on the database, every
// change it proposes, applied to the profile and evaluated again, lists the
// universities it claims and no smaller step of the same answer adds any,
// and every near miss fails exactly the one condition it names.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "FixtureDatabase.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/model/Evaluation.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::Evaluate;
using telvaro::model::EvaluationResult;
using telvaro::model::Int16;
using telvaro::model::Records;

namespace telvaro::matching {
namespace {

using fixtures::FixtureDatabase;

// Answers as the screens take them.
class RandomProfiles {
  public:
    // The engine starts from the given seed, so a failing profile can be met again. The standard
    // leaves the algorithm of the distributions open, so another standard library may draw other
    // profiles from the same seed.
    explicit RandomProfiles(std::uint64_t seed) : random_(seed) {}

    // Builds a profile from one running stream of draws: adding, removing or moving a Pick changes
    // the values drawn after it, in this profile and the following ones. The own percentage is at
    // most 70 and the two top percentages at least 70, so both grades stay between 50 / 100 * 4 =
    // 2 and 70 / 70 * 4 = 4.
    ApplicantProfile Next() {
        ApplicantProfile p;
        p.HasTakenGre = YesNo();
        p.ClassTopPercent = Pick(7000, 10000) / 100.0;
        p.UniversityTopPercent = Pick(7000, 10000) / 100.0;
        p.OwnPercent = Pick(5000, 7000) / 100.0;
        p.ClassSize = static_cast<Int16>(Pick(5, 120));
        // Drawn after the size and bounded by it, so a rank cannot exceed its class.
        p.ClassRank = static_cast<Int16>(Pick(1, p.ClassSize));
        p.ClassGrade = p.OwnPercent / p.ClassTopPercent * 4;
        p.UniversityGrade = p.OwnPercent / p.UniversityTopPercent * 4;
        p.VerbalScore = Score();
        p.QuantitativeScore = Score();
        p.AnalyticalScore = Score();
        p.VerbalPercentile = static_cast<Int16>(Pick(40, 99));
        p.QuantitativePercentile = static_cast<Int16>(Pick(40, 99));
        p.AnalyticalPercentile = static_cast<Int16>(Pick(40, 99));
        p.SubjectScore = Pick(0, 2) == 0 ? -1 : static_cast<Int16>(Pick(400, 990));
        p.LiteratureRating = Rating();
        p.SpeakingRating = Rating();
        p.WritingRating = Rating();
        p.MotivationRating = Rating();
        p.CanPayFees = YesNo();
        p.HasPublished = YesNo();
        p.HasWorkExperience = YesNo();
        p.HasExtracurricular = YesNo();
        p.HasTeachingOrResearch = YesNo();
        p.ProjectCountChoice = static_cast<Int16>(Pick(-1, 6));
        p.DocumentedProjectChoice = static_cast<Int16>(Pick(-1, 6));
        return p;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    model::Flag YesNo() { return model::ToFlag(Pick(0, 1) == 1); }
    // Mostly on the grid of ten, now and then off it.
    Int16 Score() {
        return static_cast<Int16>(Pick(0, 3) == 0 ? Pick(450, 800) : 10 * Pick(45, 80));
    }
    Int16 Rating() { return static_cast<Int16>(Pick(1, 10)); }

    std::mt19937_64 random_;
};

// The boundary rows and an analytical score just over the mid-range limit.
const std::string kRows = fixtures::BoundaryUniversityRows() + R"sql(
INSERT INTO universitydatabase VALUES
  ('Analytical 720',   4, 4,    700, 720, 0.5,   200);
)sql";

// Holds one database, opened and read once, and offers its universities two ways: as figures,
// whole or in blocks, and through SQL on the same connection. The tests hold one against the
// other, so the SQL side must not be computed from the figures.
class Database {
  public:
    explicit Database(const std::string& path) {
        // The path has to be set before the open, which is given none. The figures are then loaded
        // over that connection, and the table is built from them last.
        connector_.SetDatabasePath(path);
        connector_.OpenUniversityData();
        figures_ = LoadUniversityFigures(&connector_);
        table_ = FigureTable(figures_);
    }

    // The figures handed over `size` at a time, as a run reads a large database.
    FigureBlocks Blocks(std::size_t size) const {
        // The returned function captures this, so it must not outlive the Database. It starts from
        // the first figure at each call and can be run again.
        return [this, size](const std::function<void(const FigureTable&)>& each) {
            FigureTable block;
            for (const UniversityFigures& u : figures_) {
                block.Add(u);
                if (block.Size() < size) continue;
                // The same block object is cleared and refilled after each hand-over, so the
                // receiver must take what it needs before returning.
                each(block);
                block.Clear();
            }
            // Hands over what is left: ten figures at size 7 come as 7 and 3. When the size
            // divides the count evenly, or there are no figures, no empty block is sent.
            if (block.Size() > 0) each(block);
        };
    }

    // The matching query's own row count for the profile, evaluated afresh.
    std::int64_t QueryCount(const ApplicantProfile& profile, Target target, bool reputation,
                            bool expenditure) const {
        // The limits follow from the evaluation, so a changed profile must be evaluated again; a
        // result of the old profile would count with the old limits.
        const EvaluationResult result = Evaluate(profile).Result;
        return FindMatchingUniversities(
                   BuildMatchingQuery(profile, result, target, reputation, expenditure),
                   &connector_)
            ->RecordCount();
    }

    // Whether the one university passes the query's conditions, leaving out
    // the named one.
    bool Passes(const std::string& university, const MatchingQuery& query,
                const EvaluationResult& result, std::optional<ConditionKind> without) const {
        std::string where = "University = '" + university + "'";
        // An empty optional differs from every ConditionKind, so std::nullopt leaves no condition
        // out.
        auto add = [&](ConditionKind c, const std::string& condition) {
            if (without != c) where += " AND " + condition;
        };
        add(ConditionKind::Quantitative, "Quantitative <= " + IntegerText(query.QuantitativeLimit));
        add(ConditionKind::Analytical, "Analytical <= " + IntegerText(query.AnalyticalLimit));
        add(ConditionKind::Acceptance, "Acceptance >= " + NumberText(query.AcceptanceLimit));
        // Added whether or not reputation is matched, unlike expenditure below. A NULL in either
        // rating makes the sum NULL, so such a row fails this condition.
        add(ConditionKind::Reputation,
            "(reputationa + reputationr) / 2 >= " + NumberText(query.ReputationLimit));
        if (query.MatchExpenditure)
            add(ConditionKind::Expenditure,
                "expenditureperfaculty >= " + IntegerText(result.ExpenditureThreshold));
        data::Recordset counted;
        // COUNT(*) returns one row even when nothing passes, so the field can be read in both
        // cases. The comparison with 1 expects one row per university name.
        counted.Open("SELECT COUNT(*) AS n FROM universitydatabase WHERE " + where,
                     connector_.GetCurrentConnection(), -1, -1, -1);
        return std::get<std::int64_t>(counted.Field("n")) == 1;
    }

    const FigureTable& Table() const { return table_; }

  private:
    data::DataConnector connector_;
    std::vector<UniversityFigures> figures_;
    FigureTable table_;
};

// The score an answer holds now; 0 for a yes/no answer, which has one step.
int ScoreNow(const ApplicantProfile& p, const std::string& field) {
    if (field == "VerbalScore") return p.VerbalScore;
    if (field == "QuantitativeScore") return p.QuantitativeScore;
    if (field == "AnalyticalScore") return p.AnalyticalScore;
    if (field == "SubjectScore") return p.SubjectScore;
    return 0;
}

// The score changed, with the percentile the model's table gives it.
ApplicantProfile Retaken(ApplicantProfile p, const std::string& field, int value) {
    // The new score must be in the profile before the percentiles are estimated. Then only the
    // retaken section's percentile is replaced; the other two stay as the applicant gave them, and
    // a subject score changes none.
    p = Applied(p, {{field, value}});
    const model::GrePercentiles table = model::EstimatePercentiles(p);
    if (field == "VerbalScore") p.VerbalPercentile = table.Verbal;
    if (field == "QuantitativeScore") p.QuantitativePercentile = table.Quantitative;
    if (field == "AnalyticalScore") p.AnalyticalPercentile = table.Analytical;
    return p;
}

class WhatIfTest : public ::testing::TestWithParam<std::tuple<Target, bool, bool>> {};

TEST_P(WhatIfTest, CountsEqualTheQueryOnRandomProfiles) {
    const auto [target, reputation, expenditure] = GetParam();
    const FixtureDatabase fixture(kRows);
    for (const std::string& path : {std::string(TELVARO_BUNDLED_DATABASE), fixture.Path()}) {
        const Database database(path);
        // Made inside the loop, so both databases meet the same 200 profiles.
        RandomProfiles profiles(20270103);
        for (int i = 0; i < 200; ++i) {
            const ApplicantProfile profile = profiles.Next();
            const EvaluationResult result = Evaluate(profile).Result;
            const QueryLimits limits =
                LimitsOf(BuildMatchingQuery(profile, result, target, reputation, expenditure));
            // Both sides build the same query for the profile, so a mismatch points to how the
            // table counts and not to how the limits are derived.
            ASSERT_EQ(database.Table().Count(limits),
                      database.QueryCount(profile, target, reputation, expenditure))
                << path << ", profile " << i;
        }
    }
}

TEST_P(WhatIfTest, ChangesListWhatTheyClaimOnRandomProfiles) {
    const auto [target, reputation, expenditure] = GetParam();
    const Database database(TELVARO_BUNDLED_DATABASE);
    RandomProfiles profiles(20270104);
    // Counts the changes looked at, because the loops below would pass without checking one if no
    // profile led to a proposal.
    int proposed = 0;
    for (int i = 0; i < 60; ++i) {
        const ApplicantProfile profile = profiles.Next();
        const auto advice = Advise(profile, reputation, expenditure, database.Table());
        // Target codes start at 1 and the advice is ordered by them; the check of Kind holds that
        // order.
        const TargetAdvice& mine = advice[static_cast<std::size_t>(CodeOf(target) - 1)];
        ASSERT_EQ(mine.Kind, target);
        ASSERT_EQ(mine.CountNow, database.QueryCount(profile, target, reputation, expenditure));
        ASSERT_LE(mine.Changes.size(), kMostChanges);
        for (const ListChange& change : mine.Changes) {
            ++proposed;
            EXPECT_EQ(change.CountNow, mine.CountNow);
            EXPECT_GT(change.Count, change.CountNow) << change.Text;
            const ApplicantProfile changed = Applied(profile, change.Changes);
            EXPECT_EQ(database.QueryCount(changed, target, reputation, expenditure), change.Count)
                << change.Text;
            // No smaller step of the same answer adds a university.
            const FieldChange& first = change.Changes.front();
            const int now = ScoreNow(profile, first.Field);
            // A subject score of -1 counts as 190 here, so that the first step tried is 200.
            const int from = now == -1 && first.Field == "SubjectScore" ? 190 : now;
            // Tries the steps below the proposed one. From 560 to a proposed 600 these are 570,
            // 580 and 590, and none may list more than the present count; fewer is allowed.
            for (int value = from + 10; value < first.Value; value += 10)
                EXPECT_LE(database.QueryCount(Retaken(profile, first.Field, value), target,
                                              reputation, expenditure),
                          mine.CountNow)
                    << change.Text << ", at " << value;
        }
        for (const FigureTable::Miss& miss : mine.NearMisses) {
            const EvaluationResult result = Evaluate(profile).Result;
            const MatchingQuery query =
                BuildMatchingQuery(profile, result, target, reputation, expenditure);
            // The two checks together say that the named condition is the one that fails: the
            // university misses the full query and passes once that condition is left out.
            EXPECT_FALSE(database.Passes(miss.University, query, result, std::nullopt));
            EXPECT_TRUE(database.Passes(miss.University, query, result, miss.Missed))
                << NearMissText(miss);
        }
    }
    EXPECT_GT(proposed, 10);  // the random profiles do meet changes that help
}

// Read a block at a time, the figures give the advice the table gives: the
// same changes, counts and near misses, the nearest across blocks first.
TEST_P(WhatIfTest, BlocksGiveTheTablesAdvice) {
    const auto [target, reputation, expenditure] = GetParam();
    const FixtureDatabase fixture(kRows);
    // Flattens the advice to one line per target, in the order given, so one string comparison
    // covers counts, proposals and near misses as well as their order.
    const auto text = [](const std::array<TargetAdvice, 3>& advice) {
        std::string all;
        for (const TargetAdvice& t : advice) {
            all += std::to_string(t.CountNow) + ":";
            for (const ListChange& change : t.Changes)
                all += change.Text + "/" + std::to_string(change.Changes.size()) + ";";
            for (const FigureTable::Miss& miss : t.NearMisses) all += NearMissText(miss) + ";";
            all += "\n";
        }
        return all;
    };
    for (const std::string& path : {std::string(TELVARO_BUNDLED_DATABASE), fixture.Path()}) {
        const Database database(path);
        RandomProfiles profiles(20270105 + CodeOf(target));
        for (int i = 0; i < 20; ++i) {
            const ApplicantProfile profile = profiles.Next();
            const std::string expected =
                text(Advise(profile, reputation, expenditure, database.Table()));
            // A block size of 1 puts each university in a block of its own, so counts have to be
            // summed and the nearest misses merged across blocks to give the same text.
            for (const std::size_t size : {1, 7, 4096})
                EXPECT_EQ(text(Advise(profile, reputation, expenditure, database.Blocks(size))),
                          expected)
                    << path << ", profile " << i << ", blocks of " << size;
        }
    }
}

// Three targets and two yes/no conditions give 3 * 2 * 2 = 12 combinations, and each TEST_P above
// runs for each of them.
INSTANTIATE_TEST_SUITE_P(TargetsAndConditions, WhatIfTest,
                         ::testing::Combine(::testing::Values(Target::Safety, Target::MidRange,
                                                              Target::LongShot),
                                            ::testing::Bool(), ::testing::Bool()));

TEST(NearMisses, SmallestShortfallFirstAndOnlyOneConditionMissed) {
    const FixtureDatabase fixture(kRows);
    const Database database(fixture.Path());
    const Records records = fixtures::WorkedApplicant();
    // Both conditions are on; without them the reputation and expenditure rows could not be near
    // misses.
    const QueryLimits limits =
        LimitsOf(BuildMatchingQuery(records.Profile, records.Result, Target::MidRange, true, true));
    std::vector<std::string> texts;
    for (const FigureTable::Miss& miss : database.Table().NearMisses(limits, 5))
        texts.push_back(NearMissText(miss));
    // 770 against 769 is the smallest shortfall; the empty research figure and
    // the row missing three conditions are no near misses.
    const std::vector<std::string> expected = {
        "Quantitative 770: expects Quantitative 770, your limit is 769",
        "Acceptance 0.289: admits 28.9 % of applicants, your limit is at least 29 %",
        "Expenditure 139: research money 139 per faculty member, you asked for at least 140",
        "Analytical 720: expects Analytical 720, your limit is 709",
        "Reputation 2.5: reputation 2.5, you asked for at least 3",
    };
    // The order agrees with the gap as a share of the limit: 1 / 769 is about 0.0013, 0.001 / 0.29
    // about 0.0034, 1 / 140 about 0.0071, 11 / 709 about 0.0155 and 0.5 / 3 about 0.17. By plain
    // difference the acceptance row would come first.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(database.Table().NearMisses(limits, 2).size(), 2u);
}

TEST(WhatIf, ARetakenSectionTakesThePercentileOfTheModelsTable) {
    const Database database(TELVARO_BUNDLED_DATABASE);
    ApplicantProfile profile;
    profile.HasTakenGre = model::kTrue;
    profile.ClassTopPercent = profile.UniversityTopPercent = 90;
    profile.OwnPercent = 72;
    profile.ClassRank = 5;
    profile.ClassSize = 60;
    profile.ClassGrade = profile.UniversityGrade = 3.2;
    profile.VerbalScore = 560;
    profile.QuantitativeScore = 600;
    profile.AnalyticalScore = 600;
    profile.VerbalPercentile = profile.QuantitativePercentile = profile.AnalyticalPercentile = 60;
    profile.SubjectScore = -1;
    profile.LiteratureRating = profile.SpeakingRating = profile.WritingRating =
        profile.MotivationRating = 6;
    const auto advice = Advise(profile, false, false, database.Table());
    bool sawSection = false;
    for (const TargetAdvice& target : advice)
        for (const ListChange& change : target.Changes) {
            if (change.Changes.front().Field != "QuantitativeScore") continue;
            sawSection = true;
            ApplicantProfile retaken = profile;
            retaken.QuantitativeScore = static_cast<Int16>(change.Changes.front().Value);
            // Stops before the reads of Changes[1]: retaking a section needs two entries, first
            // the score, then its percentile.
            ASSERT_EQ(change.Changes.size(), 2u) << change.Text;
            EXPECT_EQ(change.Changes[1].Field, "QuantitativePercentile");
            EXPECT_EQ(change.Changes[1].Value, model::EstimatePercentiles(retaken).Quantitative);
            EXPECT_NE(change.Text.find("by the model's table"), std::string::npos);
        }
    // Without this the test would pass when no target proposed a new quantitative score.
    EXPECT_TRUE(sawSection);
}

// A profile may hold any 16-bit score: below the tests' lowest the steps
// start there, so a wild profile is no slower than any other.
TEST(WhatIf, AScoreBelowTheLowestStartsFromTheLowest) {
    const Database database(TELVARO_BUNDLED_DATABASE);
    ApplicantProfile profile = fixtures::WorkedApplicant().Profile;
    // The lowest 16-bit value. From there, steps of ten would need about 3,300 rounds to reach
    // 200.
    profile.QuantitativeScore = profile.AnalyticalScore = profile.VerbalScore = -32768;
    profile.SubjectScore = -32768;
    for (const TargetAdvice& target : Advise(profile, false, false, database.Table())) {
        for (const ListChange& change : target.Changes) {
            if (change.Changes.front().Field.ends_with("Score")) {
                EXPECT_GE(change.Changes.front().Value, 200) << change.Text;
            }
        }
    }
}

TEST(WhatIf, AnEmptyTableProposesNothing) {
    const FigureTable empty;
    // A source that never calls back, as Blocks behaves for a database with no figures.
    const FigureBlocks none = [](const std::function<void(const FigureTable&)>&) {};
    // Runs the overload for a table and the one for blocks; both return the same array type, so
    // one loop checks both.
    for (const auto& advice : {Advise(fixtures::WorkedApplicant().Profile, true, true, empty),
                               Advise(fixtures::WorkedApplicant().Profile, true, true, none)}) {
        for (const TargetAdvice& target : advice) {
            EXPECT_EQ(target.CountNow, 0);
            EXPECT_TRUE(target.Changes.empty());
            EXPECT_TRUE(target.NearMisses.empty());
        }
    }
}

}  // namespace
}  // namespace telvaro::matching
