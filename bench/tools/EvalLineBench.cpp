// One line through telvaro-eval's steps, per second on one core: reading the
// JSON, the screens' checks with the evaluation and the query, writing the
// answer, and all of it.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "eval/json/LineReader.h"
#include "eval/run/LineHandler.h"
#include "eval/run/Runner.h"
#include "eval/write/JsonWriter.h"

namespace telvaro::eval {
namespace {

// Lines of the kinds the benchmark script generates.
const std::string kAnswers =
    R"({"answers": {"gre": "Yes", "step1": ["90", "96", "72.5", "5", "60"], )"
    R"("step2": ["560", "720", "680", "75", "82", "79", "650"], "step3": [7, 3, 9, 10], )"
    R"("step4": {"projects": [4, null], "yesno": ["Yes", "No", "No", "Yes", null, "No"]}}})";
// The grades agree with the percentages beside them: 82.5 / 88 * 4 = 3.75 for the class and 82.5 /
// 92 * 4 = 3.5869565217391304 for the university.
const std::string kProfile =
    R"({"profile": {"HasTakenGre": true, "ClassTopPercent": 88, "UniversityTopPercent": 92, )"
    R"("OwnPercent": 82.5, "ClassRank": 3, "ClassSize": 60, "ClassGrade": 3.75, )"
    R"("UniversityGrade": 3.5869565217391304, "VerbalScore": 600, "QuantitativeScore": 760, )"
    R"("AnalyticalScore": 700, "VerbalPercentile": 85, "QuantitativePercentile": 92, )"
    R"("AnalyticalPercentile": 88, "SubjectScore": 700, "LiteratureRating": 7, )"
    R"("SpeakingRating": 6, "WritingRating": 5, "MotivationRating": 8, "CanPayFees": true, )"
    R"("HasPublished": false, "HasWorkExperience": true, "HasExtracurricular": true, )"
    R"("HasTeachingOrResearch": false, "ProjectCountChoice": -1, "DocumentedProjectChoice": -1}})";

// Run, Write and Answer all take these options, so their timings cover the same kind of run and
// can be set against each other.
MatchOptions QueryOnly() {
    MatchOptions options;
    options.QueryOnly = true;
    return options;
}

// The result is made once outside the loop, so creating and destroying it is not timed. The byte
// rate counts input: the line's length times the iterations.
void Read(benchmark::State& state, const std::string& line) {
    ReadResult read;
    for (auto _ : state) {
        json::ReadLine(line, read);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

// The line must read as one of the two requests: for anything else std::get throws
// std::bad_variant_access.
const RunOutcome& Outcome(run::Runner& runner, const std::string& line) {
    ReadResult read = json::ReadLine(line);
    if (auto* answers = std::get_if<AnswersRequest>(&read)) return runner.Run(*answers);
    return runner.Run(std::get<ProfileRequest>(read));
}

void Run(benchmark::State& state, const std::string& line) {
    run::Runner runner(QueryOnly());
    // Read once before the loop, which keeps the JSON work out of this timing.
    ReadResult read = json::ReadLine(line);
    for (auto _ : state) {
        const RunOutcome& outcome = std::holds_alternative<AnswersRequest>(read)
                                        ? runner.Run(std::get<AnswersRequest>(read))
                                        : runner.Run(std::get<ProfileRequest>(read));
        // Passing the address keeps the outcome in use without copying it.
        benchmark::DoNotOptimize(&outcome);
    }
}

void Write(benchmark::State& state, const std::string& line) {
    run::Runner runner(QueryOnly());
    // Copied before the loop, so the evaluation behind it is not timed.
    const RunOutcome outcome = Outcome(runner, line);
    std::string out;
    for (auto _ : state) {
        // Without this each answer would be appended to the last one, and the size used below
        // would cover them all.
        out.clear();
        write::AppendOutcome(out, outcome);
        benchmark::DoNotOptimize(out.data());
    }
    // Every iteration writes the same outcome, so the last answer's length stands for each: 1,000
    // iterations of a 300-byte answer count as 300,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

// Handler, input and buffer are shared by all iterations, so their setup is not timed.
void Answer(benchmark::State& state, const std::string& line) {
    run::LineHandler handler(QueryOnly());
    json::InputLine input;
    input.Text = line;
    input.Number = 1;
    SpillBuffer out;
    std::string failure;
    for (auto _ : state) {
        out.TakeBack(0);
        handler.Answer(input, out, failure);
        benchmark::DoNotOptimize(out.Text().data());
    }
}

// The second argument only names the case, giving Read/Answers, so a filter on "Write/" picks one
// step with both lines.
BENCHMARK_CAPTURE(Read, Answers, kAnswers);
BENCHMARK_CAPTURE(Read, Profile, kProfile);
BENCHMARK_CAPTURE(Run, Answers, kAnswers);
BENCHMARK_CAPTURE(Run, Profile, kProfile);
BENCHMARK_CAPTURE(Write, Answers, kAnswers);
BENCHMARK_CAPTURE(Write, Profile, kProfile);
BENCHMARK_CAPTURE(Answer, Answers, kAnswers);
BENCHMARK_CAPTURE(Answer, Profile, kProfile);

}  // namespace
}  // namespace telvaro::eval
