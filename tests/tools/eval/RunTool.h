#pragma once
// Runs telvaro-eval as a separate process: arguments, standard input from a
// string, standard output and error captured, the exit status.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/RunProgram.h"

namespace telvaro::eval::test {

// The example sheet in the source tree and the database the build makes.
inline const std::string kExample = std::string(TELVARO_SOURCE_DIR) + "/docs/class-example.csv";
inline const std::string kDatabase = TELVARO_BUNDLED_DATABASE;

// A writable copy of the bundled database in `folder` with one SQL
// statement run on it (say an UPDATE of every University name); its path.
// Throws when the statement fails.
std::string ChangedDatabase(const std::filesystem::path& folder, const std::string& statement);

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

// A sheet of an .xlsx workbook's bytes as CSV text, every cell quoted, read
// by telvaro-eval's own workbook reader; throws when there is no such sheet.
std::string SheetText(const std::string& workbook, const std::string& sheet);

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);

}  // namespace telvaro::eval::test
