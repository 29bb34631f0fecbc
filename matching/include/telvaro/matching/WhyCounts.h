#pragma once
// Why the list is as long as it is: for one matching query, how many
// universities of the table each of its conditions turns away, and how many
// pass them all; and every university's figures, for the chart. Both are one
// query over the whole table, built here and run by the database layer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "telvaro/data/Connector.h"
#include "telvaro/matching/Matching.h"

namespace telvaro::matching {

// Each count is of the whole table; a university with an empty figure is
// turned away by the condition on it, as the matching query never lists it.
struct WhyCounts {
    std::int64_t Universities = 0;
    std::int64_t QuantitativeAbove = 0;  // Quantitative above the limit
    std::int64_t AnalyticalAbove = 0;    // Analytical above the limit
    std::int64_t AcceptanceBelow = 0;    // acceptance rate below the limit
    std::int64_t ReputationBelow = 0;    // mean reputation below the limit (0 when not matched)
    std::optional<std::int64_t> ExpenditureBelow;  // only when research money is matched
    std::int64_t PassAll = 0;                      // the matching query's row count

    bool operator==(const WhyCounts&) const = default;
};

// The counting query for `query`'s limits and conditions: the same
// conditions, with the same number texts, as the matching query.
std::string BuildWhyCountsQuery(const MatchingQuery& query);

// Runs it on the connector's connection. Throws MatchingError as
// FindMatchingUniversities does.
WhyCounts CountWhy(const MatchingQuery& query, const data::DataConnector* connector);

// One university's figures as the matching query sees them; an empty
// optional is an empty (null) figure. Reputation is the mean of the two
// ratings as the query computes it.
struct UniversityFigures {
    std::string University;
    std::optional<double> Quantitative;
    std::optional<double> Analytical;
    std::optional<double> Acceptance;
    std::optional<double> Reputation;
    std::optional<double> Expenditure;
};

extern const char* const kUniversityFiguresQuery;

// Every university of the table, in table order. Throws MatchingError when
// the table cannot be read.
std::vector<UniversityFigures> LoadUniversityFigures(const data::DataConnector* connector);

// A limit as the query compares it: the value its text in the query reads
// as (0.29 * 1.5 is compared as 0.435).
double LimitAsQueried(double limit);

}  // namespace telvaro::matching
