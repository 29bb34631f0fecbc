#pragma once
// Runs telvaro-eval as a separate process: arguments, standard input from a
// string, standard output and error captured, the exit status.

#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/RunProgram.h"

namespace telvaro::eval::testing {

using ToolRun = fixtures::ProgramRun;
using fixtures::ReadFile;

// `environment` entries ("NAME=value") replace inherited ones of the same name.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment = {});

}  // namespace telvaro::eval::testing
