#pragma once
// The command line of telvaro-eval.

#include <optional>
#include <span>
#include <string>

#include "Runner.h"

namespace telvaro::eval {

enum class OutputForm { Json, Csv };

struct EvalOptions {
    MatchOptions Match;
    std::string File = "-";            // "-": standard input
    bool CsvInput = false;             // --csv, or a FILE ending in .csv
    std::optional<OutputForm> Output;  // after parsing: set, CSV by default for CSV input
};

struct CommandLine {
    enum class Action { Run, Help, UsageError };
    Action What = Action::Run;
    EvalOptions Options;
    std::string Error;  // for UsageError
};

// The arguments after the program name.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

extern const char* const kUsage;

}  // namespace telvaro::eval
