// Evaluations per second on one core.

#include <benchmark/benchmark.h>

#include "telvaro/fixtures/ComponentExampleApplicant.h"
#include "telvaro/model/Evaluation.h"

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

BENCHMARK_CAPTURE(EvaluateFixedProfile, GreTaken, true);
BENCHMARK_CAPTURE(EvaluateFixedProfile, GreEstimated, false);

}  // namespace
}  // namespace telvaro::model
