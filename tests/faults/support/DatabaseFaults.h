#pragma once
// Broken university databases, each made fresh in a test's own directory, and
// a snapshot that proves the program left the file (and its directory) alone.

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::faults {

// The columns the matching query names (the last one only with the
// research-money condition).
inline const std::vector<std::string> kQueryColumns{
    "University", "reputationa", "reputationr",          "Quantitative",
    "Analytical", "Acceptance",  "expenditureperfaculty"};

struct DatabaseFault {
    std::string Name;  // a test-name suffix: "Missing", "NoColumnAcceptance"
    // Makes the fault at `path` (a fresh, empty directory holds it).
    void (*Make)(const std::filesystem::path& path, const std::string& column);
    std::string Column;  // the column left out, for the missing-column faults
    // The connect fails on it (otherwise the connect works and the query fails).
    bool OpenFails = true;
    // Words one of which a message must hold to name the cause (any case).
    std::vector<std::string> CauseWords;
    // Needs a user that file permissions apply to (root reads anything).
    bool NeedsPermissions = false;
    // The system's error behind the cause, if any (ENOENT): a program that
    // follows the user's locale words it in that language, so its wording in
    // the current locale names the cause too.
    int SystemError = 0;
};

// Test listings show a fault by its name.
inline void PrintTo(const DatabaseFault& fault, std::ostream* out) {
    *out << fault.Name;
}

// Every fault that must end in an error.
std::vector<DatabaseFault> FailingDatabases();

// A table whose every value is empty: a query that matches nothing, no error.
void MakeAllValuesEmpty(const std::filesystem::path& path);
// A small sound database: two universities that every kind of target lists.
void MakeSoundDatabase(const std::filesystem::path& path);

using fixtures::FileSnapshot;
using fixtures::Snapshot;

// Lower-case copy, for matching cause words.
std::string Lower(std::string text);
// Whether `message` holds one of the fault's cause words or the system's own
// wording of its error in the locale this process runs in.
bool NamesCause(const std::string& message, const DatabaseFault& fault);

}  // namespace telvaro::faults
