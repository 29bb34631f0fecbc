#pragma once
// Why the list is as long as it is: for one matching query, how many
// universities of the table each of its conditions turns away, and how many
// pass them all; and every university's figures, for the chart. Both are one
// query over the whole table, built here and run by the database layer.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// Every target at once, for a summary: how many universities each category
// holds (each in the most certain target that admits it: safety, then mid
// range, then long shot) and the best `top` of each by mean reputation,
// ties in table order. One pass over the table that keeps no row beyond
// the best ones, whatever the size of the database; the counts are those
// of the union of the three queries' lists.
struct CategorySummary {
    std::array<std::int64_t, 3> Counts{};          // safety, mid range, long shot
    std::array<std::vector<std::string>, 3> Best;  // at most `top` each
};

// The one query behind it: the three queries' conditions, with their
// number texts, each university's category a CASE over them.
std::string BuildCategoriesQuery(const MatchingQuery& safety, const MatchingQuery& midRange,
                                 const MatchingQuery& longShot);

// Runs it on the connector's connection. Throws MatchingError as
// FindMatchingUniversities does.
CategorySummary SummarizeCategories(const MatchingQuery& safety, const MatchingQuery& midRange,
                                    const MatchingQuery& longShot, unsigned top,
                                    const data::DataConnector* connector);

// The universities of one category, in table order (which is the order
// the union of the three lists gives them), with the matching query's five
// columns, each handed to `each` as it is read: their number. Throws
// MatchingError as FindMatchingUniversities does.
std::int64_t ForEachInCategory(const MatchingQuery& safety, const MatchingQuery& midRange,
                               const MatchingQuery& longShot, Target category,
                               const data::DataConnector* connector,
                               const std::function<void(std::span<const data::Value>)>& each);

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
// The same, each university handed to `each` as it is read and none kept.
void ForEachUniversityFigures(const data::DataConnector* connector,
                              const std::function<void(UniversityFigures&&)>& each);

// A limit as the query compares it: the value its text in the query reads
// as (0.29 * 1.5 is compared as 0.435).
double LimitAsQueried(double limit);

}  // namespace telvaro::matching
