// Evaluations per second on one core, without the results-screen step.

#include <benchmark/benchmark.h>

#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/model/Evaluation.h"

namespace telvaro {
namespace {

void SetFixedProfile(bool hasTakenGre) {
    control::ResetRecords();
    SetResultsScreenStep({});
    fixtures::SetComponentExampleApplicant(control::Profile);
    control::Profile.HasTakenGre = ToFlag(hasTakenGre);
}

void EvaluateFixedProfile(benchmark::State& state, bool hasTakenGre) {
    SetFixedProfile(hasTakenGre);
    for (auto _ : state) {
        EvaluateApplicant();
        benchmark::DoNotOptimize(control::Result);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(EvaluateFixedProfile, GreTaken, true);
BENCHMARK_CAPTURE(EvaluateFixedProfile, GreEstimated, false);

}  // namespace
}  // namespace telvaro
