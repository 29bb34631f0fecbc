// Evaluations per second on one core, without the results-screen step.

#include <benchmark/benchmark.h>

#include "telvaro/model/Evaluation.h"

namespace telvaro {
namespace {

void SetFixedProfile(bool hasTakenGre) {
    control::ResetRecords();
    SetResultsScreenStep({});
    ApplicantProfile& p = control::Profile;
    p.HasTakenGre = ToFlag(hasTakenGre);
    p.OwnPercent = 82.5;
    p.ClassTopPercent = 88;
    p.UniversityTopPercent = 92;
    p.ClassGrade = 82.5 / 88 * 4;
    p.UniversityGrade = 82.5 / 92 * 4;
    p.ClassRank = 3;
    p.ClassSize = 60;
    p.VerbalScore = 600;
    p.QuantitativeScore = 760;
    p.AnalyticalScore = 700;
    p.VerbalPercentile = 85;
    p.QuantitativePercentile = 92;
    p.AnalyticalPercentile = 88;
    p.SubjectScore = 700;
    p.LiteratureRating = 7;
    p.SpeakingRating = 6;
    p.WritingRating = 5;
    p.MotivationRating = 8;
    p.HasWorkExperience = kTrue;
    p.CanPayFees = kTrue;
    p.HasExtracurricular = kTrue;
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
