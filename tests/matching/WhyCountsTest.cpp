// The why-counts: one query over the table gives, for each condition of the
// matching query, the universities it turns away; they equal a separate
// count per condition, and the universities passing all equal the matching
// query's rows. Also the table of every university's figures.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FixtureDatabase.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Conditions.h"
#include "telvaro/matching/WhyCounts.h"

using telvaro::model::Records;

namespace telvaro::matching {
namespace {

using fixtures::FixtureDatabase;

// The number and order of these rows matter: the MidRange test expects 11 universities, and
// ReadEveryRowWithItsEmptyFigures picks single rows by index, such as 3, 8 and 10.
const std::string kRows = fixtures::BoundaryUniversityRows();

// The tuple holds the target, then the reputation switch, then the expenditure switch, in the
// order BuildMatchingQuery takes them.
class WhyCountsTest : public ::testing::TestWithParam<std::tuple<Target, bool, bool>> {
  protected:
    // Must run before the helpers below, since they count and match on the connection opened here.
    void ConnectTo(const std::string& path) {
        connector.SetDatabasePath(path);
        connector.OpenUniversityData();
    }

    // The text goes straight behind the table name, so a condition has to bring its own leading
    // space and WHERE. An empty string counts the whole table.
    std::int64_t Count(const std::string& where) {
        data::Recordset counted;
        counted.Open("SELECT COUNT(*) AS n FROM universitydatabase" + where,
                     connector.GetCurrentConnection(), -1, -1, -1);
        return std::get<std::int64_t>(counted.Field("n"));
    }

    // The counts, one separate query a condition.
    WhyCounts Separately(const MatchingQuery& query) {
        WhyCounts why;
        why.Universities = Count("");
        // Counts by subtraction and not with NOT: a comparison with a NULL figure is not true, so
        // WHERE drops that row and it ends up among those turned away. With 11 rows, 8 of them
        // within the limit, the result is 3. The lambda reads why.Universities, so the total has
        // to be filled in first.
        auto turnedAway = [&](const std::string& condition) {
            return why.Universities - Count(" WHERE " + condition);
        };
        why.QuantitativeAbove =
            turnedAway("Quantitative <= " + IntegerText(query.QuantitativeLimit));
        why.AnalyticalAbove = turnedAway("Analytical <= " + IntegerText(query.AnalyticalLimit));
        why.AcceptanceBelow = turnedAway("Acceptance >= " + NumberText(query.AcceptanceLimit));
        why.ReputationBelow =
            turnedAway("(reputationa + reputationr) / 2 >= " + NumberText(query.ReputationLimit));
        // Expenditure is the one condition here that can be left out, and its count then keeps its
        // initial value. Reputation is counted whatever the reputation switch says.
        if (query.MatchExpenditure)
            why.ExpenditureBelow = turnedAway("expenditureperfaculty >= " +
                                              IntegerText(records.Result.ExpenditureThreshold));
        // Taken from the rows of the matching query itself, which ties the counts to what a search
        // returns.
        why.PassAll = FindMatchingUniversities(query, &connector)->RecordCount();
        return why;
    }

    void ExpectOneQueryEqualsSeparateOnes() {
        const auto [target, reputation, expenditure] = GetParam();
        const MatchingQuery query =
            BuildMatchingQuery(records.Profile, records.Result, target, reputation, expenditure);
        EXPECT_EQ(CountWhy(query, &connector), Separately(query));
    }

