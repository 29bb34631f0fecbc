#pragma once
// Runs telvaro-eval as a separate process: arguments, standard input from a
// string, standard output and error captured, the exit status.

#include <string>
#include <vector>

namespace telvaro::eval::testing {

struct ToolRun {
    int ExitCode = -1;  // -1 when the process did not exit normally
    int Signal = 0;     // the signal that ended it, if any
    std::string Out;
    std::string Err;
};

// `environment` entries ("NAME=value") are added to the tool's environment.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment = {});

std::string ReadFile(const std::string& path);

}  // namespace telvaro::eval::testing
