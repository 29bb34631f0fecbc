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

// How the tool is started, beyond its arguments and input.
struct ToolSetup {
    std::vector<std::string> Environment;  // "NAME=value", added to the tool's
    std::string InputPath;                 // read instead of the input text
    std::string OutputPath;                // standard output goes there, not captured
    bool OutputIsClosedPipe = false;       // a pipe nobody reads, with SIGPIPE ignored
    long AddressSpaceKiB = 0;              // the tool's ulimit -v, if not 0
};

// `environment` entries ("NAME=value") are added to the tool's environment.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment = {});
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const ToolSetup& setup);

std::string ReadFile(const std::string& path);

}  // namespace telvaro::eval::testing
