// Evaluations per second on one core: the program's evaluation
// (EvaluateApplicant and Evaluate, no recorder) and the same with every step
// recorded (Explain). bench/model/compare.sh sets two builds side by side.

#include <benchmark/benchmark.h>

#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/model/Evaluation.h"
#include "telvaro/model/Explanation.h"

namespace telvaro::model {
namespace {

// The flag is set after the fixture has filled the profile, so the two benchmarks differ in
// nothing else.
ApplicantProfile FixedProfile(bool hasTakenGre) {
    ApplicantProfile profile;
    fixtures::SetComponentExampleApplicant(profile);
    profile.HasTakenGre = ToFlag(hasTakenGre);
    return profile;
}

void EvaluateFixedProfile(benchmark::State& state, bool hasTakenGre) {
    const ApplicantProfile profile = FixedProfile(hasTakenGre);
    for (auto _ : state) {
        Evaluation evaluation = Evaluate(profile);
        benchmark::DoNotOptimize(evaluation);
        // Makes the compiler treat memory as changed, so that it cannot carry results over from
        // one pass to the next.
        benchmark::ClobberMemory();
    }
    // One evaluation counts as one item, which yields evaluations per second.
    state.SetItemsProcessed(state.iterations());
}

// As the wizard and telvaro-eval run it: the run's records, no recorder.
void EvaluateApplicantRecords(benchmark::State& state, bool hasTakenGre) {
    Records records;
    records.Profile = FixedProfile(hasTakenGre);
    for (auto _ : state) {
        EvaluateApplicant(records);
        benchmark::DoNotOptimize(records);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The evaluation with every step's words, as "Why?" and --explain ask for it.
void ExplainFixedProfile(benchmark::State& state, bool hasTakenGre) {
    const ApplicantProfile profile = FixedProfile(hasTakenGre);
    for (auto _ : state) {
        auto steps = Explain(profile);
        benchmark::DoNotOptimize(steps);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(EvaluateFixedProfile, GreTaken, true);
BENCHMARK_CAPTURE(EvaluateFixedProfile, GreEstimated, false);
BENCHMARK_CAPTURE(EvaluateApplicantRecords, GreTaken, true);
BENCHMARK_CAPTURE(EvaluateApplicantRecords, GreEstimated, false);
BENCHMARK_CAPTURE(ExplainFixedProfile, GreTaken, true);
BENCHMARK_CAPTURE(ExplainFixedProfile, GreEstimated, false);

}  // namespace
}  // namespace telvaro::model
