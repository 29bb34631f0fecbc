/*
 * Builds a file of made-up university rows once and reuses it on later calls. A call first counts
 * the rows in the file at the path and returns at once if the number is right. Otherwise it fills
 * the table in one transaction in a second file beside it, which takes the final name only after
 * its connection has closed. A run cut short therefore leaves no half-filled table under the final
 * name.
 */
#include "GeneratedDatabase.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "telvaro/fixtures/UniversityTable.h"

namespace telvaro::bench {
namespace {

constexpr std::uint32_t kSeed = 20240607;

// Owns one SQLite connection. Copying is ruled out because two owners would close the same handle.
class Database {
  public:
    explicit Database(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) Fail("open " + path);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    sqlite3* Handle() const { return db_; }
    // Reads the connection's latest error, so call it before anything else uses the handle.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("generated database: " + what + ": " + sqlite3_errmsg(db_));
    }

  private:
    sqlite3* db_ = nullptr;
};

// A missing file, a missing table and a wrong count all give false, which leads to a rebuild. Only
// the count is compared: after changing the seed or the ranges, delete the old file.
bool IsComplete(const std::string& path) {
    if (!std::filesystem::exists(path)) return false;
    try {
        Database db(path, SQLITE_OPEN_READONLY);
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db.Handle(), "SELECT count(*) FROM universitydatabase", -1, &count,
                               nullptr) != SQLITE_OK)
            return false;
        const bool complete =
            sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == kGeneratedRows;
        sqlite3_finalize(count);
        return complete;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// A whole number in [low, high] in steps of `step`.
double Stepped(std::mt19937& random, int low, int high, int step) {
    // From 550 to 800 in tens there are 250 / 10 + 1 = 26 values, so a remainder of 25 gives 800.
    return low +
           static_cast<int>(random() % static_cast<std::uint32_t>((high - low) / step + 1)) * step;
}

// Both ends can occur: from 0.08 to 0.75, a remainder of 0 gives 0.08, 5000 gives 0.415 and 10000
// gives 0.75.
double Fraction(std::mt19937& random, double low, double high) {
    return low + (high - low) * (random() % 10001) / 10000.0;
}

}  // namespace

void EnsureGeneratedDatabase(const std::string& path) {
    if (IsComplete(path)) return;
    const std::string partial = path + ".partial";
    // A file left by an interrupted run would already hold the table or part of it.
    std::filesystem::remove(partial);
    {
        Database db(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec(telvaro::fixtures::UniversityTable().c_str());
        db.Exec("BEGIN");
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db.Handle(),
                               "INSERT INTO universitydatabase VALUES (?, ?, ?, ?, ?, ?, ?)", -1,
                               &insert, nullptr) != SQLITE_OK)
            db.Fail("prepare insert");
        std::mt19937 random(kSeed);
        // All columns draw from one generator, so adding, dropping or reordering a draw changes
        // the values that follow.
        for (int row = 0; row < kGeneratedRows; ++row) {
            const std::string name = "Generated University " + std::to_string(row + 1);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 2, Stepped(random, 10, 50, 1) / 10.0);
            sqlite3_bind_double(insert, 3, Stepped(random, 10, 50, 1) / 10.0);
            sqlite3_bind_double(insert, 4, Stepped(random, 550, 800, 10));
            sqlite3_bind_double(insert, 5, Stepped(random, 500, 800, 10));
            sqlite3_bind_double(insert, 6, Fraction(random, 0.08, 0.75));
            // About one row in fifty has no expenditure figure.
            if (random() % 50 == 0)
                sqlite3_bind_null(insert, 7);
            else
                sqlite3_bind_double(insert, 7, Stepped(random, 20, 600, 1));
            if (sqlite3_step(insert) != SQLITE_DONE) db.Fail("insert");
            sqlite3_reset(insert);
        }
        // Has to come before the connection closes: sqlite3_close refuses while a statement is
        // still open.
        sqlite3_finalize(insert);
        db.Exec("COMMIT");
    }
    std::filesystem::rename(partial, path);
}

}  // namespace telvaro::bench
