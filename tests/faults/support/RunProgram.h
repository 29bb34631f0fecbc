#pragma once
// Runs one of the built programs as a user would: given standard input, with
// extra environment variables, capturing its standard output and error.

#include <map>
#include <string>
#include <vector>

namespace telvaro::faults {

struct ProgramRun {
    int ExitCode = -1;  // the status it exited with; -1 when a signal ended it
    int Signal = 0;     // the signal that ended it, 0 when it exited
    std::string Out;
    std::string Err;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input,
                      const std::map<std::string, std::string>& environment = {});

}  // namespace telvaro::faults
