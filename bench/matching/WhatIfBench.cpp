// What would change one applicant's list: the smallest changes and the near
// misses of all three targets, from the universities' figures already read
// for the chart, on the bundled database and on a generated 100,000-row one.
// Reading the figures is measured apart (LoadFigures). The blocks' way is
// the one a run takes on a database too large to keep the table of.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GeneratedDatabase.h"
#include "telvaro/data/Connector.h"
#include "telvaro/matching/WhatIf.h"
#include "telvaro/matching/WhyCounts.h"
#include "telvaro/model/Records.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro {
namespace {

using matching::Advise;
using matching::FigureTable;
using matching::LoadUniversityFigures;
using matching::UniversityFigures;

// A middling applicant with the GRE taken, and one with low scores and no
// yes/no answer given as yes: most steps of every score are then tried.
ApplicantProfile Applicant(bool low) {
    ApplicantProfile p;
    p.HasTakenGre = kTrue;
    p.ClassTopPercent = p.UniversityTopPercent = 90;
    p.OwnPercent = 74;
    p.ClassRank = 6;
    p.ClassSize = 80;
    p.ClassGrade = p.UniversityGrade = p.OwnPercent / 90 * 4;
    p.VerbalScore = low ? 420 : 560;
    p.QuantitativeScore = low ? 450 : 720;
    p.AnalyticalScore = low ? 430 : 680;
    p.VerbalPercentile = 75;
    p.QuantitativePercentile = low ? 40 : 82;
    p.AnalyticalPercentile = low ? 40 : 79;
    p.SubjectScore = low ? -1 : 620;
    p.LiteratureRating = p.SpeakingRating = p.WritingRating = p.MotivationRating = 7;
    p.HasPublished = p.HasWorkExperience = p.HasTeachingOrResearch = kFalse;
    p.CanPayFees = kTrue;
    p.ProjectCountChoice = p.DocumentedProjectChoice = 2;
    return p;
}

bool Load(benchmark::State& state, bool generated, std::vector<UniversityFigures>& figures) {
    std::string path = TELVARO_BUNDLED_DATABASE;
    try {
        if (generated) {
            bench::EnsureGeneratedDatabase(TELVARO_GENERATED_DATABASE);
            path = TELVARO_GENERATED_DATABASE;
        }
        data::DataConnector connector;
        if (!connector.OpenUniversityData(path).Opened())
            throw std::runtime_error("cannot open " + path);
        figures = LoadUniversityFigures(&connector);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return false;
    }
    return true;
}

void BM_Advise(benchmark::State& state, bool generated, bool low, bool conditions) {
    std::vector<UniversityFigures> figures;
    if (!Load(state, generated, figures)) return;
    const FigureTable table(figures);
    const ApplicantProfile profile = Applicant(low);
    std::size_t changes = 0;
    for (auto _ : state) {
        const auto advice = Advise(profile, conditions, conditions, table);
        changes = advice[0].Changes.size() + advice[1].Changes.size() + advice[2].Changes.size();
        benchmark::DoNotOptimize(advice);
    }
    state.counters["universities"] = static_cast<double>(table.Size());
    state.counters["changes"] = static_cast<double>(changes);
}

// The same advice from the figures a block at a time, as a run on a large
// database counts it: every candidate in one pass over the blocks.
void BM_AdviseBlocks(benchmark::State& state, bool generated, bool low, bool conditions) {
    std::vector<UniversityFigures> figures;
    if (!Load(state, generated, figures)) return;
    const matching::FigureBlocks blocks = [&](const auto& each) {
        FigureTable block;
        for (const UniversityFigures& u : figures) {
            block.Add(u);
            if (block.Size() < 4096) continue;
            each(block);
            block.Clear();
        }
        if (block.Size() > 0) each(block);
    };
    const ApplicantProfile profile = Applicant(low);
    for (auto _ : state) benchmark::DoNotOptimize(Advise(profile, conditions, conditions, blocks));
    state.counters["universities"] = static_cast<double>(figures.size());
}

void BM_FigureTable(benchmark::State& state, bool generated) {
    std::vector<UniversityFigures> figures;
    if (!Load(state, generated, figures)) return;
    for (auto _ : state) benchmark::DoNotOptimize(FigureTable(figures));
}

BENCHMARK_CAPTURE(BM_Advise, bundled, false, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Advise, bundled_low_conditions, false, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Advise, generated, true, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Advise, generated_low_conditions, true, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseBlocks, bundled, false, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseBlocks, bundled_low_conditions, false, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseBlocks, generated, true, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AdviseBlocks, generated_low_conditions, true, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FigureTable, generated, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace telvaro

BENCHMARK_MAIN();