    Records records = fixtures::WorkedApplicant();
    data::DataConnector connector;
};

TEST_P(WhyCountsTest, EqualSeparateQueriesOnBoundaryRows) {
    const FixtureDatabase fixture(kRows);
    ConnectTo(fixture.Path());
    ExpectOneQueryEqualsSeparateOnes();
}

TEST_P(WhyCountsTest, EqualSeparateQueriesOnTheBundledDatabase) {
    ConnectTo(TELVARO_BUNDLED_DATABASE);
    ExpectOneQueryEqualsSeparateOnes();
}

// Each condition as the description judges a university in memory (the
// chart's states) is what the database answers for the same condition text.
TEST_P(WhyCountsTest, EachConditionPassesInMemoryAsInTheDatabase) {
    const FixtureDatabase fixture(kRows);
    ConnectTo(fixture.Path());
    const auto [target, reputation, expenditure] = GetParam();
    const MatchingQuery query =
        BuildMatchingQuery(records.Profile, records.Result, target, reputation, expenditure);
    const std::vector<UniversityFigures> figures = LoadUniversityFigures(&connector);
    for (const Condition& condition : kConditions) {
        SCOPED_TRACE(std::string(condition.Compared));
        // A condition may be skipped when it is expenditure with its switch off. Without the two
        // checks, a condition that wrongly did not apply would go unnoticed.
        if (!Applies(query, condition)) {
            EXPECT_EQ(condition.Kind, ConditionKind::Expenditure);
            EXPECT_FALSE(expenditure);
            continue;
        }
        data::Recordset rows;
        rows.Open(
            "SELECT University FROM universitydatabase WHERE " + ConditionText(query, condition),
            connector.GetCurrentConnection(), -1, -1, -1);
        // Sets make the comparison independent of row order. Two universities with the same name
        // would merge into one entry.
        std::set<std::string> inDatabase;
        for (const auto& row : rows.Rows()) inDatabase.insert(data::ValueText(row[0]));
        std::set<std::string> inMemory;
        for (const UniversityFigures& u : figures)
            if (Passes(query, condition, u)) inMemory.insert(u.University);
        EXPECT_EQ(inMemory, inDatabase);
    }
}

// Three targets and two switches give 3 * 2 * 2 = 12 parameter sets for each TEST_P above.
INSTANTIATE_TEST_SUITE_P(TargetsAndConditions, WhyCountsTest,
                         ::testing::Combine(::testing::Values(Target::Safety, Target::MidRange,
                                                              Target::LongShot),
                                            ::testing::Bool(), ::testing::Bool()));

TEST(WhyCounts, MidRangeOnBoundaryRowsCountsEachCondition) {
    const FixtureDatabase fixture(kRows);
    data::DataConnector connector;
    connector.SetDatabasePath(fixture.Path());
    connector.OpenUniversityData();
    const Records records = fixtures::WorkedApplicant();
    const WhyCounts why =
        CountWhy(BuildMatchingQuery(records.Profile, records.Result, Target::MidRange, true, true),
                 &connector);
    EXPECT_EQ(why.Universities, 11);
    // The five counts overlap, because a university counts under every condition it fails: 3 + 1 +
    // 3 + 2 + 2 = 11 refusals fall on 11 - 2 = 9 universities.
    EXPECT_EQ(why.QuantitativeAbove, 3);  // 770, 790 and the empty one
    EXPECT_EQ(why.AnalyticalAbove, 1);
    EXPECT_EQ(why.AcceptanceBelow, 3);  // 0.1, 0.289 and the empty one
    EXPECT_EQ(why.ReputationBelow, 2);  // 2.5 and the empty rating
    EXPECT_EQ(why.ExpenditureBelow, 2);
    EXPECT_EQ(why.PassAll, 2);  // on every limit, safety only
}

TEST(WhyCounts, WithoutAnOpenDatabaseIsAMatchingError) {
    data::DataConnector connector;
    const Records records = fixtures::WorkedApplicant();
    const MatchingQuery query =
        BuildMatchingQuery(records.Profile, records.Result, Target::MidRange, false, false);
    // This connector was given no path and never opened. The next line covers the other case, no
    // connector at all.
    EXPECT_THROW(CountWhy(query, &connector), MatchingError);
    EXPECT_THROW(LoadUniversityFigures(nullptr), MatchingError);
}

TEST(UniversityFigures, ReadEveryRowWithItsEmptyFigures) {
    const FixtureDatabase fixture(kRows);
    data::DataConnector connector;
    connector.SetDatabasePath(fixture.Path());
    connector.OpenUniversityData();
    const std::vector<UniversityFigures> figures = LoadUniversityFigures(&connector);
    // ASSERT ends the test on a wrong size, so the fixed indices below cannot run past the end of
    // the vector.
    ASSERT_EQ(figures.size(), 11u);
    EXPECT_EQ(figures[1].University, "Reputation 2.5");
    EXPECT_EQ(figures[1].Reputation, 2.5);
    EXPECT_EQ(figures[0].Acceptance, 0.29);
    EXPECT_FALSE(figures[3].Expenditure.has_value());
    EXPECT_FALSE(figures[8].Quantitative.has_value());
    EXPECT_FALSE(figures[10].Reputation.has_value());
}

TEST(LimitAsQueried, IsTheValueOfTheQueryText) {
    // As doubles, 0.29 * 1.5 and 0.435 differ, as the next line shows. Judging in memory with the
    // raw product could therefore disagree with the database for a university exactly on the
    // limit.
    EXPECT_EQ(LimitAsQueried(0.29 * 1.5), 0.435);
    EXPECT_NE(0.29 * 1.5, 0.435);
    EXPECT_EQ(LimitAsQueried(0.29), 0.29);
    EXPECT_EQ(LimitAsQueried(-0.03), -0.03);
}

}  // namespace
}  // namespace telvaro::matching
