// RunMatching against small databases the tests build: which
// rows come back, what the display receives, and how a query that cannot run
// is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FixtureDatabase.h"
#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"

using telvaro::model::Records;

namespace telvaro {

using matching::CodeOf;
using matching::MatchingError;
using matching::RunMatching;
using matching::Target;
namespace {

using fixtures::FixtureDatabase;
using fixtures::UniversityTable;

// Records every run's rows and limits, as the results screen would show them.
class RecordingDisplay {
  public:
    // The shared pointer keeps a result set alive after the run that made it, so a test can still
    // walk its rows and compare the sets of two runs.
    struct Call {
        std::shared_ptr<data::Recordset> resultSet;
        std::int32_t analyticalLimit;
        std::int32_t quantitativeLimit;
    };
    void ShowResults(const std::shared_ptr<data::Recordset>& resultSet,
                     std::int32_t analyticalLimit, std::int32_t quantitativeLimit) {
        // The braces fill Call in member order, analytical limit before quantitative. Both have
        // the same integer type, so a swapped pair would still compile and show up only as wrong
        // numbers.
        calls.push_back({resultSet, analyticalLimit, quantitativeLimit});
    }
    std::vector<Call> calls;
};

// Rewinds the set and walks it to its end, so the cursor is left past the last row. Two rows of
// one name collapse into one entry, which is why the callers compare RecordCount as well.
std::set<std::string> Universities(data::Recordset& resultSet) {
    std::set<std::string> names;
    for (resultSet.MoveFirst(); !resultSet.EndOfSet(); resultSet.MoveNext())
        names.insert(data::ValueText(resultSet.Field("University")));
    return names;
}

// Limits of the worked applicant under mid range: Quantitative <= 769,
// Analytical <= 709, Acceptance >= 0.29; reputation level 3, threshold 140.
const std::string kMatchingRows = UniversityTable() + R"sql(
INSERT INTO universitydatabase VALUES
  ('On every limit',     3, 4,   769, 709, 0.29,  140),
  ('Reputation on 3',    3, 3,   700, 650, 0.5,   200),
  ('Reputation 2.5',     2, 3,   700, 650, 0.5,   200),
  ('Expenditure 139',    4, 4,   700, 650, 0.5,   139),
  ('No expenditure',     4, 4,   700, 650, 0.5,   NULL),
  ('Closed doors',       4, 4,   600, 600, 0,     300),
  ('Quantitative 770',   4, 4,   770, 650, 0.5,   200),
  ('Analytical 710',     4, 4,   700, 710, 0.5,   200),
  ('Acceptance 0.289',   4, 4,   700, 650, 0.289, 200),
  ('No quantitative',    4, 4,   NULL, 650, 0.5,  200),
  ('No analytical',      4, 4,   700, NULL, 0.5,  200),
  ('No acceptance',      4, 4,   700, 650, NULL,  200),
  ('No reputationa',     NULL, 4, 700, 650, 0.5,  200),
  ('No reputationr',     4, NULL, 700, 650, 0.5,  200);
)sql";

// GoogleTest builds a fresh fixture object for each test, so a changed record, a closed connector
// or a recorded call does not reach the next one. The connector is null until a test makes it.
class MatchingRun : public ::testing::Test {
  protected:
    // A connector as the program makes it, opened on `path`.
    void ConnectTo(const std::string& path) {
        // The outcome of the open is not checked here. A failed one is kept in LastOpening, which
        // lets FailedOpenNamesThePathAndTheReason go on and see what the run says about it.
        connector = std::make_unique<data::DataConnector>();
        connector->OpenUniversityData(path);
    }

    // The message of the MatchingError the call raises ("" when none).
    std::string FailureOf(Target target = Target::MidRange) {
        // Just MatchingError is turned into text. Another exception type leaves this method and
        // fails the test, and a run that succeeds returns "", which matches none of the expected
        // messages.
        try {
            ShowMatching(target, false, false);
        } catch (const MatchingError& error) {
            return error.what();
        }
        return "";
    }

