// A hand-made database whose figures would be stored as whole numbers (or
// text) fails the open with a message naming the column and the remedy: the
// matching query's mean of two ratings needs fractions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "Fixtures.h"
#include "telvaro/data/Connector.h"

namespace telvaro::data {
namespace {

// One case of the type test. The name becomes the test's suffix, so it must be unique and made of
// letters, digits or underscores.
struct Declared {
    std::string name;
    std::string table;    // the CREATE TABLE's column list
    std::string message;  // the open's failure; empty when it opens
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the struct's raw bytes.
void PrintTo(const Declared& c, std::ostream* out) {
    *out << c.name;
}

// The accepted column list, of which a case below changes two columns at most. The order counts
// too: the infinity test inserts without naming columns, so its fourth value lands in Quantitative
// and its sixth in Acceptance.
const std::string kFigures =
    "University TEXT, reputationa REAL, reputationr REAL, Quantitative REAL, Analytical REAL, "
    "Acceptance REAL, expenditureperfaculty REAL";

// Changes the first occurrence only. If `from` is absent, find returns npos and replace throws
// std::out_of_range, so a misspelt case cannot quietly test the unchanged list.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

class DataFigureTypes : public ::testing::TestWithParam<Declared> {};

TEST_P(DataFigureTypes, OpenRefusesFiguresWithoutRealAffinity) {
    fixtures::TemporaryDirectory dir;
    const auto path = dir / "Uni.dat";
    // The row names three columns, so it also fits the case that leaves expenditureperfaculty out.
    // REAL affinity stores the whole numbers 3 and 4 as 3.0 and 4.0.
    fixtures::WriteSqliteDatabase(path,
                                  "CREATE TABLE universitydatabase (" + GetParam().table +
                                      ");"
                                      "INSERT INTO universitydatabase (University, reputationa, "
                                      "reputationr) VALUES ('Alder', 3, 4);");
    DataConnector connector;
    const DataOpening opening = connector.OpenUniversityData(path.string());

    if (GetParam().message.empty()) {
        EXPECT_TRUE(opening.Opened()) << opening.Failure.value_or("");
        Recordset records;
        records.Open("SELECT (reputationa + reputationr) /2 AS Reputation FROM universitydatabase",
                     connector.GetCurrentConnection(), -1, -1, -1);
        // 3.0 + 4.0 is 7.0, and half of it 3.5. Ratings stored as integers would give 7 / 2 = 3 in
        // SQLite.
        EXPECT_EQ(ValueText(records.Field("Reputation")), "3.5");
    } else {
        EXPECT_FALSE(opening.Opened());
        EXPECT_EQ(opening.Failure.value_or(""), GetParam().message);
    }
}

// SQLite derives affinity from parts of the declared type: FLOA and DOUB give REAL, CHAR gives
// TEXT. A column with no type keeps what is inserted, so 3 stays whole. ACCEPTANCE is declared in
// capitals but reported as Acceptance: the check has to match names regardless of case and use its
// own spelling.
INSTANTIATE_TEST_SUITE_P(
    Data, DataFigureTypes,
    ::testing::Values(
        Declared{"Real", kFigures, ""},
        Declared{"FloatAndDouble",
                 Replace(Replace(kFigures, "reputationa REAL", "reputationa FLOAT"),
                         "reputationr REAL", "reputationr double precision"),
                 ""},
        Declared{"IntegerRating", Replace(kFigures, "reputationa REAL", "reputationa INTEGER"),
                 "column reputationa holds whole numbers (INTEGER); build the database with "
                 "telvaro-makedb"},
        Declared{"NumericAcceptance", Replace(kFigures, "Acceptance REAL", "ACCEPTANCE NUMERIC"),
                 "column Acceptance holds whole numbers (NUMERIC); build the database with "
                 "telvaro-makedb"},
        // "INT" anywhere in the name makes whole numbers, even in "POINT".
        Declared{"PointScore",
                 Replace(kFigures, "Quantitative REAL", "Quantitative FLOATING POINT"),
                 "column Quantitative holds whole numbers (FLOATING POINT); build the database "
                 "with telvaro-makedb"},
        Declared{"Untyped", Replace(kFigures, "Analytical REAL", "Analytical"),
                 "column Analytical has no declared type; build the database with "
                 "telvaro-makedb"},
        Declared{
            "Text",
            Replace(kFigures, "expenditureperfaculty REAL", "expenditureperfaculty VARCHAR(8)"),
            "column expenditureperfaculty holds text (VARCHAR(8)); build the database with "
            "telvaro-makedb"},
        // A missing column is the query's to report.
        Declared{"MissingColumn", Replace(kFigures, ", expenditureperfaculty REAL", ""), ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace telvaro::data

namespace telvaro::data {
namespace {

// An infinity passes the type check and every comparison of the query and
// comes out as null: the open refuses it, naming the column and University.
TEST(DataFigureValues, OpenRefusesAnInfiniteFigureNamingTheColumnAndTheUniversity) {
    // 9e999 is beyond the range of a double, so SQLite stores an infinity. The first row holds
    // two, in Quantitative and Acceptance, and the message names just the earlier column. The NULL
    // in the last row is an empty figure and is accepted.
    const struct {
        const char* values;
        std::string message;
    } cases[] = {
        {"('Alder', 3, 4, -9e999, 650, 9e999, 100)",
         "column Quantitative holds -inf for University \"Alder\"; every figure must be a finite "
         "number or empty: build the database with telvaro-makedb"},
        {"('Birch', 3, 4, 700, 650, 0.3, 9e999)",
         "column expenditureperfaculty holds +inf for University \"Birch\"; every figure must be "
         "a finite number or empty: build the database with telvaro-makedb"},
        {"('Cedar', 3, 4, 700, NULL, 0.3, 100)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        fixtures::TemporaryDirectory dir;
        const auto path = dir / "Uni.dat";
        fixtures::WriteSqliteDatabase(path, "CREATE TABLE universitydatabase (" + kFigures +
                                                "); INSERT INTO universitydatabase VALUES " +
                                                c.values + ";");
        DataConnector connector;
        const DataOpening opening = connector.OpenUniversityData(path.string());
        // An empty message stands for success, and value_or turns an absent failure into the same
        // empty text, so these two checks serve both outcomes.
        EXPECT_EQ(opening.Opened(), c.message.empty());
        EXPECT_EQ(opening.Failure.value_or(""), c.message);
    }
}

}  // namespace
}  // namespace telvaro::data
