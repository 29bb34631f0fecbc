// What holding every row in memory costs over reading the rows straight from
// SQLite: the same query on the same file, once through Recordset, once as a
// bare prepare/step loop that only touches each value.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "telvaro/data/Database.h"
#include "telvaro/fixtures/UniversityTable.h"

namespace {

using namespace telvaro::data;

// Five columns come back, a text and four numbers, and the bare loop reads them in that order. The
// limits let every generated row through: scores there stop at 800, and neither acceptance nor
// reputation falls below zero.
const std::string kQuery =
    " Select University, (reputationa + reputationr) /2  as Reputation , Quantitative , Analytical "
    ", Acceptance from universitydatabase where    Quantitative <= 800 and Analytical <= 800 and "
    "Acceptance >= 0 and ((reputationa + reputationr) /2)  >= 0";

void Execute(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// 100,000 universities, every one of which the query lists.
const char* LargeDatabase() {
    // The initializer runs on the first call only, so both benchmarks read one file, deleted and
    // built anew once per process.
    static const bool made = [] {
        std::filesystem::remove(TELVARO_LARGE_DATABASE);
        sqlite3* db = nullptr;
        sqlite3_open(TELVARO_LARGE_DATABASE, &db);
        // BEGIN shares a call with the table's text, so that text has to end its last statement
        // with a semicolon. One transaction spans all the inserts; without it SQLite would commit
        // after each row.
        Execute(db, telvaro::fixtures::UniversityTable() + " BEGIN;");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO universitydatabase VALUES (?, ?, ?, ?, ?, ?, ?)", -1,
                           &insert, nullptr);
        // The fixed seed repeats the rows from run to run with the same standard library; the C++
        // standard leaves the distributions' method open.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> tenths(10, 50), tens(50, 80), percent(8, 75);
        for (int i = 0; i < 100000; ++i) {
            const std::string name = "Generated University " + std::to_string(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 2, tenths(random) / 10.0);
            sqlite3_bind_double(insert, 3, tenths(random) / 10.0);
            // 50 to 80 times ten gives 500 to 800, and 800 is the highest score the query accepts.
            sqlite3_bind_double(insert, 4, tens(random) * 10.0);
            sqlite3_bind_double(insert, 5, tens(random) * 10.0);
            sqlite3_bind_double(insert, 6, percent(random) / 100.0);
            // Runs from 20 to 599 and starts over: i = 579 gives 599, i = 580 gives 20 again.
            sqlite3_bind_double(insert, 7, 20 + i % 580);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Execute(db, "COMMIT");
        sqlite3_close(db);
        return true;
    }();
    (void)made;
    return TELVARO_LARGE_DATABASE;
}

const char* DatabaseOf(const benchmark::State& state) {
    return state.range(0) == 0 ? TELVARO_BUNDLED_DATABASE : LargeDatabase();
}

void BM_RecordsetOpen(benchmark::State& state) {
    auto connection = std::make_shared<Connection>();
    // Opened before timing starts, so the loop pays for the recordset and not for the connection.
    connection->Open(std::string("Provider=SQLite;Data Source=") + DatabaseOf(state) + ";", "", "",
                     -1);
    std::int64_t rows = 0;
    for (auto _ : state) {
        Recordset records;
        records.Open(kQuery, connection, -1, -1, -1);
        rows = records.RecordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_BareSqliteStep(benchmark::State& state) {
    sqlite3* db = nullptr;
    // immutable=1 tells SQLite that the file will not change, which spares this loop locking and
    // change checks. SQLITE_OPEN_URI is what makes the file: form and its parameters count.
    const std::string uri = std::string("file:") + DatabaseOf(state) + "?mode=ro&immutable=1";
    sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        // Prepared anew in each pass, because the recordset benchmark also starts from the query
        // text every time.
        sqlite3_prepare_v2(db, kQuery.c_str(), -1, &statement, nullptr);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
            for (int column = 1; column < 5; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

// Argument 0: the bundled database; 1: the generated 100,000-row one.
BENCHMARK(BM_RecordsetOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
