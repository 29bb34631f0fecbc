#pragma once
// The command line of telvaro-eval.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "eval/json/LineSplitter.h"
#include "eval/run/Runner.h"
#include "eval/spreadsheet/NumberCells.h"
#include "eval/workbook/WorkbookRows.h"

namespace telvaro::eval::run {

// Summary: a spreadsheet of one row per student over every target at once.
enum class OutputForm { Json, Csv, Summary };

struct EvalOptions {
    MatchOptions Match;
    std::string File = "-";  // "-": standard input
    bool CsvInput = false;   // --csv, --input csv, or a FILE ending in .csv
    // --input xlsx|ods, or a FILE ending in .xlsx or .ods: a workbook, its
    // first worksheet or the one --sheet names.
    std::optional<workbook::WorkbookForm> Workbook;
    std::optional<std::string> Sheet;
    std::optional<OutputForm> Output;  // after parsing: set, CSV by default for sheet input
    // --output xlsx, or --output-file NAME.xlsx: one workbook (Output is then Summary).
    bool WorkbookOutput = false;
    std::optional<std::string> OutputFile;  // --output-file: there, not to standard output
    spreadsheet::DecimalMark Mark = spreadsheet::DecimalMark::Unknown;  // --decimal-mark
    bool ForceReport = false;  // --force: write the report into a DIR that exists
    unsigned Jobs = 1;         // 1: the calling thread answers every line
    std::size_t MaxLineBytes = json::kDefaultMaxLineBytes;
};

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action What = Action::Run;
    EvalOptions Options;
    std::string Error;  // for UsageError
};

// The arguments after the program name. Without --jobs, `defaultJobs`.
CommandLine ParseCommandLine(std::span<const std::string> arguments, unsigned defaultJobs = 1);

// The number of online CPUs (at least 1).
unsigned OnlineCpus();
// The workers of a run without --jobs: one per online CPU, at most 8.
unsigned DefaultJobs();

extern const char* const kUsage;
// "telvaro-eval 1.2.0"
std::string VersionText();

}  // namespace telvaro::eval::run
