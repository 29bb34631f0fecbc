// telvaro-eval's what-if: each change its --explain reply proposes, applied
// to the reply's own profile and run again, lists exactly the universities it
// claims, with one target and with every target asked for, under the run's
// conditions; the summary names the mid-range target's changes.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;

const std::string kClass = std::string(TELVARO_SOURCE_DIR) + "/docs/class-example.csv";

// Replies come back in output order, and the tests here match them by index to input lines or
// summary rows. The exit status check does not stop the test, so the output is still parsed after
// a failure.
std::vector<json> Replies(const std::vector<std::string>& arguments, const std::string& input) {
    const ToolRun run = RunTool(arguments, input);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::vector<json> replies;
    for (const std::string& line : Lines(run.Out)) replies.push_back(json::parse(line));
    return replies;
}

// How many universities the run's query for `target` ("safety", "mid",
// "long") lists, with one target or every target asked for.
std::int64_t Listed(const json& reply, const std::string& target) {
    // A single-target reply has one list and does not look at the target asked for, so the caller
    // must know that the run used that target.
    if (reply.contains("matching")) return reply["matching"]["count"];
    return reply["targets"][target]["count"];
}

// One setup for the test below. The conditions are used for the first run and for the second,
// because a claimed count holds only under the conditions it was worked out with.
struct Rerun {
    const char* target;  // --target
    std::vector<std::string> conditions;
};

// Works in two passes: the first collects each proposed change as an altered profile with its
// claimed count, the second feeds those profiles back and compares the lists' lengths.
TEST(WhatIfRun, EveryChangeAppliedToTheProfileListsWhatItClaims) {
    const Rerun runs[] = {
        {"mid", {}},
        {"long", {"--match-reputation"}},
        {"all", {}},
        {"all", {"--match-reputation", "--match-expenditure"}},
    };
    for (const Rerun& run : runs) {
        // The order matters: the target's value stands at index 4, where the second pass replaces
        // it.
        std::vector<std::string> arguments = {"--explain", "--output", "json", "--target",
                                              run.target};
        arguments.insert(arguments.end(), run.conditions.begin(), run.conditions.end());
        // Copied before the sheet's path is added, so the second pass names no file and takes the
        // profiles from its input.
        std::vector<std::string> rerun = arguments;
        arguments.push_back(kClass);
        int checked = 0;
        std::string lines;
        std::vector<std::pair<std::string, std::int64_t>> claims;  // target, count
        for (const json& reply : Replies(arguments, "")) {
            if (!reply.contains("what_if")) continue;
            ASSERT_TRUE(reply.contains("near_misses"));
            for (const char* target : {"safety", "mid", "long"}) {
                for (const json& change : reply["what_if"][target]) {
                    EXPECT_GT(change["count"], change["count_now"]) << change["text"];
                    json profile = reply["profile"];
                    // A change may touch several fields, and they are applied together. The check
                    // comes first because assigning to an unknown name would add a field instead
                    // of changing one.
                    for (const auto& [field, value] : change["changes"].items()) {
                        ASSERT_TRUE(profile.contains(field)) << field;
                        profile[field] = value;
                    }
                    // A line and its claim are added together, so claim i belongs to reply i of
                    // the second pass.
                    lines += json{{"profile", profile}}.dump() + "\n";
                    claims.emplace_back(target, change["count"]);
                }
                // The run's own list is what the changes start from.
                if (reply.contains("targets") || std::string(run.target) == target) {
                    // In a single-target run the reply holds the list of that target alone, so the
                    // starting counts of the other two cannot be checked against it.
                    for (const json& change : reply["what_if"][target])
                        EXPECT_EQ(change["count_now"], Listed(reply, target));
                }
            }
        }
        ASSERT_FALSE(claims.empty()) << run.target;
        // Each changed profile again, for the target whose list it claims.
        const std::vector<std::string> targets =
            std::string(run.target) == "all" ? std::vector<std::string>{"all"}
                                             : std::vector<std::string>{"safety", "mid", "long"};
        // An every-target rerun answers all claims at once. After a single-target run the profiles
        // are run three times, once per target, because a "mid" run also proposes changes for
        // safety and long.
        std::map<std::string, std::vector<json>> again;
        for (const std::string& target : targets) {
            std::vector<std::string> arguments2 = rerun;
            // The target must be replaced before --explain is erased, since erasing the first
            // element moves the value from index 4 to 3.
            arguments2[4] = target;
            arguments2.erase(arguments2.begin());  // no --explain needed
            again[target] = Replies(arguments2, lines);
            ASSERT_EQ(again[target].size(), claims.size());
        }
        for (std::size_t i = 0; i < claims.size(); ++i) {
            const auto& [target, count] = claims[i];
            const json& reply = again[targets.size() == 1 ? "all" : target][i];
            EXPECT_EQ(Listed(reply, target), count) << run.target << ", change " << i;
            ++checked;
        }
        // Each claim adds one to checked, so at least six changes must have been tried in every
        // setup.
        EXPECT_GT(checked, 5);
    }
}

TEST(WhatIfRun, NearMissesNameTheConditionAndBothFigures) {
    const std::vector<json> replies =
        Replies({"--explain", "--output", "json", "--target", "mid", kClass}, "");
    bool seen = false;
    for (const json& reply : replies) {
        if (!reply.contains("near_misses")) continue;
        for (const char* target : {"safety", "mid", "long"}) {
            ASSERT_LE(reply["near_misses"][target].size(), 5u);
            for (const json& miss : reply["near_misses"][target]) {
                seen = true;
                EXPECT_TRUE(miss["University"].is_string());
                const std::string condition = miss["condition"];
                EXPECT_TRUE(condition == "Quantitative" || condition == "Analytical" ||
                            condition == "Acceptance" || condition == "Reputation")
                    << condition;
                // The direction depends on the condition: the two scores fall short of what is
                // needed, while acceptance and reputation lie above it. Both comparisons are
                // strict, as equal figures would be no miss.
                if (condition == "Quantitative" || condition == "Analytical")
                    EXPECT_GT(miss["needed"].get<double>(), miss["yours"].get<double>());
                else
                    EXPECT_LT(miss["needed"].get<double>(), miss["yours"].get<double>());
            }
        }
    }
    // Fails when no reply listed a near miss, in which case the loops above would have checked
    // nothing.
    EXPECT_TRUE(seen);
}

TEST(WhatIfRun, TheSummaryNamesTheMidRangeChanges) {
    const ToolRun run = RunTool({"--output", "summary", kClass}, "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<CsvRow> rows = CsvRows(run.Out);
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(rows[0].count("what_if_1") && rows[0].count("what_if_3"));
    // Asks for every target so that replies line up with the summary's rows, one per student in
    // the same order.
    const std::vector<json> replies =
        Replies({"--explain", "--output", "json", "--target", "all", kClass}, "");
    ASSERT_EQ(replies.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!replies[i].contains("what_if")) {
            EXPECT_EQ(rows[i].at("what_if_1"), "");
            continue;
        }
        // The three columns follow the order of the mid-range proposals. With two proposals,
        // what_if_1 and what_if_2 hold their texts and what_if_3 is empty.
        const json& mid = replies[i]["what_if"]["mid"];
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(rows[i].at("what_if_" + std::to_string(c + 1)),
                      c < mid.size() ? mid[c]["text"].get<std::string>() : "");
    }
}

}  // namespace
}  // namespace telvaro::eval::test
