// telvaro-eval's summary (one row per student over every target), the order
// of each category's universities, and the explanation in the replies: each
// held to the plain --target all run of the same sheet.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "RunTool.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;

using Row = std::map<std::string, std::string>;

// Splits on newlines and parses each line as a complete JSON document, so element i is the i-th
// line printed. A final newline adds no extra element and empty text gives an empty vector, while
// a blank or non-JSON line makes json::parse throw and fails the calling test.
std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

// Puts the database option in front and the example sheet last, with the caller's arguments
// between them. An option that takes a value must therefore come with it, or the sheet's path
// would stand where the value belongs.
ToolRun RunOnExample(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--database", kDatabase});
    arguments.push_back(kExample);
    return RunTool(arguments, "");
}

// The summary's counts and best universities are those of the --target all
// rows, for each student and category.
TEST(ToolsSummary, CountsAndBestUniversitiesEqualTheEveryTargetRows) {
    // Runs the whole comparison without conditions and then with --match-reputation. The same
    // conditions go to both commands, since lists filtered differently could not be compared.
    for (const std::vector<std::string>& conditions :
         {std::vector<std::string>{}, std::vector<std::string>{"--match-reputation"}}) {
        SCOPED_TRACE(::testing::PrintToString(conditions));
        std::vector<std::string> all{"--target", "all"};
        all.insert(all.end(), conditions.begin(), conditions.end());
        const std::vector<Row> universities = CsvRows(RunOnExample(all).Out);
        std::vector<std::string> summaryArguments{"--output", "summary", "--top", "4"};
        summaryArguments.insert(summaryArguments.end(), conditions.begin(), conditions.end());
        const ToolRun summaryRun = RunOnExample(summaryArguments);
        ASSERT_EQ(summaryRun.ExitCode, 0) << summaryRun.Err;
        const std::vector<Row> summary = CsvRows(summaryRun.Out);
        // The summary keeps a row for a student whose status is not ok, so all seven are expected
        // here although the explanation test below finds only six lines with a result.
        ASSERT_EQ(summary.size(), 7u);

        for (const Row& student : summary) {
            SCOPED_TRACE(student.at("student"));
            std::map<std::string, std::vector<std::pair<double, std::string>>> listed;
            // Gathers this student's universities by category from the every-target rows. A row
            // with an empty University lists nothing, so it must not be counted, and its blank
            // figures could not go through std::stod.
            for (const Row& row : universities) {
                if (row.at("student") != student.at("student") || row.at("University").empty())
                    continue;
                // The reputation is stored negated so that an ascending sort puts the highest
                // first: 4.5 becomes -4.5 and comes before -4.0. The sort below compares this
                // number alone, because comparing whole pairs would order ties by name.
                listed[row.at("Category")].emplace_back(-std::stod(row.at("Reputation")),
                                                        row.at("University"));
            }
            // Without an ok status the count is blank, not "0", which would claim that the query
            // ran and found nothing.
            if (student.at("status") != "ok") {
                EXPECT_EQ(student.at("safety_count"), "");
                continue;
            }
            for (const char* category : {"safety", "mid", "long"}) {
                // A category with no rows gets an empty vector from operator[], so its count is
                // expected to be "0" and its four cells blank.
                std::vector<std::pair<double, std::string>>& rows = listed[category];
                EXPECT_EQ(student.at(std::string(category) + "_count"),
                          std::to_string(rows.size()));
                // Best by reputation; among equals the query's order.
                std::stable_sort(rows.begin(), rows.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                // The limit is the 4 given to --top, and the columns count from 1. With two rows
                // listed, safety_1 and safety_2 hold names while safety_3 and safety_4 must be
                // empty.
                for (std::size_t i = 0; i < 4; ++i) {
                    const std::string cell =
                        student.at(std::string(category) + "_" + std::to_string(i + 1));
                    EXPECT_EQ(cell, i < rows.size() ? rows[i].second : "") << category << i;
                }
            }
        }
    }
}

// --sort orders the summary's best universities too: its first N are the
// every-target form's first N in each category, sorted the same way.
TEST(ToolsSummary, SortChoosesWhichUniversitiesAreBest) {
    const std::vector<Row> universities =
        CsvRows(RunOnExample({"--target", "all", "--sort", "quantitative"}).Out);
    const ToolRun run = RunOnExample({"--output", "summary", "--sort", "quantitative"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    for (const Row& student : CsvRows(run.Out)) {
        if (student.at("status") != "ok") continue;
        for (const char* category : {"safety", "mid", "long"}) {
            std::vector<std::string> listed;
            // Keeps the rows in the order the tool printed them and does not sort again here, so
            // the summary has to agree with the every-target form even among equal figures.
            for (const Row& row : universities) {
                if (row.at("student") == student.at("student") && row.at("Category") == category)
                    listed.push_back(row.at("University"));
            }
            // No --top is given in this test, so these are the three columns the summary has by
            // default.
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(student.at(std::string(category) + "_" + std::to_string(i + 1)),
                          i < listed.size() ? listed[i] : "")
                    << student.at("student") << " " << category << i;
            }
        }
    }
}

TEST(ToolsSummary, TheWhyCountsAreTheMidRangeQuerysAndAddUp) {
    const std::vector<Row> summary = CsvRows(RunOnExample({"--output", "summary"}).Out);
    // Without --target a reply holds one "matching" object instead of one per target. Summary rows
    // and replies are then paired by position, which is why their numbers must be equal before the
    // loop.
    const std::vector<json> explained =
        JsonLines(RunOnExample({"--explain", "--output", "json"}).Out);
    ASSERT_EQ(summary.size(), explained.size());
    for (std::size_t i = 0; i < summary.size(); ++i) {
        if (!explained[i].contains("matching")) continue;
        const json& why = explained[i]["matching"]["why"];
        // dump() gives a JSON number as its plain digits, so 12 equals the cell "12". A count sent
        // as a JSON string would keep its quotes and fail.
        EXPECT_EQ(summary[i].at("why_quantitative"), why["QuantitativeAbove"].dump());
        EXPECT_EQ(summary[i].at("why_analytical"), why["AnalyticalAbove"].dump());
        EXPECT_EQ(summary[i].at("why_acceptance"), why["AcceptanceBelow"].dump());
        EXPECT_EQ(summary[i].at("why_reputation"), "");  // the condition is off
        // PassAll counts the universities that meet the conditions together, so it must equal the
        // length of the list itself.
        EXPECT_EQ(why["PassAll"], explained[i]["matching"]["count"]);
    }
}

// Each chain ends at the figure the reply gives.
TEST(ToolsSummary, EveryExplanationEndsAtTheFigureTheReplyGives) {
    const ToolRun run = RunOnExample({"--explain", "--output", "json", "--target", "all"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    std::size_t explainedLines = 0;
    for (const json& line : JsonLines(run.Out)) {
        // A line without a result has no figure to explain, so it must not carry an explanation
        // either.
        if (!line.contains("result")) {
            EXPECT_FALSE(line.contains("explanation"));
            continue;
        }
        ++explainedLines;
        const json& explanation = line.at("explanation");
        ASSERT_EQ(explanation.size(), 7u);
        for (const auto& [name, steps] : explanation.items()) {
            SCOPED_TRACE(name);
            ASSERT_FALSE(steps.empty());
            for (const json& step : steps) {
                EXPECT_TRUE(step.at("rule").is_string());
                EXPECT_TRUE(step.at("value").is_number());
            }
            // The names in the explanation are also the keys of the result. The doubles are
            // compared exactly, so a last step holding a rounded copy of the figure would fail.
            EXPECT_EQ(steps.back().at("value").get<double>(), line["result"][name].get<double>());
        }
        for (const char* target : {"safety", "mid", "long"}) {
            const json& matching = line["targets"][target];
            EXPECT_EQ(matching["why"]["PassAll"], matching["count"]) << target;
        }
    }
    // Guards against a loop that skipped its checks: if no line had a result, everything above
    // would still pass.
    EXPECT_EQ(explainedLines, 6u);

    const std::vector<Row> summary =
        CsvRows(RunOnExample({"--output", "summary", "--explain"}).Out);
    EXPECT_THAT(summary[0].at("GradeScore_steps"), ::testing::EndsWith(" = 7"));
}

// --sort orders within each category, the categories staying in order.
TEST(ToolsSummary, SortOrdersEachCategoryAndKeepsTheRows) {
    const std::vector<Row> plain = CsvRows(RunOnExample({"--target", "all"}).Out);
    // Each tuple holds the --sort key, the column it orders by, and whether the highest comes
    // first. Acceptance is the one that runs from lowest to highest.
    for (const auto& [key, column, highestFirst] :
         {std::tuple{"reputation", "Reputation", true},
          std::tuple{"acceptance", "Acceptance", false},
          std::tuple{"quantitative", "Quantitative", true}}) {
        SCOPED_TRACE(key);
        const std::vector<Row> sorted =
            CsvRows(RunOnExample({"--target", "all", "--sort", key}).Out);
        ASSERT_EQ(sorted.size(), plain.size());
        // The comparison works on copies because sorted must keep the tool's order for the
        // neighbour checks below. Ordering both copies by student and university leaves whole rows
        // to compare, so a lost, repeated or altered row shows.
        std::vector<Row> a = plain, b = sorted;
        const auto byName = [](const Row& x, const Row& y) {
            return std::tie(x.at("student"), x.at("University")) <
                   std::tie(y.at("student"), y.at("University"));
        };
        std::sort(a.begin(), a.end(), byName);
        std::sort(b.begin(), b.end(), byName);
        EXPECT_EQ(a, b) << "the same rows";
        const std::vector<std::string> order{"safety", "mid", "long"};
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            const Row& before = sorted[i - 1];
            const Row& row = sorted[i];
            // The order is promised within one student's list, so the first row of the next
            // student is not compared with the last row of the one before.
            if (row.at("student") != before.at("student") || row.at("University").empty()) continue;
            // Gives the category's position in the list: safety 0, mid 1, long 2. An unknown
            // category gets 3, the distance to end().
            const auto rank = [&](const Row& r) {
                return std::find(order.begin(), order.end(), r.at("Category")) - order.begin();
            };
            ASSERT_LE(rank(before), rank(row));
            // Figures start afresh when the category changes, so a safety row says nothing about
            // the mid row after it. Blank cells are passed over because std::stod throws on an
            // empty string.
            if (rank(before) != rank(row) || before.at(column).empty() || row.at(column).empty())
                continue;
            const double x = std::stod(before.at(column)), y = std::stod(row.at(column));
            // Equal neighbours are accepted in both directions, since the sort key does not decide
            // between them.
            EXPECT_TRUE(highestFirst ? x >= y : x <= y) << before.at("University");
        }
    }
}

// Pairs arguments that do not go together, or values out of range, with a part of the message
// expected for them. Matching a part leaves the rest of the wording free to change.
TEST(ToolsSummary, UsageErrors) {
    for (const auto& [arguments, message] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--output", "summary", "--target", "mid"}, "leave out --target"},
             {{"--output", "summary", "--query-only"}, "needs the database"},
             {{"--sort", "reputation"}, "add --target all"},
             {{"--sort", "name", "--target", "all"}, "--sort must be"},
             {{"--top", "0", "--output", "summary"}, "--top must be"}}) {
        // Neither a database nor a sheet is given and the input is empty, so the complaint has to
        // come from the arguments alone.
        const ToolRun run = RunTool(arguments, "");
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_THAT(run.Err, ::testing::HasSubstr(message));
    }
}

}  // namespace
}  // namespace telvaro::eval::test
