#pragma once
// The matching query: turns the evaluation's results and the user's choice of
// target and conditions into one SELECT on the university table, runs it on
// the connector's connection and hands the rows to the results screen.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/model/Records.h"

namespace telvaro {

// The kind of target the user looks at.
inline constexpr Integer Safety = 1;
inline constexpr Integer MidRange = 2;
inline constexpr Integer LongShot = 3;

namespace control {
// The program's one connector; created at start-up, released at the end.
extern std::unique_ptr<data::DataConnector> Connector;
}  // namespace control

// Decimal digits, "-" before a negative value, nothing else.
std::string IntegerText(std::int64_t value);
// A double rounded to 15 significant digits, trailing zeros dropped, "." as
// the point whatever the locale, scientific form ("1E-05", "1E+15") outside
// exponents -4..14. -0 gives "0". NaN and infinities cannot come out of the
// evaluation; should one ever reach here it reads "NaN", "Infinity" or
// "-Infinity" (ShowMatchingUniversities refuses to run a query with one).
std::string NumberText(double value);

// Everything one call derives before it touches the database.
struct MatchingQuery {
    Integer ProbabilityType = MidRange;  // as asked (any value; not 1 or 3 means MidRange)
    Flag MatchReputation = kFalse;
    Flag MatchExpenditure = kFalse;
    std::int32_t AnalyticalLimit = 0;  // uncapped; formed wider than 16 bits
    std::int32_t QuantitativeLimit = 0;
    double AcceptanceLimit = 0.0;
    double ReputationLimit = 0.0;
    std::string ExpenditureClause;
    std::string Text;  // the complete query text
};

// Reads control::Profile and control::Result; no side effects.
MatchingQuery BuildMatchingQuery(Integer ProbabilityType, Flag MatchReputation,
                                 Flag MatchExpenditure);

// The texts of the results screen's value labels for one run.
struct ResultLabels {
    std::string Label2;   // AnalyticalScore
    std::string Label4;   // AnalyticalLimit, shown at most 800
    std::string Label6;   // QuantitativeScore
    std::string Label8;   // QuantitativeLimit, shown at most 800
    std::string Label10;  // number of matching universities
    std::string Label12;  // OverallScore
    std::string Label15;  // AcceptanceLevel as a percentage, "29 % "
};
ResultLabels ComputeResultLabels(std::int32_t AnalyticalLimit, std::int32_t QuantitativeLimit,
                                 std::int32_t RecordCount);

// The results screen's display step; the screen implements it, tests and
// telvaro-eval record what it receives.
class MatchDisplay {
  public:
    virtual ~MatchDisplay() = default;
    virtual void ShowResults(const std::shared_ptr<data::Recordset>& resultSet,
                             std::int32_t AnalyticalLimit, std::int32_t QuantitativeLimit) = 0;
};
void SetMatchDisplay(MatchDisplay* display);  // not owned; null for none

// A query that cannot run: the message names the cause in plain words.
class MatchingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why the connector has no open connection, naming the database file and
// the cause: the "Error" box's prompt when the database did not open.
std::string DatabaseNotOpenMessage(const data::DataConnector& connector);

// Builds the query, opens a new record set with it on
// control::Connector->GetCurrentConnection() and hands it to the display.
// Throws MatchingError when the query cannot run; the display is not called.
void ShowMatchingUniversities(Integer ProbabilityType, Flag MatchReputation, Flag MatchExpenditure);

}  // namespace telvaro