    // The matching run over this test's records, connector and display.
    void ShowMatching(Target target, bool matchReputation, bool matchExpenditure) {
        // An exception from RunMatching leaves before ShowResults is reached, which is what keeps
        // display.calls empty in the failure tests. The connector goes in as a plain pointer and
        // may be null; the fixture keeps ownership.
        const matching::MatchedUniversities found =
            RunMatching(records, connector.get(), target, matchReputation, matchExpenditure);
        display.ShowResults(found.Universities, found.Query.AnalyticalLimit,
                            found.Query.QuantitativeLimit);
    }

    Records records = fixtures::WorkedApplicant();
    std::unique_ptr<data::DataConnector> connector;
    RecordingDisplay display;
};

struct RowsCase {
    const char* name;
    double acceptanceLevel;
    bool reputation;
    bool expenditure;
    std::set<std::string> listed;
};

// MatchingRun already brings in ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base and make its members ambiguous.
class MatchingRunRows : public MatchingRun, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(MatchingRunRows, ListsEqualValuesAndNeverNullOnes) {
    const RowsCase& c = GetParam();
    const FixtureDatabase fixture(kMatchingRows);
    ConnectTo(fixture.Path());
    // Replaces the worked applicant's level before the run. The two score limits do not depend on
    // it, so 709 and 769 hold for each case of the suite.
    records.Result.AcceptanceLevel = c.acceptanceLevel;

    ShowMatching(Target::MidRange, c.reputation, c.expenditure);

