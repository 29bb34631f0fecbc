#pragma once
// Runs a built program and collects its exit code and output.

#include <string>
#include <vector>

namespace telvaro::data::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace telvaro::data::testing
