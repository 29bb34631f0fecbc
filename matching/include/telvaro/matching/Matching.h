#pragma once
// The matching query: turns the evaluation's results and the user's choice of
// target and conditions into one SELECT on the university table, runs it on
// a connector's connection and returns the rows to its caller. Building
// the query and the labels are pure functions of their arguments.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/failure/Failure.h"
#include "telvaro/model/Records.h"

namespace telvaro::matching {

// The kind of target the user looks at; the values are its stored codes.
enum class Target : model::Int16 { Safety = 1, MidRange = 2, LongShot = 3 };

// A stored code as a target: 1 safety, 3 long shot, any other mid range.
constexpr Target TargetFromCode(model::Int16 code) {
    if (code == static_cast<model::Int16>(Target::Safety)) return Target::Safety;
    if (code == static_cast<model::Int16>(Target::LongShot)) return Target::LongShot;
    return Target::MidRange;
}
constexpr model::Int16 CodeOf(Target target) {
    return static_cast<model::Int16>(target);
}
// "safety", "mid" or "long": how telvaro-eval's --target and both CSV forms
// (telvaro-eval's, the results screen's saved list) name a target.
constexpr std::string_view TargetName(Target target) {
    switch (target) {
        case Target::Safety:
            return "safety";
        case Target::LongShot:
            return "long";
        case Target::MidRange:
            break;
    }
    return "mid";
}

// The results screen's option button of a target, as the chart's regions
// and the report's lists are captioned too.
constexpr std::string_view TargetCaption(Target target) {
    switch (target) {
        case Target::Safety:
            return "Safety Schools";
        case Target::LongShot:
            return "Long Shot";
        case Target::MidRange:
            break;
    }
    return "Mid range";
}

// Integer text: decimal digits, "-" before a negative value, nothing else,
// whatever the locale; which is std::to_chars as it stands. Appended to a
// buffer, or as a text of its own.
inline void AppendIntegerText(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(written.ptr - buffer));
}
inline std::string IntegerText(std::int64_t value) {
    std::string text;
    AppendIntegerText(text, value);
    return text;
}
// Number text: a double rounded to 15 significant digits, trailing zeros
// dropped, "." as the point whatever the locale, scientific form ("1E-05",
// "1E+15") outside exponents -4..14. -0 gives "0". NaN and infinities cannot
// come out of the evaluation; should one ever reach here it reads "NaN",
// "Infinity" or "-Infinity" (FindMatchingUniversities refuses to run a query
// with one). Appended to a buffer, or as a text of its own.
void AppendNumberText(std::string& out, double value);
std::string NumberText(double value);

// The limits of one kind of target, as its query compares them (uncapped).
struct TargetLimits {
    Target Kind = Target::MidRange;
    std::int32_t AnalyticalLimit = 0;  // formed wider than 16 bits
    std::int32_t QuantitativeLimit = 0;
    double AcceptanceLimit = 0.0;
};
// Safety, mid range and long shot, in this order: what the chart draws as
// its regions.
using EveryTargetLimits = std::array<TargetLimits, 3>;

// Everything one call derives before it touches the database.
struct MatchingQuery {
    Target TargetKind = Target::MidRange;  // written as "ProbabilityType"
    bool MatchReputation = false;
    bool MatchExpenditure = false;
    std::int32_t AnalyticalLimit = 0;  // uncapped; formed wider than 16 bits
    std::int32_t QuantitativeLimit = 0;
    double AcceptanceLimit = 0.0;
    double ReputationLimit = 0.0;
    std::int32_t ExpenditureLimit = 0;  // compared only with MatchExpenditure
    // The limits of the three targets on the same figures, this query's own
    // among them: what the chart draws as its regions.
    EveryTargetLimits Targets;
    std::string Text;  // the complete query text
};

// The query for one profile, its evaluation, a target and the two conditions
// (the applicant's reputation level, the expenditure threshold).
MatchingQuery BuildMatchingQuery(const model::ApplicantProfile& profile,
                                 const model::EvaluationResult& result, Target target,
                                 bool matchReputation, bool matchExpenditure);
// The same into `query`, whose texts' storage is reused (telvaro-eval builds
// one query per line).
void BuildMatchingQuery(const model::ApplicantProfile& profile,
                        const model::EvaluationResult& result, Target target, bool matchReputation,
                        bool matchExpenditure, MatchingQuery& query);

// The highest limit the results screen and its printed report show: the top
// of the test's score scale. The query itself uses the uncapped value.
inline constexpr std::int32_t kHighestShownLimit = 800;
constexpr std::int32_t ShownLimit(std::int32_t limit) {
    return limit < kHighestShownLimit ? limit : kHighestShownLimit;
}

// The texts of the results screen's value labels for one run.
struct ResultLabels {
    std::string AnalyticalScore;
    std::string AnalyticalLimit;  // shown at most 800
    std::string QuantitativeScore;
    std::string QuantitativeLimit;  // shown at most 800
    std::string UniversityCount;    // number of matching universities
    std::string OverallScore;
    std::string AcceptanceLevel;  // as a percentage, "29 % "
};
ResultLabels ComputeResultLabels(const model::ApplicantProfile& profile,
                                 const model::EvaluationResult& result,
                                 std::int32_t analyticalLimit, std::int32_t quantitativeLimit,
                                 std::int32_t universityCount);

// What one matching run found, as the results screen shows it: the query
// that was run (with every target's limits), the labels' texts and the rows.
struct MatchedUniversities {
    MatchingQuery Query;
    ResultLabels Labels;
    std::shared_ptr<data::Recordset> Universities;
};

// A query that cannot run: the message names the cause in plain words.
// Path() is the database file when the message names it, and empty when it
// does not; Cause() is the database's own words, if any.
class MatchingError : public failure::Failure {
  public:
    using Failure::Failure;
};

// Why the connector has no open connection, naming the database file and
// the cause: the "Error" box's prompt when the database did not open.
std::string DatabaseNotOpenMessage(const data::DataConnector& connector);

// Opens a new record set with the query on the connector's current
// connection. Throws MatchingError, naming the cause, when the query cannot
// run (no connector, no open connection, a missing table or column, a limit
// that is no number). Touches nothing but its arguments.
std::shared_ptr<data::Recordset> FindMatchingUniversities(const MatchingQuery& query,
                                                          const data::DataConnector* connector);

// The same query (or another text in `query.Text` under its checks), its
// rows handed to `each` one at a time as they are read and none kept: the
// number of rows. An empty `each` only counts them. Throws MatchingError
// as FindMatchingUniversities does.
std::int64_t ForEachMatchingRow(const MatchingQuery& query, const data::DataConnector* connector,
                                const std::function<void(std::span<const data::Value>)>& each);

// The matching run over one program's records: builds the query from the
// profile and the result, finds the universities on the connector and makes
// the labels' texts, for the caller to show. Throws MatchingError when the
// query cannot run.
MatchedUniversities RunMatching(const model::Records& records, const data::DataConnector* connector,
                                Target target, bool matchReputation, bool matchExpenditure);

}  // namespace telvaro::matching
