/*
 * Builds database files that each carry one fault, plus a sound one and one with empty values, and
 * judges whether an error message names a fault's cause. FailingDatabases pairs each maker with
 * the words to look for and with the stage at which the failure is due. A test calls Make on a
 * path, runs the program on it, then hands the message and the same fault to NamesCause. The
 * makers share one signature so that they fit the same function pointer, and just the
 * missing-column maker uses its second argument.
 */
#include "DatabaseFaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "telvaro/fixtures/SqliteScript.h"
#include "telvaro/fixtures/UniversityTable.h"

namespace telvaro::faults {
namespace fs = std::filesystem;
namespace {

using fixtures::WriteSqliteDatabase;

using fixtures::UniversityTable;

// Two rows that pass every condition of every kind of target.
std::string SoundRows(const std::string& leftOut) {
    // Values are SQL text, so names carry their own quotes. The mean reputations are 5 and 4.5.
    const std::vector<std::pair<std::string, std::string>> rows[] = {
        {{"University", "'Fenwick Institute'"},
         {"reputationa", "5"},
         {"reputationr", "5"},
         {"Quantitative", "300"},
         {"Analytical", "300"},
         {"Acceptance", "0.99"},
         {"expenditureperfaculty", "900"}},
        {{"University", "'Harrow Vale University'"},
         {"reputationa", "5"},
         {"reputationr", "4"},
         {"Quantitative", "310"},
         {"Analytical", "320"},
         {"Acceptance", "0.98"},
         {"expenditureperfaculty", "950"}}};
    std::string sql;
    for (const auto& row : rows) {
        std::string names, values;
        for (const auto& [name, value] : row) {
            // Skipping the pair drops the name and its value together, which keeps both lists of
            // the INSERT aligned.
            if (name == leftOut) continue;
            names += (names.empty() ? "" : ", ") + name;
            values += (values.empty() ? "" : ", ") + value;
        }
        sql += "INSERT INTO universitydatabase (" + names + ") VALUES (" + values + ");";
    }
    return sql;
}

void MakeNothing(const fs::path&, const std::string&) {}

void MakeEmptyFile(const fs::path& path, const std::string&) {
    std::ofstream(path, std::ios::binary);
}

void MakeRandomBytes(const fs::path& path, const std::string&) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(20240611);
    std::string bytes(8192, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A valid database that opens, so the failure comes from the query; the similarly named table must
// not be taken for universitydatabase.
void MakeWithoutTable(const fs::path& path, const std::string&) {
    WriteSqliteDatabase(path,
                        "CREATE TABLE place (place TEXT, Full_Name TEXT);"
                        "INSERT INTO place VALUES ('Fenwick', 'Fenwick Institute');"
                        "CREATE TABLE universities (University TEXT, Quantitative REAL);");
}

// The column has to be left out of the rows too, as SQLite rejects an INSERT that names an unknown
// column.
void MakeWithoutColumn(const fs::path& path, const std::string& column) {
    WriteSqliteDatabase(path, UniversityTable(column) + SoundRows(column));
}

void MakeDirectory(const fs::path& path, const std::string&) {
    fs::create_directory(path);
}

void MakeNamedPipe(const fs::path& path, const std::string&) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make a named pipe");
}

// Ratings 5 and 4 declared INTEGER: their mean would come out as 4.
void MakeWholeNumberRatings(const fs::path& path, const std::string&) {
    std::string table = UniversityTable("");
    for (const std::string column : {"reputationa REAL", "reputationr REAL"}) {
        // Turns "reputationa REAL" into "reputationa INTEGER". If the table text no longer holds
        // the exact words, find gives npos and replace throws std::out_of_range.
        table.replace(table.find(column), column.size(),
                      column.substr(0, column.find(' ')) + " INTEGER");
    }
    WriteSqliteDatabase(path, table + SoundRows(""));
}

void MakeUnreadable(const fs::path& path, const std::string&) {
    // The file must be written first, since removing the permissions also shuts out its owner.
    MakeSoundDatabase(path);
    fs::permissions(path, fs::perms::none);
}

}  // namespace

std::vector<DatabaseFault> FailingDatabases() {
    const std::vector<std::string> notADatabase{"not a database"};
    // Entries follow the field order of DatabaseFault; trailing fields left out keep their
    // defaults, so no permissions are needed and no system error is set.
    std::vector<DatabaseFault> faults{
        {"Missing",
         MakeNothing,
         "",
         true,
         {"does not exist", "no such file", "not found", "missing"},
         false,
         ENOENT},
        {"EmptyFile", MakeEmptyFile, "", true, notADatabase},
        {"RandomBytes", MakeRandomBytes, "", true, notADatabase},
        {"NoUniversityTable", MakeWithoutTable, "", false, {"universitydatabase"}},
        {"Directory", MakeDirectory, "", true, {"directory"}},
        {"NamedPipe", MakeNamedPipe, "", true, {"named pipe"}},
        {"WholeNumberRatings",
         MakeWholeNumberRatings,
         "",
         true,
         {"reputationa holds whole numbers"}},
        {"Unreadable", MakeUnreadable, "", true, {"permission"}, true, EACCES},
    };
    for (const std::string& column : kQueryColumns) {
        faults.push_back({"NoColumn" + column, MakeWithoutColumn, column, false, {column}});
    }
    return faults;
}

void MakeAllValuesEmpty(const fs::path& path) {
    // In SQL a comparison with NULL is not true, so the query's WHERE turns down all three rows.
    WriteSqliteDatabase(path, fixtures::HandMadeUniversityTable() +
                                  "INSERT INTO universitydatabase DEFAULT VALUES;"
                                  "INSERT INTO universitydatabase DEFAULT VALUES;"
                                  "INSERT INTO universitydatabase DEFAULT VALUES;");
}

void MakeSoundDatabase(const fs::path& path) {
    WriteSqliteDatabase(path, UniversityTable("") + SoundRows("") +
                                  "CREATE TABLE place (place TEXT, Full_Name TEXT);");
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One match is enough, and both sides are lowered first, so "Not a Database" matches "not a
// database". With no words and no system error the answer is false.
bool NamesCause(const std::string& message, const DatabaseFault& fault) {
    const std::string lower = Lower(message);
    std::vector<std::string> words = fault.CauseWords;
    if (fault.SystemError != 0) words.emplace_back(std::strerror(fault.SystemError));
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return lower.find(Lower(word)) != std::string::npos;
    });
}

}  // namespace telvaro::faults
