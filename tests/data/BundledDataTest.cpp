// The database the build makes from the repository's CSV.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "telvaro/data/Database.h"
#include "telvaro/data/Description.h"

namespace telvaro::data {
namespace {

// Each test gets its own connection to the built database, and the tests only read from it.
class DataBundled : public ::testing::Test {
  protected:
    void SetUp() override {
        connection_->Open(
            std::string("Provider=SQLite;Data Source=") + TELVARO_BUNDLED_DATABASE + ";", "", "",
            -1);
    }
    // Meant for queries that give one number. A count arrives as a 64-bit integer and an average
    // as a double, so both are brought to double. An empty result makes at() throw, and a null or
    // text value makes std::get throw, so the test fails instead of going on with a made-up
    // number.
    double Number(const std::string& sql) {
        Recordset records;
        records.Open(sql, connection_, -1, -1, -1);
        const Value& value = records.Rows().at(0).at(0);
        if (const auto* whole = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*whole);
        return std::get<double>(value);
    }
    std::shared_ptr<Connection> connection_ = std::make_shared<Connection>();
};

TEST_F(DataBundled, HoldsAboutAHundredAndFiftyUniversitiesWithinTheirRanges) {
    EXPECT_GE(Number("SELECT count(*) FROM universitydatabase"), 140);
    EXPECT_LE(Number("SELECT count(*) FROM universitydatabase"), 160);
    // Equal counts mean that no name occurs twice. They also mean that no name is null, because
    // count(DISTINCT ...) leaves nulls out while count(*) counts every row.
    EXPECT_EQ(Number("SELECT count(DISTINCT University) FROM universitydatabase"),
              Number("SELECT count(*) FROM universitydatabase"));
    // Every figure in its range (a null is no violation); the scores in tens
    // and the ratings in tenths.
    EXPECT_EQ(
        Number("SELECT count(*) FROM universitydatabase WHERE "
               "reputationa NOT BETWEEN 1 AND 5 OR reputationr NOT BETWEEN 1 AND 5 OR "
               "Quantitative NOT BETWEEN 550 AND 800 OR Analytical NOT BETWEEN 500 AND 800 OR "
               "Acceptance NOT BETWEEN 0.08 AND 0.75 OR "
               "expenditureperfaculty NOT BETWEEN 20 AND 600 OR "
               "Quantitative % 10 <> 0 OR Analytical % 10 <> 0 OR "
               "abs(reputationa * 10 - round(reputationa * 10)) > 1e-9"),
        0);
    // Counts rows, not gaps: a university with three missing figures adds one.
    const double withGaps = Number(
        "SELECT count(*) FROM universitydatabase WHERE reputationa IS NULL OR reputationr IS NULL "
        "OR "
        "Quantitative IS NULL OR Analytical IS NULL OR Acceptance IS NULL OR "
        "expenditureperfaculty IS NULL");
    EXPECT_GE(withGaps, 3);
    EXPECT_LE(withGaps, 10);
    EXPECT_GT(Number("SELECT count(*) FROM place"), 0);
}

// The model gives its strongest applicants reputation level 5; with the
// reputation condition they must still see a short list.
TEST_F(DataBundled, AFewUniversitiesHaveBothRatingsAtFive) {
    // With ratings of at most 5, an average of 5 needs both at 5: 5 and 4.9 give only 4.95. A row
    // with a null rating gives a null sum and is not counted.
    const double topRated =
        Number("SELECT count(*) FROM universitydatabase WHERE (reputationa + reputationr) /2 >= 5");
    EXPECT_GE(topRated, 3);
    EXPECT_LE(topRated, 10);
}

TEST_F(DataBundled, DescribesItselfAsAFictionalSample) {
    const std::optional<std::string> description = ReadDescription(connection_);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(description.has_value());
    EXPECT_TRUE(DescribesFictionalSample(*description)) << *description;
}

TEST_F(DataBundled, FiguresGoTogetherAsRealOnesDo) {
    // Better-rated universities expect higher scores and accept fewer.
    const std::string top = "FROM universitydatabase WHERE (reputationa + reputationr) /2 >= 3.5";
    const std::string low = "FROM universitydatabase WHERE (reputationa + reputationr) /2 < 2";
    // The margins demand a clear difference and not just the right order: 50 points in the score,
    // 0.15 in the acceptance rate and a factor of two in the expenditure. avg skips nulls, but it
    // gives null for a group without any figure, and Number would then throw.
    EXPECT_GT(Number("SELECT avg(Quantitative) " + top),
              Number("SELECT avg(Quantitative) " + low) + 50);
    EXPECT_LT(Number("SELECT avg(Acceptance) " + top),
              Number("SELECT avg(Acceptance) " + low) - 0.15);
    EXPECT_GT(Number("SELECT avg(expenditureperfaculty) " + top),
              2 * Number("SELECT avg(expenditureperfaculty) " + low));
}

}  // namespace
}  // namespace telvaro::data
