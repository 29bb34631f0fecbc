// The counting query and the table of every university's figures.

#include "telvaro/matching/WhyCounts.h"

#include <charconv>
#include <string>
#include <string_view>

namespace telvaro::matching {
namespace {

// The five conditions of the matching query, with its number texts.
struct Conditions {
    // Expenditure stays empty when research money is not matched, and BuildWhyCountsQuery then
    // leaves out both its count and its part of the combined condition.
    std::string Quantitative, Analytical, Acceptance, Reputation, Expenditure;
};

// The numbers must go through the same IntegerText and NumberText as the matching query; a
// differently rounded limit could count a university on the wrong side.
Conditions ConditionsOf(const MatchingQuery& query) {
    Conditions c;
    c.Quantitative = "Quantitative <= " + IntegerText(query.QuantitativeLimit);
    c.Analytical = "Analytical <= " + IntegerText(query.AnalyticalLimit);
    c.Acceptance = "Acceptance >= " + NumberText(query.AcceptanceLimit);
    c.Reputation = "((reputationa + reputationr) /2) >= " + NumberText(query.ReputationLimit);
    // The clause is " And expenditureperfaculty >= N": its condition without the "And".
    constexpr std::string_view kAnd = " And ";
    // Dropping the first five characters turns " And expenditureperfaculty >= 5000" into a
    // condition that can stand inside a CASE. The size test also keeps substr from starting past
    // the end of a shorter clause.
    if (query.MatchExpenditure && query.ExpenditureClause.size() > kAnd.size())
        c.Expenditure = query.ExpenditureClause.substr(kAnd.size());
    return c;
}

// Rows whose condition is not true (false or null): those it turns away.
std::string TurnedAway(const std::string& condition, const char* name) {
    // The test is for true with everything else in ELSE, so a null comparison counts as turned
    // away. With "Quantitative <= 700", rows of 700, 720 and null add 0, 1 and 1. SUM over an
    // empty table is null, which COALESCE makes 0.
    return ", COALESCE(SUM(CASE WHEN " + condition + " THEN 0 ELSE 1 END), 0) AS " + name;
}

std::int64_t CountIn(const data::Recordset& counts, const char* name) {
    const data::Value& value = counts.Field(name);
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    if (const auto* real = std::get_if<double>(&value)) return static_cast<std::int64_t>(*real);
    return 0;
}

std::optional<double> NumberIn(const data::Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return std::nullopt;  // null, or a text no comparison with a number passes
}

std::shared_ptr<data::Recordset> Run(const MatchingQuery& query, std::string text,
                                     const data::DataConnector* connector) {
    // Works on a copy so that the caller's query keeps its own text. The acceptance limit is
    // copied too, and FindMatchingUniversities still checks that it is finite.
    MatchingQuery run = query;
    run.Text = std::move(text);
    return FindMatchingUniversities(run, connector);
}

}  // namespace

// LoadUniversityFigures reads these columns by position, so their order must change together with
// the indexes there.
const char* const kUniversityFiguresQuery =
    "SELECT University, Quantitative, Analytical, Acceptance, (reputationa + reputationr) /2 "
    "AS Reputation, expenditureperfaculty FROM universitydatabase";

// A university failing several conditions is counted under each of them, so the separate counts
// can add up to more than Universities minus PassAll.
std::string BuildWhyCountsQuery(const MatchingQuery& query) {
    const Conditions c = ConditionsOf(query);
    std::string all =
        c.Quantitative + " and " + c.Analytical + " and " + c.Acceptance + " and " + c.Reputation;
    if (!c.Expenditure.empty()) all += " and " + c.Expenditure;

    std::string text = "SELECT COUNT(*) AS Universities";
    text += TurnedAway(c.Quantitative, "QuantitativeAbove");
    text += TurnedAway(c.Analytical, "AnalyticalAbove");
    text += TurnedAway(c.Acceptance, "AcceptanceBelow");
    text += TurnedAway(c.Reputation, "ReputationBelow");
    if (!c.Expenditure.empty()) text += TurnedAway(c.Expenditure, "ExpenditureBelow");
    text += ", COALESCE(SUM(CASE WHEN " + all + " THEN 1 ELSE 0 END), 0) AS PassAll";
    text += " FROM universitydatabase";
    return text;
}

WhyCounts CountWhy(const MatchingQuery& query, const data::DataConnector* connector) {
    const std::shared_ptr<data::Recordset> counts =
        Run(query, BuildWhyCountsQuery(query), connector);
    // Aggregates without GROUP BY yield one row even for an empty table, so there is a row to
    // read.
    counts->MoveFirst();
    WhyCounts why;
    why.Universities = CountIn(*counts, "Universities");
    why.QuantitativeAbove = CountIn(*counts, "QuantitativeAbove");
    why.AnalyticalAbove = CountIn(*counts, "AnalyticalAbove");
    why.AcceptanceBelow = CountIn(*counts, "AcceptanceBelow");
    why.ReputationBelow = CountIn(*counts, "ReputationBelow");
    // The column exists only when the expenditure condition was built in. Otherwise the optional
    // stays empty, which differs from a count of 0.
    if (counts->ColumnIndex("ExpenditureBelow"))
        why.ExpenditureBelow = CountIn(*counts, "ExpenditureBelow");
    why.PassAll = CountIn(*counts, "PassAll");
    return why;
}

std::vector<UniversityFigures> LoadUniversityFigures(const data::DataConnector* connector) {
    // Any finite query will do for the connection checks and messages.
    const std::shared_ptr<data::Recordset> rows =
        Run(MatchingQuery{}, kUniversityFiguresQuery, connector);
    std::vector<UniversityFigures> figures;
    figures.reserve(rows->Rows().size());
    for (const std::vector<data::Value>& row : rows->Rows()) {
        UniversityFigures f;
        f.University = data::ValueText(row[0]);
        f.Quantitative = NumberIn(row[1]);
        f.Analytical = NumberIn(row[2]);
        f.Acceptance = NumberIn(row[3]);
        f.Reputation = NumberIn(row[4]);
        f.Expenditure = NumberIn(row[5]);
        figures.push_back(std::move(f));
    }
    return figures;
}

double LimitAsQueried(double limit) {
    const std::string text = NumberText(limit);
    // Reading the 15-digit text back gives the number the query compares with. A limit of 0.1 +
    // 0.2, held as 0.30000000000000004, is written "0.3" and read as 0.3, so a university at
    // exactly 0.3 meets it.
    double value = limit;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace telvaro::matching
