#pragma once
// The matching query's WHERE clause, written down once: each condition's
// figure, comparison and limit. The query text, the why-counts' counting
// query and the chart's point states are all made from this table, so the
// three cannot say different things.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "telvaro/matching/Matching.h"
#include "telvaro/matching/WhyCounts.h"

namespace telvaro::matching {

enum class ConditionKind { Quantitative, Analytical, Acceptance, Reputation, Expenditure };

struct Condition {
    ConditionKind Kind;
    std::string_view Joiner;    // before it in the query text
    std::string_view Compared;  // the figure and the comparison, as the query writes them
    bool AtMost;                // the figure passes up to the limit (else from it on)
    bool WholeNumber;           // the limit is written as an integer
    std::string_view Name;      // the condition in words: "Quantitative"
};

// In the query's order. The query text is made of these pieces exactly as
// they stand, blanks and letter case included.
inline constexpr std::array<Condition, 5> kConditions{{
    {ConditionKind::Quantitative, "", "Quantitative <= ", true, true, "Quantitative"},
    {ConditionKind::Analytical, " and ", "Analytical <= ", true, true, "Analytical"},
    {ConditionKind::Acceptance, " and ", "Acceptance >= ", false, false, "Acceptance"},
    {ConditionKind::Reputation, " and ", "((reputationa + reputationr) /2)  >= ", false, false,
     "Reputation"},
    {ConditionKind::Expenditure, " And ", "expenditureperfaculty >= ", false, true, "Expenditure"},
}};

// Whether `query` holds the condition: research money only when matched;
// the reputation condition always (its limit is 0 when not matched).
bool Applies(const MatchingQuery& query, const Condition& condition);

// Whether every query holds the condition, whatever it matches.
bool AlwaysApplies(const Condition& condition);

// The limit `query` sets on the condition, as its field holds it.
double LimitValue(const MatchingQuery& query, ConditionKind kind);

// The limit's text in the query, appended; and the value that text reads as.
void AppendLimitText(std::string& out, const MatchingQuery& query, const Condition& condition);
double LimitOf(const MatchingQuery& query, const Condition& condition);

// The condition as SQL: "Analytical <= 650".
std::string ConditionText(const MatchingQuery& query, const Condition& condition);

// The comparison itself, on a figure and the limit as the query reads it.
// An empty (NaN) figure fails either way, as null does in SQL.
constexpr bool Holds(bool atMost, double figure, double limit) {
    return atMost ? figure <= limit : figure >= limit;
}

// The university's figure the condition compares (empty when unknown).
std::optional<double> FigureOf(const UniversityFigures& university, ConditionKind kind);

// What the database answers for one university: an empty figure passes no
// condition.
bool Passes(const MatchingQuery& query, const Condition& condition,
            const UniversityFigures& university);

const Condition& ConditionOf(ConditionKind kind);
// The condition's place in kConditions.
constexpr std::size_t IndexOf(ConditionKind kind) {
    return static_cast<std::size_t>(kind);
}
// "Quantitative", "Analytical", "Acceptance", "Reputation", "Expenditure".
std::string_view ConditionName(ConditionKind kind);

}  // namespace telvaro::matching
