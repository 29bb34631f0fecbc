// telvaro-makedb CSV OUT: builds the university database OUT from the CSV.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Csv.h"
#include "DatabaseWriter.h"
#include "Schema.h"
#include "UniversityTable.h"

namespace {

using namespace telvaro::makedb;

constexpr const char* kProgram = "telvaro-makedb";

// The column names come from the constants the header check uses, so the help follows them by
// itself.
void PrintUsage(std::ostream& out) {
    out << "Usage: " << kProgram << " CSV OUT\n"
        << "Builds the university database OUT (for example Uni.dat) from CSV.\n"
        << "\n"
        << "The CSV's first line names the columns, in any order:\n"
        << "  " << kNameColumn;
    for (const char* column : kNumberColumns) out << ", " << column;
    // The ranges in this text are written out by hand and have to agree with RangeOf in
    // UniversityTable.cpp.
    out << "\n"
        << "Fields with commas go in double quotes; an empty field is an unknown value.\n"
        << "Ratings lie from 1 to 5, Acceptance from 0 to 1. Lines starting with '#'\n"
        << "before the header are comments; OUT keeps them as its description.\n"
        << "\n"
        << "OUT is replaced only when the whole file was read and written; on any\n"
        << "error it stays as it was. Missing directories above OUT are created.\n";
}

// The whole file, or a message saying why it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            // A signal arriving during the read is no fault of the file, so the read is tried
            // again.
            if (errno == EINTR) continue;
            // Taken before close, which may change errno. A directory can pass open and then fail
            // here.
            error = std::strerror(errno);
            close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return true;
}

// Compares the files themselves, not the spelling of the paths, so symbolic and hard links are
// recognized. When the comparison fails, for instance because a file does not exist, the answer is
// no.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// Returns the exit status: 0 for success or help, 1 for a failure while reading, checking or
// writing, 2 for a wrong number of arguments. Reading and checking are finished before anything is
// written.
int Run(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // Looked for among all arguments before they are counted, so help works beside any others.
        if (argument == "--help" || argument == "-h") {
            PrintUsage(std::cout);
            return 0;
        }
    }
    if (arguments.size() != 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    const std::string& csv = arguments[0];
    const std::string& out = arguments[1];

    std::string text;
    std::string error;
    if (!ReadWholeFile(csv, text, error)) {
        std::cerr << kProgram << ": " << csv << ": cannot read the file: " << error << "\n";
        return 1;
    }
    std::string description;
    for (const std::string& line : LeadingComments(text)) {
        // The break goes before a line only once there is text, so "A" and "B" become "A\nB" with
        // none at the end.
        description += (description.empty() ? "" : "\n") + line;
    }
    std::vector<UniversityRow> rows;
    try {
        rows = UniversityRows(ParseCsv(text));
    } catch (const InputError& fault) {
        // Puts path and line before the message, as in "data.csv:12: ...", a form many editors can
        // jump to.
        std::cerr << kProgram << ": " << csv << ":" << fault.Line() << ": " << fault.what() << "\n";
        return 1;
    }
    // The final rename would put the database in place of the user's CSV.
    if (SameFile(csv, out)) {
        std::cerr << kProgram << ": " << out << ": is the CSV itself; name another file\n";
        return 1;
    }
    try {
        WriteDatabase(out, kSchemaSql, rows, description);
    } catch (const WriteError& fault) {
        std::cerr << kProgram << ": " << out << ": " << fault.what() << "\n";
        return 1;
    }
    std::cout << kProgram << ": wrote " << rows.size() << " universities to " << out << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Skips argv[0], the program's own name.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& failure) {
        // Catches what Run does not handle itself, such as running out of memory, so the user
        // still gets a message and status 1.
        std::cerr << kProgram << ": " << failure.what() << "\n";
        return 1;
    }
}
