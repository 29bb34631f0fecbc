#pragma once
// Every target at once: the universities that any of the three queries
// admits, each once and with the most certain target that admits it. The
// three lists usually nest (safety within mid range within long shot), but
// negative adjustments or acceptance levels can make them differ, so this is
// a union: the safety rows in their order, then the rows the mid-range query
// adds, then those the long-shot query adds.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "telvaro/data/Database.h"
#include "telvaro/matching/Matching.h"

namespace telvaro::eval {

// How each category's universities are listed: as the queries list them, or
// by one of their figures (reputation and Quantitative highest first,
// acceptance rate lowest first: the most demanding first in each case).
enum class UniversityOrder { Query, Reputation, Quantitative, Acceptance };

struct ClassifiedUniversity {
    matching::Target Category;
    const std::vector<data::Value>* Row;  // a row of one of the three sets
};

using Rows = std::vector<std::vector<data::Value>>;

// The three queries' rows in the order safety, mid range, long shot. Rows are
// the same university when all their values are equal; a query that lists one
// row twice keeps both.
std::vector<ClassifiedUniversity> ClassifyUniversities(const Rows& safety, const Rows& midRange,
                                                       const Rows& longShot);

// Orders the universities within each category (keeping the categories'
// order, safety first) by the figure in column `key`; empty figures last,
// ties in the queries' order.
void OrderWithinCategories(std::vector<ClassifiedUniversity>& universities, UniversityOrder order,
                           std::optional<std::size_t> key);

// The query's column an order sorts by ("Reputation", ...); null for Query.
const char* OrderColumn(UniversityOrder order);

// Whether an order lists the highest figure first (all but acceptance).
bool HighestFirst(UniversityOrder order);

// The figure in column `key` of a row; empty where the row has none there
// or it is not a number.
std::optional<double> FigureIn(std::span<const data::Value> row, std::size_t key);

}  // namespace telvaro::eval
