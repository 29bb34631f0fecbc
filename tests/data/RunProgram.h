#pragma once
// Runs a built program and collects its exit code and output.

#include <optional>
#include <string>
#include <vector>

namespace telvaro::data::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// `input` is its standard input (none: an empty one); `stdoutTo`, when set,
// is where its standard output goes instead of being collected.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input = "",
                      const std::optional<std::string>& stdoutTo = std::nullopt);

}  // namespace telvaro::data::testing
