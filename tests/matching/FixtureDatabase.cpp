/*
 * Creates throwaway files for the matching tests, either from an SQL script or from raw bytes, and
 * reads the university table back through the SQLite C API. The reader throws when the file cannot
 * be opened or the query cannot be prepared, and keeps null figures apart from zero. The boundary
 * script can be passed to the FixtureDatabase constructor, whose Path then goes to
 * ReadUniversities.
 */
#include "FixtureDatabase.h"

#include <sqlite3.h>

#include <fstream>
#include <stdexcept>
#include <utility>

#include "telvaro/fixtures/SqliteScript.h"

namespace telvaro::fixtures {

FixtureDatabase::FixtureDatabase(const std::string& script) {
    WriteSqliteDatabase(Path(), script);
}

FixtureDatabase FixtureDatabase::WithBytes(const std::string& bytes) {
    FixtureDatabase fixture;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the fixture is returned.
    std::ofstream(fixture.Path(), std::ios::binary) << bytes;
    return fixture;
}

namespace {

std::optional<double> ColumnValue(sqlite3_stmt* statement, int column) {
    // sqlite3_column_double gives 0.0 for a null, so the type has to be checked first.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(statement, column);
}

}  // namespace

std::vector<UniversityRow> ReadUniversities(const std::string& path) {
    sqlite3* db = nullptr;
    // Read-only without the create flag makes a missing file an error instead of a new empty
    // database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* statement = nullptr;
    const char* sql =
        "SELECT University, reputationa, reputationr, Quantitative, Analytical, Acceptance, "
        "expenditureperfaculty FROM universitydatabase";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    std::vector<UniversityRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        UniversityRow row;
        // The text is valid only until the next step, hence the copy; a null name leaves the
        // string empty.
        if (const unsigned char* name = sqlite3_column_text(statement, 0))
            row.University = reinterpret_cast<const char*>(name);
        row.reputationa = ColumnValue(statement, 1);
        row.reputationr = ColumnValue(statement, 2);
        row.Quantitative = ColumnValue(statement, 3);
        row.Analytical = ColumnValue(statement, 4);
        row.Acceptance = ColumnValue(statement, 5);
        row.expenditureperfaculty = ColumnValue(statement, 6);
        rows.push_back(std::move(row));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one
    // open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Values are positional and depend on the table's column order. 'On every limit' meets 769, 709,
// 0.29 and 140 exactly, with a mean reputation of 3.5. 'No reputationa' has a null mean, so it
// fails even a reputation limit of 0.
std::string BoundaryUniversityRows() {
    return HandMadeUniversityTable() + R"sql(
INSERT INTO universitydatabase VALUES
  ('On every limit',   3, 4,    769, 709, 0.29,  140),
  ('Reputation 2.5',   2, 3,    700, 650, 0.5,   200),
  ('Expenditure 139',  4, 4,    700, 650, 0.5,   139),
  ('No expenditure',   4, 4,    700, 650, 0.5,   NULL),
  ('Quantitative 770', 4, 4,    770, 650, 0.5,   200),
  ('Both scores high', 4, 4,    790, 790, 0.1,   200),
  ('Acceptance 0.289', 4, 4,    700, 650, 0.289, 200),
  ('Safety only',      4, 4,    600, 600, 0.44,  200),
  ('No quantitative',  4, 4,    NULL, 650, 0.5,  200),
  ('No acceptance',    4, 4,    700, 650, NULL,  200),
  ('No reputationa',   NULL, 4, 700, 650, 0.5,   200);
)sql";
}

}  // namespace telvaro::fixtures
