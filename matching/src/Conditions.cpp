#include "telvaro/matching/Conditions.h"

namespace telvaro::matching {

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
    return condition.Kind != ConditionKind::Expenditure || query.MatchExpenditure;
}

bool AlwaysApplies(const Condition& condition) {
    MatchingQuery query;
    query.MatchExpenditure = false;
    return Applies(query, condition);
}

namespace {

double LimitValue(const MatchingQuery& query, ConditionKind kind) {
    switch (kind) {
        case ConditionKind::Quantitative:
            return query.QuantitativeLimit;
        case ConditionKind::Analytical:
            return query.AnalyticalLimit;
        case ConditionKind::Acceptance:
            return query.AcceptanceLimit;
        case ConditionKind::Reputation:
            return query.ReputationLimit;
        case ConditionKind::Expenditure:
            break;
    }
    return query.ExpenditureLimit;
}

}  // namespace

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

void AppendLimitText(std::string& out, const MatchingQuery& query, const Condition& condition) {
    const double limit = LimitValue(query, condition.Kind);
    if (condition.WholeNumber) {
        AppendIntegerText(out, static_cast<std::int64_t>(limit));
    } else {
        AppendNumberText(out, limit);
    }
}

double LimitOf(const MatchingQuery& query, const Condition& condition) {
    const double limit = LimitValue(query, condition.Kind);
    return condition.WholeNumber ? limit : LimitAsQueried(limit);
}

std::string ConditionText(const MatchingQuery& query, const Condition& condition) {
    std::string text(condition.Compared);
    AppendLimitText(text, query, condition);
    return text;
}

bool Passes(const MatchingQuery& query, const Condition& condition,
            const UniversityFigures& university) {
    const std::optional<double> figure = FigureOf(university, condition.Kind);
    if (!figure) return false;
    return Holds(condition.AtMost, *figure, LimitOf(query, condition));
}

}  // namespace telvaro::matching
