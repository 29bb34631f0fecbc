// Rows in the order of a figure, held to a plain stable sort: highest (or
// lowest) first, an empty figure last, ties in the order read, whether the
// rows fit in memory or go through the temporary file in runs; the file
// leaves nothing in the directory. A page's list is that order by reputation,
// and a file it cannot write is the report's failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "eval/base/FigureOrder.h"
#include "eval/report/ReportFiles.h"
#include "eval/report/ReputationOrder.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::report {
namespace {

struct Row {
    std::optional<double> Reputation;
    std::string Name, Text;
};

// Reputations on a coarse grid so that ties are many, now and then none.
std::vector<Row> RandomRows(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<double> reputation;
        if (random() % 10 != 0) reputation = 1.0 + static_cast<double>(random() % 9) / 2;
        rows.push_back({reputation, "University " + std::to_string(i),
                        "<tr>" + std::string(random() % 40, 'x') + std::to_string(i) + "</tr>"});
    }
    return rows;
}

std::vector<std::string> Expected(std::vector<Row> rows, bool highestFirst) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (!a.Reputation || !b.Reputation) return a.Reputation && !b.Reputation;
        return highestFirst ? *a.Reputation > *b.Reputation : *a.Reputation < *b.Reputation;
    });
    std::vector<std::string> order;
    for (const Row& row : rows) order.push_back(row.Name + "|" + row.Text);
    return order;
}

TEST(FigureOrder, ListsAsAStableSortInMemoryAndThroughRuns) {
    const fixtures::TemporaryDirectory scratch;
    const std::vector<Row> rows = RandomRows(5000, 7);
    // The whole list in memory, a few runs, and a run for almost every row.
    for (const bool highestFirst : {true, false}) {
        for (const std::size_t runBytes :
             {std::size_t{1} << 30, std::size_t{50000}, std::size_t{64}}) {
            SCOPED_TRACE(::testing::Message() << highestFirst << " " << runBytes);
            FigureOrder order(scratch.Path().string(), highestFirst, runBytes);
            for (const Row& row : rows) order.Add(row.Reputation, row.Name, row.Text);
            std::vector<std::string> listed;
            order.Emit([&](std::string_view name, std::string_view text) {
                listed.push_back(std::string(name) + "|" + std::string(text));
            });
            EXPECT_EQ(listed, Expected(rows, highestFirst));
            EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
        }
    }
}

TEST(ReputationOrder, ListsBestReputationFirst) {
    const fixtures::TemporaryDirectory scratch;
    const std::vector<Row> rows = RandomRows(500, 3);
    ReputationOrder order(scratch.Path().string(), 256);
    for (const Row& row : rows) order.Add(row.Reputation, row.Name, row.Text);
    std::vector<std::string> listed;
    order.Emit([&](std::string_view name, std::string_view text) {
        listed.push_back(std::string(name) + "|" + std::string(text));
    });
    EXPECT_EQ(listed, Expected(rows, true));
}

TEST(ReputationOrder, AnEmptyListListsNothing) {
    const fixtures::TemporaryDirectory scratch;
    ReputationOrder order(scratch.Path().string(), 64);
    int listed = 0;
    order.Emit([&](std::string_view, std::string_view) { ++listed; });
    EXPECT_EQ(listed, 0);
}

TEST(ReputationOrder, AFolderItCannotWriteInIsAFailureNamingIt) {
    const std::string folder = "/nonexistent/telvaro-report";
    ReputationOrder order(folder, 64);
    try {
        for (const Row& row : RandomRows(10, 3)) order.Add(row.Reputation, row.Name, row.Text);
        ADD_FAILURE() << "no failure";
    } catch (const ReportFailure& failure) {
        EXPECT_NE(std::string(failure.what()).find("a temporary file in " + folder),
                  std::string::npos)
            << failure.what();
    }
}

}  // namespace
}  // namespace telvaro::eval::report
