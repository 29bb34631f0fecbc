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
};

// In the query's order. The query text is made of these pieces exactly as
// they stand, blanks and letter case included.
inline constexpr std::array<Condition, 5> kConditions{{
    {ConditionKind::Quantitative, "", "Quantitative <= ", true, true},
    {ConditionKind::Analytical, " and ", "Analytical <= ", true, true},
    {ConditionKind::Acceptance, " and ", "Acceptance >= ", false, false},
    {ConditionKind::Reputation, " and ", "((reputationa + reputationr) /2)  >= ", false, false},
    {ConditionKind::Expenditure, " And ", "expenditureperfaculty >= ", false, true},
}};

// Whether `query` holds the condition: research money only when matched;
// the reputation condition always (its limit is 0 when not matched).
bool Applies(const MatchingQuery& query, const Condition& condition);

// The limit's text in the query, appended; and the value that text reads as.
void AppendLimitText(std::string& out, const MatchingQuery& query, const Condition& condition);
double LimitOf(const MatchingQuery& query, const Condition& condition);

// The condition as SQL: "Analytical <= 650".
std::string ConditionText(const MatchingQuery& query, const Condition& condition);

// What the database answers for one university: an empty figure passes no
// condition.
bool Passes(const MatchingQuery& query, const Condition& condition,
            const UniversityFigures& university);

const Condition& ConditionOf(ConditionKind kind);

}  // namespace telvaro::matching
