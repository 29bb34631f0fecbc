// The counting query and the table of every university's figures.

#include "telvaro/matching/WhyCounts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "telvaro/matching/Conditions.h"

namespace telvaro::matching {
namespace {

// Each condition's count, by the name of its column in the counting query.
const char* CountName(ConditionKind kind) {
    // These names are the contract with CountWhy, which reads the same strings back, so a rename
    // has to be made in both places. Expenditure leaves the switch and takes the return below it,
    // so every path returns a name.
    switch (kind) {
        case ConditionKind::Quantitative:
            return "QuantitativeAbove";
        case ConditionKind::Analytical:
            return "AnalyticalAbove";
        case ConditionKind::Acceptance:
            return "AcceptanceBelow";
        case ConditionKind::Reputation:
            return "ReputationBelow";
        case ConditionKind::Expenditure:
            break;
    }
    return "ExpenditureBelow";
}

// Rows whose condition is not true (false or null): those it turns away.
std::string TurnedAway(const std::string& condition, const char* name) {
    // SUM over no rows is null in SQL, so COALESCE turns an empty table into a count of 0.
    return ", COALESCE(SUM(CASE WHEN " + condition + " THEN 0 ELSE 1 END), 0) AS " + name;
}

// A count may arrive as an integer or as a real, which is cut to its whole part; null or text
// reads as 0.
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

// Works on a copy, so the caller's query keeps its own text while its other members go along to
// FindMatchingUniversities.
std::shared_ptr<data::Recordset> Run(const MatchingQuery& query, std::string text,
                                     const data::DataConnector* connector) {
    MatchingQuery run = query;
    run.Text = std::move(text);
    return FindMatchingUniversities(run, connector);
}

}  // namespace

namespace {

// All the query's conditions joined, as the matching query joins them.
std::string AllOf(const MatchingQuery& query) {
    // Needs at least one condition that applies: with none the result would be "()", which is not
    // a condition.
    std::string all;
    for (const Condition& condition : kConditions) {
        if (!Applies(query, condition)) continue;
        all += (all.empty() ? "" : " and ") + ConditionText(query, condition);
    }
    return "(" + all + ")";
}

}  // namespace

// The first matching WHEN wins, so a university passing both the safety and the mid-range
// conditions is category 0 only. ELSE 2 can stand for the long shots because WHERE has already
// dropped the rows that pass none of the three. SummarizeCategories reads the columns by position,
// so their order matters.
std::string BuildCategoriesQuery(const MatchingQuery& safety, const MatchingQuery& midRange,
                                 const MatchingQuery& longShot) {
    const std::string s = AllOf(safety), m = AllOf(midRange), l = AllOf(longShot);
    return "SELECT University, (reputationa + reputationr) /2 AS Reputation, CASE WHEN " + s +
           " THEN 0 WHEN " + m + " THEN 1 ELSE 2 END AS Category FROM universitydatabase WHERE " +
           s + " OR " + m + " OR " + l;
}

// Sorts rows into categories by the same order of precedence as BuildCategoriesQuery, so a row is
// handed out for one category only. This CASE has no ELSE: a university passing none of the three
// gives null, which equals no rank, and so drops out without a separate filter.
std::int64_t ForEachInCategory(const MatchingQuery& safety, const MatchingQuery& midRange,
                               const MatchingQuery& longShot, Target category,
                               const data::DataConnector* connector,
                               const std::function<void(std::span<const data::Value>)>& each) {
    const std::string s = AllOf(safety), m = AllOf(midRange), l = AllOf(longShot);
    const char* rank = category == Target::Safety ? "0" : category == Target::MidRange ? "1" : "2";
    MatchingQuery run = midRange;
    run.Text =
        "SELECT University, (reputationa + reputationr) /2 AS Reputation, Quantitative, "
        "Analytical, Acceptance FROM universitydatabase WHERE (CASE WHEN " +
        s + " THEN 0 WHEN " + m + " THEN 1 WHEN " + l + " THEN 2 END) = " + rank;
    return ForEachMatchingRow(run, connector, each);
}

CategorySummary SummarizeCategories(const MatchingQuery& safety, const MatchingQuery& midRange,
                                    const MatchingQuery& longShot, unsigned top,
                                    const data::DataConnector* connector) {
    struct Candidate {
        double Reputation;
        std::string Name;
    };
    // The best so far of each category, best first: a later row takes a
    // place only with a higher reputation, so ties stay in table order.
    std::array<std::vector<Candidate>, 3> best;
    CategorySummary summary;
    MatchingQuery run = midRange;
    run.Text = BuildCategoriesQuery(safety, midRange, longShot);
    ForEachMatchingRow(run, connector, [&](std::span<const data::Value> row) {
        // The number is clamped before the cast because it becomes an index into arrays of three;
        // a category that is not a number counts as 2.
        const std::optional<double> category = NumberIn(row[2]);
        const auto c = static_cast<std::size_t>(category ? std::clamp(*category, 0.0, 2.0) : 2.0);
        ++summary.Counts[c];
        // With no names wanted only the counts matter, and the full-list test below would call
        // back() on an empty list.
        if (top == 0) return;
        // An empty reputation ranks below every finite one, yet can still fill a free place.
        const double reputation = NumberIn(row[1]).value_or(-HUGE_VAL);
        std::vector<Candidate>& kept = best[c];
        if (kept.size() >= top && reputation <= kept.back().Reputation) return;
        // With top 2 and 4.0 and 3.0 kept, a row of 3.5 goes in before 3.0, and 3.0 then falls off
        // the end. Another 3.0 has already returned above.
        auto at = std::find_if(kept.begin(), kept.end(),
                               [&](const Candidate& k) { return reputation > k.Reputation; });
        const auto* text = std::get_if<std::string>(&row[0]);
        kept.insert(at, Candidate{reputation, text ? *text : data::ValueText(row[0])});
        if (kept.size() > top) kept.pop_back();
    });
    for (std::size_t c = 0; c < best.size(); ++c) {
        for (Candidate& k : best[c]) summary.Best[c].push_back(std::move(k.Name));
    }
    return summary;
}

// ForEachUniversityFigures reads these columns by position, so both must change together.
// Reputation is null when either of its two parts is null.
const char* const kUniversityFiguresQuery =
    "SELECT University, Quantitative, Analytical, Acceptance, (reputationa + reputationr) /2 "
    "AS Reputation, expenditureperfaculty FROM universitydatabase";

// Gives a single row. Each condition is counted on its own, so a university failing two of them is
// in both counts, and the counts can add up to more than the universities missing from PassAll.
std::string BuildWhyCountsQuery(const MatchingQuery& query) {
    std::string text = "SELECT COUNT(*) AS Universities";
    std::string all;
    for (const Condition& condition : kConditions) {
        if (!Applies(query, condition)) continue;
        const std::string sql = ConditionText(query, condition);
        text += TurnedAway(sql, CountName(condition.Kind));
        all += (all.empty() ? "" : " and ") + sql;
    }
    text += ", COALESCE(SUM(CASE WHEN " + all + " THEN 1 ELSE 0 END), 0) AS PassAll";
    text += " FROM universitydatabase";
    return text;
}

WhyCounts CountWhy(const MatchingQuery& query, const data::DataConnector* connector) {
    const std::shared_ptr<data::Recordset> counts =
        Run(query, BuildWhyCountsQuery(query), connector);
    counts->MoveFirst();
    WhyCounts why;
    why.Universities = CountIn(*counts, "Universities");
    why.QuantitativeAbove = CountIn(*counts, "QuantitativeAbove");
    why.AnalyticalAbove = CountIn(*counts, "AnalyticalAbove");
    why.AcceptanceBelow = CountIn(*counts, "AcceptanceBelow");
    why.ReputationBelow = CountIn(*counts, "ReputationBelow");
    // The query has this column only when the expenditure condition applies; otherwise the member
    // stays as WhyCounts starts it.
    if (counts->ColumnIndex("ExpenditureBelow"))
        why.ExpenditureBelow = CountIn(*counts, "ExpenditureBelow");
    why.PassAll = CountIn(*counts, "PassAll");
    return why;
}

void ForEachUniversityFigures(const data::DataConnector* connector,
                              const std::function<void(UniversityFigures&&)>& each) {
    // Any finite query will do for the connection checks and messages.
    MatchingQuery run;
    run.Text = kUniversityFiguresQuery;
    ForEachMatchingRow(run, connector, [&](std::span<const data::Value> row) {
        // A fresh object for each row, handed over by move, so the callback may keep it. Cells
        // that are not numbers become empty figures, not zeros.
        UniversityFigures f;
        f.University = data::ValueText(row[0]);
        f.Quantitative = NumberIn(row[1]);
        f.Analytical = NumberIn(row[2]);
        f.Acceptance = NumberIn(row[3]);
        f.Reputation = NumberIn(row[4]);
        f.Expenditure = NumberIn(row[5]);
        each(std::move(f));
    });
}

std::vector<UniversityFigures> LoadUniversityFigures(const data::DataConnector* connector) {
    std::vector<UniversityFigures> figures;
    ForEachUniversityFigures(connector,
                             [&](UniversityFigures&& f) { figures.push_back(std::move(f)); });
    return figures;
}

// Sends the limit through NumberText and back, so the result is the number that text spells,
// including any digits lost in writing it. If the text cannot be read as a double, from_chars
// leaves value alone and the limit comes back unchanged.
double LimitAsQueried(double limit) {
    const std::string text = NumberText(limit);
    double value = limit;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace telvaro::matching
