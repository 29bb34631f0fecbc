#pragma once
// Runs telvaro-eval as a separate process: arguments, standard input from a
// string, standard output and error captured, the exit status.

#include <map>
#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/RunProgram.h"

namespace telvaro::eval::test {

using ToolRun = fixtures::ProgramRun;
using fixtures::ReadFile;

// `environment` entries ("NAME=value") replace inherited ones of the same name.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment = {});

// Where standard output goes when it is not captured, and limits.
struct ToolSetup {
    std::string OutputPath;           // standard output goes there ("/dev/full")
    bool OutputIsClosedPipe = false;  // a pipe nobody reads, with SIGPIPE ignored
    bool PipeSignalKills = false;     // ... or with SIGPIPE at its default, as in a shell
    long AddressSpaceKiB = 0;         // the tool's ulimit -v, if not 0
};
// Out stays empty unless neither output setting is given.
ToolRun RunToolWith(const std::vector<std::string>& arguments, const std::string& input,
                    const ToolSetup& setup);

// The records of a CSV text, each a map from the header's names (the test
// suite's reader, not the program's writer); throws on a row of another width.
using CsvRow = std::map<std::string, std::string>;
std::vector<CsvRow> CsvRows(const std::string& text, char separator = ',');

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace telvaro::eval::test