    ASSERT_EQ(display.calls.size(), 1u);
    const RecordingDisplay::Call& call = display.calls[0];
    EXPECT_EQ(call.analyticalLimit, 709);
    EXPECT_EQ(call.quantitativeLimit, 769);
    EXPECT_EQ(call.resultSet->RecordCount(), static_cast<std::int32_t>(c.listed.size()));
    EXPECT_EQ(Universities(*call.resultSet), c.listed);
}

// With 0.29 and no condition, five of the fourteen rows pass: a value equal to its limit counts,
// as 769, 709 and 0.29 do, while 770, 710 and 0.289 fall out. A NULL score or acceptance drops its
// row, and so does a NULL reputation even when reputation is not matched; a NULL expenditure does
// so only when expenditure is matched. Matching reputation removes the mean (2 + 3) / 2 = 2.5,
// below 3, and matching expenditure removes 139, below 140.
INSTANTIATE_TEST_SUITE_P(
    MatchingCases, MatchingRunRows,
    ::testing::Values(
        RowsCase{"NoConditions",
                 0.29,
                 false,
                 false,
                 {"On every limit", "Reputation on 3", "Reputation 2.5", "Expenditure 139",
                  "No expenditure"}},
        RowsCase{"Reputation",
                 0.29,
                 true,
                 false,
                 {"On every limit", "Reputation on 3", "Expenditure 139", "No expenditure"}},
        RowsCase{"Expenditure",
                 0.29,
                 false,
                 true,
                 {"On every limit", "Reputation on 3", "Reputation 2.5"}},
        RowsCase{"Both", 0.29, true, true, {"On every limit", "Reputation on 3"}},
        // Every non-negative acceptance rate passes a negative limit.
        RowsCase{"NegativeAcceptance",
                 -0.03,
                 false,
                 false,
                 {"On every limit", "Reputation on 3", "Reputation 2.5", "Expenditure 139",
                  "No expenditure", "Closed doors", "Acceptance 0.289"}},
        // No match is no failure: the display shows an empty list.
        RowsCase{"NothingMatches", 0.9, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchingRun, ReturnsTheFiveColumnsWithTheMeanReputation) {
    const FixtureDatabase fixture(kMatchingRows);
    ConnectTo(fixture.Path());
    ShowMatching(Target::MidRange, false, false);

    ASSERT_EQ(display.calls.size(), 1u);
    data::Recordset& rows = *display.calls[0].resultSet;
    EXPECT_EQ(rows.ColumnNames(),
              (std::vector<std::string>{"University", "Reputation", "Quantitative", "Analytical",
                                        "Acceptance"}));
    for (rows.MoveFirst(); !rows.EndOfSet(); rows.MoveNext()) {
        if (data::ValueText(rows.Field("University")) != "On every limit") continue;
        // Ratings 3 and 4: the mean is a fraction.
        EXPECT_EQ(std::get<double>(rows.Field("Reputation")), 3.5);
        // std::get throws when the field holds another type, so this also requires a
        // floating-point value. Exact equality works because 0.29 is stored and read back as the
        // same double.
        EXPECT_EQ(std::get<double>(rows.Field("Acceptance")), 0.29);
    }
}

TEST_F(MatchingRun, EachCallOpensANewResultSet) {
    const FixtureDatabase fixture(kMatchingRows);
    ConnectTo(fixture.Path());
    ShowMatching(Target::MidRange, false, false);
    ShowMatching(Target::Safety, false, false);

    ASSERT_EQ(display.calls.size(), 2u);
    // Compares the addresses of the two sets. Both are still held by display.calls, so the second
    // cannot have been given the first one's address again.
    EXPECT_NE(display.calls[0].resultSet, display.calls[1].resultSet);
    EXPECT_EQ(display.calls[1].analyticalLimit, 705);
    EXPECT_EQ(display.calls[1].quantitativeLimit, 765);
    // The earlier set is untouched by the later run.
    EXPECT_EQ(display.calls[0].resultSet->RecordCount(), 5);
}

// A query that cannot run: the message names the cause and the display is
// never asked to show anything, so the screen keeps what it had.
TEST_F(MatchingRun, WithoutAConnectorNamesTheMissingConnector) {
    EXPECT_EQ(FailureOf(), "The university database is not available: no connector was created.");
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, NeverConnectedSaysSo) {
    const FixtureDatabase fixture(kMatchingRows);
    connector = std::make_unique<data::DataConnector>();
    connector->SetDatabasePath(fixture.Path());
    // No open was tried, so there may be no path to name yet.
    const std::string message = FailureOf();
    EXPECT_TRUE(message.starts_with("The university database was never opened")) << message;
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, FailedOpenNamesThePathAndTheReason) {
    const FixtureDatabase fixture(kMatchingRows);
    const std::string missing = fixture.MissingPath();
    ConnectTo(missing);
    ASSERT_TRUE(connector->LastOpening().Failure.has_value());
    EXPECT_EQ(FailureOf(), "The university database could not be opened (" + missing +
                               "): " + *connector->LastOpening().Failure);
    EXPECT_TRUE(display.calls.empty());
    // By default SQLite creates a file that is not there. The connector must not, or a wrong path
    // would turn into an empty database.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(MatchingRun, ClosedConnectionSaysSo) {
    const FixtureDatabase fixture(kMatchingRows);
    ConnectTo(fixture.Path());
    connector->CloseConnection();
    EXPECT_EQ(FailureOf(), "The university database is not open (" + fixture.Path() +
                               "); its connection was closed.");
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, MissingTableIsNamed) {
    const FixtureDatabase fixture("CREATE TABLE place (place TEXT, Full_Name TEXT);");
    ConnectTo(fixture.Path());
    const std::string message = FailureOf();
    EXPECT_TRUE(message.starts_with("The university database has no table universitydatabase"))
        << message;
    EXPECT_NE(message.find("no such table: universitydatabase"), std::string::npos) << message;
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, MissingColumnIsNamed) {
    const FixtureDatabase fixture(UniversityTable("Analytical"));
    ConnectTo(fixture.Path());
    const std::string message = FailureOf();
    EXPECT_TRUE(message.starts_with("The university database has no column Analytical")) << message;
    EXPECT_NE(message.find("no such column: Analytical"), std::string::npos) << message;
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, MissingExpenditureColumnFailsOnlyWhenMatched) {
    const FixtureDatabase fixture(UniversityTable("expenditureperfaculty"));
    ConnectTo(fixture.Path());
    // Without the expenditure condition the query does not need the column, so it runs. The next
    // call does need it and throws before the display is reached, which leaves one recorded call.
    EXPECT_NO_THROW(ShowMatching(Target::MidRange, false, false));
    EXPECT_THROW(ShowMatching(Target::MidRange, false, true), MatchingError);
    EXPECT_EQ(display.calls.size(), 1u);
}

TEST_F(MatchingRun, FileThatIsNoDatabaseGivesTheDatabaseMessage) {
    // These bytes lack the header a SQLite file starts with. SQLite may put off reading that
    // header until the first statement, so either step can be the one that fails.
    const FixtureDatabase fixture =
        FixtureDatabase::WithBytes(std::string(4096, 'x') + "not a database");
    ConnectTo(fixture.Path());
    const std::string message = FailureOf();
    // Whether the open or the query notices, the cause is SQLite's own words.
    EXPECT_NE(message.find("not a database"), std::string::npos) << message;
    EXPECT_TRUE(display.calls.empty());
}

TEST_F(MatchingRun, NonFiniteAcceptanceLevelRunsNoQuery) {
    const FixtureDatabase fixture(kMatchingRows);
    ConnectTo(fixture.Path());
    // The connection is good here, so the level is the sole reason to fail. It has to be checked
    // ahead of the query, because NaN has no usable form as a number in SQL text.
    records.Result.AcceptanceLevel = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FailureOf(), "The acceptance level is not a finite number (NaN); no query was run.");
    EXPECT_TRUE(display.calls.empty());
}

// The bundled database: each worked call lists exactly the universities that
// satisfy its limits, read straight from the file without our layer.
struct BundledCase {
    Target type;
    bool reputation;
    bool expenditure;
    // reputationLimit is 0 where reputation is not matched, which lets a mean of 0 or more pass.
    // In the cases below, 0.435 is 0.29 * 1.5, and 0.258928571428571 is 0.29 / 1.12 rounded to the
    // fifteen digits NumberText writes.
    double quantitative, analytical, acceptance, reputationLimit;
    bool expenditureMatched;
};

TEST_F(MatchingRun, BundledDatabaseListsExactlyTheFittingUniversities) {
    const std::string path = TELVARO_BUNDLED_DATABASE;
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is built with the project";
    ConnectTo(path);
    const std::vector<fixtures::UniversityRow> all = fixtures::ReadUniversities(path);

    // The limits as the query text writes them.
    const BundledCase cases[] = {
        {Target::MidRange, false, false, 769, 709, 0.29, 0, false},
        {Target::Safety, true, true, 765, 705, 0.435, 3, true},
        {Target::LongShot, true, false, 772, 711, 0.258928571428571, 3, false},
    };
    for (const BundledCase& c : cases) {
        std::set<std::string> expected;
        for (const fixtures::UniversityRow& row : all) {
            // In SQL a comparison with NULL is not true, so such a row drops out by itself; here
            // it has to be skipped by hand, which also avoids reading an empty value below.
            if (!row.Quantitative || !row.Analytical || !row.Acceptance || !row.reputationa ||
                !row.reputationr)
                continue;
            if (c.expenditureMatched &&
                !(row.expenditureperfaculty && *row.expenditureperfaculty >= 140))
                continue;
            if (*row.Quantitative <= c.quantitative && *row.Analytical <= c.analytical &&
                *row.Acceptance >= c.acceptance &&
                (*row.reputationa + *row.reputationr) / 2 >= c.reputationLimit)
                expected.insert(row.University);
        }
        // The three cases share one display, and the checks below read calls[0].
        display.calls.clear();
        ShowMatching(c.type, c.reputation, c.expenditure);
        ASSERT_EQ(display.calls.size(), 1u);
        EXPECT_EQ(Universities(*display.calls[0].resultSet), expected)
            << "target " << CodeOf(c.type);
        // A name listed twice would make the row count larger than the set, so this needs unique
        // names among the fitting universities.
        EXPECT_EQ(display.calls[0].resultSet->RecordCount(),
                  static_cast<std::int32_t>(expected.size()));
    }
}

}  // namespace
}  // namespace telvaro
