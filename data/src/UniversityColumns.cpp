/*
 * Checks that the figure columns of the university table can hold fractions and hold no infinity,
 * and throws a DatabaseError naming the column otherwise. RequireRealFigures makes two passes: it
 * reads the table's declared column types and classifies them with AffinityOf, then has
 * RequireFinite search the stored values of the columns that were found. A figure column that is
 * absent is passed over, and so is an absent table, which simply lists no columns.
 */
#include "UniversityColumns.h"

#include <sqlite3.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SqliteFailure.h"
#include "telvaro/data/Database.h"
#include "telvaro/text/AsciiText.h"

namespace telvaro::data::detail {
namespace {

// The number columns the matching query compares; University is the text
// beside them.
constexpr std::array<std::string_view, 6> kFigureColumns = {
    "reputationa", "reputationr", "Quantitative",
    "Analytical",  "Acceptance",  "expenditureperfaculty"};

// How SQLite prefers to store values put into a column, as derived from the declared type.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

// SQLite's rules for a declared type, in SQLite's order: "INT" anywhere
// wins, then the text words, then BLOB or no type, then the real words.
Affinity AffinityOf(const std::string& declared) {
    const std::string type = text::Lower(declared);
    const auto has = [&type](std::string_view word) {
        return type.find(word) != std::string::npos;
    };
    // The order decides mixed names: "FLOATING POINT" contains "int" and is Integer although it
    // also contains "floa", while "DOUBLE PRECISION" is Real. "DECIMAL(5,2)" matches none of the
    // words and ends as Numeric.
    if (has("int")) return Affinity::Integer;
    if (has("char") || has("clob") || has("text")) return Affinity::Text;
    if (has("blob") || type.empty()) return Affinity::Blob;
    if (has("real") || has("floa") || has("doub")) return Affinity::Real;
    return Affinity::Numeric;
}

// Gives the middle part of the error text, as in "column Analytical holds text (VARCHAR)". The
// caller has already let Real through, so the default case is reached for Blob alone.
std::string WhatItHolds(Affinity affinity, const std::string& declared) {
    switch (affinity) {
        case Affinity::Integer:
        case Affinity::Numeric:
            return "holds whole numbers (" + declared + ")";
        case Affinity::Text:
            return "holds text (" + declared + ")";
        default:
            return declared.empty() ? "has no declared type"
                                    : "holds raw values (" + declared + ")";
    }
}

struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// An infinity passes the type check and every comparison of the query, and
// is written as null. (SQLite stores a NaN as NULL, an unknown value.)
void RequireFinite(sqlite3* db, std::string_view column, bool hasUniversity) {
    const std::string name(column);
    // Names cannot be bound as parameters, so the column is put into the text; it comes from
    // kFigureColumns. The second result column identifies the row for the message, by rowid when
    // the table has no University column.
    const std::string sql = "SELECT \"" + name + "\", " + (hasUniversity ? "University" : "rowid") +
                            " FROM universitydatabase WHERE abs(\"" + name +
                            "\") > 1.7976931348623157e308 LIMIT 1";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw DatabaseError(FailureMessage(db, sqlite3_errcode(db)));
    }
    const std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    const int rc = sqlite3_step(raw);
    // No row at all means that the column holds no infinity.
    if (rc == SQLITE_DONE) return;
    if (rc != SQLITE_ROW) throw DatabaseError(FailureMessage(db, rc));
    const std::string value = sqlite3_column_double(raw, 0) > 0 ? "+inf" : "-inf";
    // Null when the row's University is NULL; the message then shows an empty name.
    const auto* where = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    const std::string row = hasUniversity ? "University \"" + std::string(where ? where : "") + "\""
                                          : "row " + std::string(where ? where : "");
    throw DatabaseError("column " + name + " holds " + value + " for " + row +
                        "; every figure must be a finite number or empty: build the database "
                        "with telvaro-makedb");
}

}  // namespace

void RequireRealFigures(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('universitydatabase')", -1,
                           &raw, nullptr) != SQLITE_OK) {
        throw DatabaseError(FailureMessage(db, sqlite3_errcode(db)));
    }
    const std::unique_ptr<sqlite3_stmt, Finalizer> statement(raw);
    int rc = SQLITE_OK;
    std::vector<std::string_view> present;
    bool hasUniversity = false;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
        if (name == nullptr) continue;
        // Noted for the second pass, where it decides how a bad row is named.
        hasUniversity = hasUniversity || text::EqualsIgnoringCase(name, "University");
        for (const std::string_view column : kFigureColumns) {
            if (!text::EqualsIgnoringCase(name, column)) continue;
            const std::string declared = type != nullptr ? type : "";
            const Affinity affinity = AffinityOf(declared);
            if (affinity == Affinity::Real) {
                // Stores the spelling from kFigureColumns, whose text outlives the statement,
                // unlike `name`, which SQLite may free at the next step.
                present.push_back(column);
                break;
            }
            throw DatabaseError("column " + std::string(column) + " " +
                                WhatItHolds(affinity, declared) +
                                "; build the database with telvaro-makedb");
        }
    }
    // The loop also ends on an error, and a partly read column list must not pass as a complete
    // one.
    if (rc != SQLITE_DONE) throw DatabaseError(FailureMessage(db, rc));
    // Runs after the loop because University may be listed after the figures, so hasUniversity is
    // settled only once all columns have been read.
    for (const std::string_view column : present) RequireFinite(db, column, hasUniversity);
}

}  // namespace telvaro::data::detail
