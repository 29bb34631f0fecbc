/*
 * Checks one university's figures against a matching query's conditions outside the database: the
 * condition's kind selects both figure and limit, which are then compared.
 */
#include "telvaro/matching/Conditions.h"

namespace telvaro::matching {

// ConditionOf uses the kind as an index, so a kConditions row out of order must stop the build.
static_assert([] {
    for (std::size_t i = 0; i < kConditions.size(); ++i)
        if (IndexOf(kConditions[i].Kind) != i) return false;
    return true;
}());

const Condition& ConditionOf(ConditionKind kind) {
    return kConditions[IndexOf(kind)];
}

std::string_view ConditionName(ConditionKind kind) {
    return ConditionOf(kind).Name;
}

bool Applies(const MatchingQuery& query, const Condition& condition) {
    // Reputation still applies when not matched; its limit is then 0.
    return condition.Kind != ConditionKind::Expenditure || query.MatchExpenditure;
}

bool AlwaysApplies(const Condition& condition) {
    // Probes with expenditure matching off, the one setting Applies looks at.
    MatchingQuery query;
    query.MatchExpenditure = false;
    return Applies(query, condition);
}

std::optional<double> FigureOf(const UniversityFigures& university, ConditionKind kind) {
    switch (kind) {
        case ConditionKind::Quantitative:
            return university.Quantitative;
        case ConditionKind::Analytical:
            return university.Analytical;
        case ConditionKind::Acceptance:
            return university.Acceptance;
        case ConditionKind::Reputation:
            return university.Reputation;
        case ConditionKind::Expenditure:
            break;
    }
    return university.Expenditure;
}

double LimitOf(const MatchingQuery& query, const Condition& condition) {
    const double limit = LimitValue(query, condition.Kind);
    // A fractional limit takes the value of its query text, so 0.29 * 1.5 compares as 0.435 here
    // too.
    return condition.WholeNumber ? limit : LimitAsQueried(limit);
}

bool Passes(const MatchingQuery& query, const Condition& condition,
            const UniversityFigures& university) {
    const std::optional<double> figure = FigureOf(university, condition.Kind);
    // An empty figure fails, as a comparison with null does in SQL's where clause.
    if (!figure) return false;
    return Holds(condition.AtMost, *figure, LimitOf(query, condition));
}

}  // namespace telvaro::matching
