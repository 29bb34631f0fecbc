// How long one run of the matching query takes, from building its text to the
// display step, on the bundled database and on a generated 100,000-row one.
//
//   telvaro_matching_bench                      the benchmarks
//   telvaro_matching_bench --print-query=KIND   the query text of a call
//                                               (safety, midrange, longshot)
//   telvaro_matching_bench --database=WHICH     the file's path (bundled,
//                                               generated; made if missing)
// compare.sh uses the last two to run the same text in the sqlite3 shell.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "GeneratedDatabase.h"
#include "telvaro/data/Connector.h"
#include "telvaro/data/Database.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"
#include "telvaro/model/Records.h"

using telvaro::model::Records;

namespace telvaro {

using matching::BuildMatchingQuery;
using matching::ComputeResultLabels;
using matching::FindMatchingUniversities;
using matching::MatchingError;
using matching::MatchingQuery;
using matching::ResultLabels;
using matching::Target;
namespace {

// The calls of the worked example: each kind of target with its conditions.
struct Call {
    const char* name;
    Target type;
    bool reputation;
    bool expenditure;
};
constexpr Call kCalls[] = {
    {"midrange", Target::MidRange, false, false},
    {"safety", Target::Safety, true, true},
    {"longshot", Target::LongShot, true, false},
};

using fixtures::WorkedApplicant;

std::string DatabasePath(std::string_view which) {
    if (which == "bundled") return TELVARO_BUNDLED_DATABASE;
    if (which == "generated") {
        bench::EnsureGeneratedDatabase(TELVARO_GENERATED_DATABASE);
        return TELVARO_GENERATED_DATABASE;
    }
    throw std::invalid_argument("unknown database '" + std::string(which) +
                                "' (bundled or generated)");
}

void BM_BuildMatchingQuery(benchmark::State& state) {
    const Records records = WorkedApplicant();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BuildMatchingQuery(records.Profile, records.Result, Target::MidRange, false, false));
}
BENCHMARK(BM_BuildMatchingQuery);

void RunMatching(benchmark::State& state, std::string_view which, const Call& call) {
    std::string path;
    try {
        path = DatabasePath(which);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const Records records = WorkedApplicant();
    data::DataConnector connector;
    if (!connector.OpenUniversityData(path).Opened()) {
        state.SkipWithError(("cannot open " + path).c_str());
        return;
    }
    // What the program does for one change on the results screen: build the
    // query, run it and compute the labels the screen would show.
    std::int32_t rows = 0;
    try {
        for (auto _ : state) {
            const MatchingQuery query = BuildMatchingQuery(
                records.Profile, records.Result, call.type, call.reputation, call.expenditure);
            const auto resultSet = FindMatchingUniversities(query, &connector);
            rows = resultSet->RecordCount();
            ResultLabels labels =
                ComputeResultLabels(records.Profile, records.Result, query.AnalyticalLimit,
                                    query.QuantitativeLimit, rows);
            benchmark::DoNotOptimize(labels);
        }
    } catch (const MatchingError& error) {
        state.SkipWithError(error.what());
    }
    state.counters["rows"] = rows;
}

void RegisterRuns() {
    for (const char* which : {"bundled", "generated"}) {
        for (const Call& call : kCalls) {
            const std::string name = std::string("RunMatching/") + which + "/" + call.name;
            benchmark::RegisterBenchmark(name.c_str(), [which, &call](benchmark::State& state) {
                RunMatching(state, which, call);
            })->Unit(benchmark::kMillisecond);
        }
    }
}

// Handles this program's own two options; false when none was given.
bool HandleOwnOption(std::string_view argument, int& exitCode) {
    constexpr std::string_view kPrintQuery = "--print-query=";
    constexpr std::string_view kDatabase = "--database=";
    if (argument.starts_with(kPrintQuery)) {
        const std::string_view kind = argument.substr(kPrintQuery.size());
        for (const Call& call : kCalls) {
            if (kind != call.name) continue;
            const Records records = WorkedApplicant();
            std::cout << BuildMatchingQuery(records.Profile, records.Result, call.type,
                                            call.reputation, call.expenditure)
                             .Text
                      << '\n';
            exitCode = 0;
            return true;
        }
        std::cerr << "unknown kind '" << kind << "' (safety, midrange or longshot)\n";
        exitCode = 2;
        return true;
    }
    if (argument.starts_with(kDatabase)) {
        try {
            std::cout << DatabasePath(argument.substr(kDatabase.size())) << '\n';
            exitCode = 0;
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            exitCode = 2;
        }
        return true;
    }
    return false;
}

}  // namespace
}  // namespace telvaro

int main(int argc, char** argv) {
    int exitCode = 0;
    if (argc == 2 && telvaro::HandleOwnOption(argv[1], exitCode)) return exitCode;
    telvaro::RegisterRuns();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
