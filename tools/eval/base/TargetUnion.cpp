/*
 * Merges the rows of the three target queries into one list tagged by category, and sorts that
 * list inside each category by one figure. The list copies no rows: its entries point into the
 * sets passed in, which must stay alive and unchanged as long as it is used. OrderColumn gives the
 * name of the column an order needs, and that column's position is the key for
 * OrderWithinCategories and FigureIn.
 */
#include "eval/base/TargetUnion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <variant>

namespace telvaro::eval {

using matching::Target;

std::vector<ClassifiedUniversity> ClassifyUniversities(const Rows& safety, const Rows& midRange,
                                                       const Rows& longShot) {
    const std::array<std::pair<Target, const Rows*>, 3> sets{
        {{Target::Safety, &safety}, {Target::MidRange, &midRange}, {Target::LongShot, &longShot}}};
    std::vector<ClassifiedUniversity> listed;
    // How often each row is listed so far: a later set's row is new only when
    // it is listed fewer times than that set holds it.
    std::map<std::vector<data::Value>, std::size_t> listedCount;
    for (const auto& [target, set] : sets) {
        std::map<std::vector<data::Value>, std::size_t> seenInSet;
        for (const std::vector<data::Value>& row : *set) {
            // listedCount stands still while a set is read, so a new row the set holds twice is
            // listed twice. If safety holds a row once and mid range twice, the first copy (1 <=
            // 1) is skipped and the second (2 > 1) is listed as mid range.
            if (++seenInSet[row] <= listedCount[row]) continue;
            listed.push_back({target, &row});
        }
        for (const auto& [row, count] : seenInSet) {
            // Raised to the highest count in one set so far, not to the sum over the sets.
            if (count > listedCount[row]) listedCount[row] = count;
        }
    }
    return listed;
}

namespace {

// Spells out the sort rank, so the order does not hang on the enum's own values.
int CategoryRank(matching::Target target) {
    switch (target) {
        case matching::Target::Safety:
            return 0;
        case matching::Target::MidRange:
            return 1;
        case matching::Target::LongShot:
            break;
    }
    return 2;
}

}  // namespace

std::optional<double> FigureIn(std::span<const data::Value> row, std::size_t key) {
    if (key >= row.size()) return std::nullopt;
    if (const auto* real = std::get_if<double>(&row[key])) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&row[key]))
        return static_cast<double>(*whole);
    return std::nullopt;
}

bool HighestFirst(UniversityOrder order) {
    return order != UniversityOrder::Acceptance;
}

void OrderWithinCategories(std::vector<ClassifiedUniversity>& universities, UniversityOrder order,
                           std::optional<std::size_t> key) {
    if (order == UniversityOrder::Query || !key) return;
    const bool highestFirst = HighestFirst(order);
    std::stable_sort(universities.begin(), universities.end(),
                     [&](const ClassifiedUniversity& a, const ClassifiedUniversity& b) {
                         const int rankA = CategoryRank(a.Category),
                                   rankB = CategoryRank(b.Category);
                         if (rankA != rankB) return rankA < rankB;
                         const std::optional<double> x = FigureIn(*a.Row, *key);
                         const std::optional<double> y = FigureIn(*b.Row, *key);
                         // For two empty figures this is false both ways round, so they tie and
                         // the stable sort keeps their order.
                         if (!x || !y) return x.has_value() && !y.has_value();
                         return highestFirst ? *x > *y : *x < *y;
                     });
}

const char* OrderColumn(UniversityOrder order) {
    switch (order) {
        case UniversityOrder::Reputation:
            return "Reputation";
        case UniversityOrder::Quantitative:
            return "Quantitative";
        case UniversityOrder::Acceptance:
            return "Acceptance";
        case UniversityOrder::Query:
            break;
    }
    return nullptr;
}

}  // namespace telvaro::eval
