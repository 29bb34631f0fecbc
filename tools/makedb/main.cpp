// telvaro-makedb CSV OUT: builds the university database OUT from the CSV.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "makedb/Csv.h"
#include "makedb/DatabaseWriter.h"
#include "makedb/InputFile.h"
#include "makedb/Schema.h"
#include "makedb/TemporaryFile.h"
#include "makedb/UniversityTable.h"
#include "process/Arguments.h"
#include "process/StandardDescriptors.h"
#include "telvaro/Version.h"

namespace {

using namespace telvaro::makedb;

constexpr const char* kProgram = "telvaro-makedb";

std::string UsageText() {
    std::string text = std::string("Usage: ") + kProgram +
                       " CSV OUT\n"
                       "Builds the university database OUT (for example Uni.dat) from CSV;\n"
                       "a CSV of \"-\" is read from standard input.\n"
                       "\n"
                       "The CSV's first line names the columns, in any order:\n"
                       "  " +
                       kNameColumn;
    // The list is wrapped so that no line of the help passes 79 columns.
    std::size_t lineLength = 2 + std::string(kNameColumn).size();
    for (const char* column : kNumberColumns) {
        const std::string name(column);
        if (lineLength + 2 + name.size() > 79) {
            text += ",\n  " + name;
            lineLength = 2 + name.size();
        } else {
            text += ", " + name;
            lineLength += 2 + name.size();
        }
    }
    text +=
        "\n"
        "Fields with commas go in double quotes; an empty field is an unknown value.\n"
        "Ratings lie from 1 to 5, Quantitative and Analytical from 200 to 800,\n"
        "Acceptance from 0 to 1, and expenditureperfaculty is 0 or more. Lines\n"
        "starting with '#' before the header are comments; OUT keeps them as its\n"
        "description.\n"
        "\n"
        "OUT is replaced only when the whole file was read and written; on any\n"
        "error, or when the program is interrupted, it stays as it was. Missing\n"
        "directories above OUT are created; a symbolic link as OUT is kept, and\n"
        "the file it leads to is replaced.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this text\n"
        "  --version      show the version\n"
        "  --             end of the options: CSV and OUT follow, even if they start\n"
        "                 with a dash\n";
    return text;
}

// Writes `text` to `stream` and flushes it; false when that failed (a full
// disk, a closed pipe).
bool Write(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
           std::fflush(stream) == 0;
}

// A message on standard error; when even that fails there is no one left to
// tell, and the exit status says it.
void Complain(const std::string& message) {
    Write(stderr, std::string(kProgram) + ": " + message + "\n");
}

// Standard output for what the user asked to see: a failure to write it is
// the run's failure.
int Print(const std::string& text) {
    // Closed at start: held on /dev/null, where a write would seem to work.
    if (telvaro::process::StandardDescriptor(STDOUT_FILENO) < 0)
        errno = EBADF;
    else if (Write(stdout, text))
        return 0;
    Complain(std::string("cannot write to standard output: ") + std::strerror(errno));
    return 1;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

std::string Where(const std::string& csv, LineNumber line) {
    return (csv == "-" ? std::string("standard input") : csv) + ":" + std::to_string(line);
}

// The comment lines before the header, one line each: the database's
// description.
std::string Description(const std::vector<std::string>& comments) {
    std::string description;
    for (const std::string& line : comments) {
        description += (description.empty() ? "" : "\n") + line;
    }
    return description;
}

int Build(const std::string& csv, const std::string& out) {
    if (csv == "-" && telvaro::process::StandardDescriptor(STDIN_FILENO) < 0) {
        Complain("standard input is closed; name the CSV file instead of -");
        return 1;
    }
    std::optional<InputFile> input;
    try {
        input.emplace(csv);
    } catch (const ReadError& fault) {
        Complain(csv + ": cannot read the file: " + fault.what());
        return 1;
    }
    std::size_t count = 0;
    try {
        const std::string target = ReplacedFile(out);
        if (csv != "-" && SameFile(csv, target)) {
            Complain(out + ": is the CSV itself; name another file");
            return 1;
        }
        DatabaseWriter writer(target, kSchemaSql);
        CsvReader records(*input);
        UniversityReader universities(records, writer);
        writer.SetDescription(Description(records.LeadingComments()));
        while (const std::optional<UniversityRow> row = universities.Next()) {
            writer.Insert(*row);
            ++count;
        }
        writer.Finish();
        // The closing line is part of the run: when it cannot be written the
        // run fails, and OUT stays as it was (the writer removes its file).
        const std::string closing = std::string(kProgram) + ": wrote " + std::to_string(count) +
                                    (count == 1 ? " university to " : " universities to ") + out +
                                    "\n";
        if (Print(closing) != 0) return 1;
        writer.ReplaceTarget();
    } catch (const InputError& fault) {
        Complain(Where(csv, fault.Line()) + ": " + fault.what());
        return 1;
    } catch (const ReadError& fault) {
        Complain(csv + ": cannot read the file: " + fault.what());
        return 1;
    } catch (const WriteError& fault) {
        Complain(out + ": " + fault.what());
        return 1;
    }
    return 0;
}

int Run(const std::vector<std::string>& given) {
    // Every other argument is a file name, even one that starts with '-'.
    std::vector<std::string> arguments;
    telvaro::process::Arguments scan(given);
    for (auto kind = scan.Next(); kind != telvaro::process::Arguments::Kind::End;
         kind = scan.Next()) {
        const std::string& argument = scan.Argument();
        if (kind == telvaro::process::Arguments::Kind::Option) {
            if (argument == "--help" || argument == "-h") return Print(UsageText());
            if (argument == "--version")
                return Print(std::string(kProgram) + " " + telvaro::kVersion + "\n");
        }
        arguments.push_back(argument);
    }
    const bool emptyName = arguments.size() == 2 && (arguments[0].empty() || arguments[1].empty());
    if (arguments.size() != 2 || emptyName) {
        Complain(emptyName              ? "a file name is empty"
                 : arguments.size() < 2 ? "expected a CSV and an OUT file"
                                        : "expected only a CSV and an OUT file");
        Write(stderr, std::string("Usage: ") + kProgram + " CSV OUT\nTry '" + kProgram +
                          " --help' for more.\n");
        return 2;
    }
    return Build(arguments[0], arguments[1]);
}

}  // namespace

int main(int argc, char** argv) {
    telvaro::process::HoldStandardDescriptors();
    RemoveTemporaryFileOnSignals();
    // A closed pipe on standard output is a write error to report, not a
    // signal that kills the program halfway through its message.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& failure) {
        Complain(failure.what());
    } catch (...) {
        Complain("an unexpected failure ended the run");
    }
    return 1;
}
