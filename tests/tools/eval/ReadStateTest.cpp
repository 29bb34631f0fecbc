// One student, one state of the database: while another program flips the
// database between two committed states, every figure of one summary row
// (the three targets' counts and the why-counts) comes from one of them,
// with one worker or several.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

namespace telvaro::eval::test {
namespace {

// Every other university's Quantitative score moves above what any student
// reaches, and back: two states whose counts differ for every student.
constexpr const char* kFlip =
    "UPDATE universitydatabase SET Quantitative = 1600 - Quantitative WHERE rowid % 2 = 0";

// Flips the database in its own connection, commit after commit, until it
// is destroyed; the last flip is undone so the file ends in the first state.
class FlippingWriter {
  public:
    explicit FlippingWriter(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open the database to write");
        sqlite3_busy_timeout(db_, 10000);
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        thread_ = std::thread([this] {
            while (!stop_) {
                if (Flip()) ++flips_;
            }
            if (flips_ % 2 != 0) Flip();
        });
    }
    ~FlippingWriter() {
        stop_ = true;
        thread_.join();
        sqlite3_close(db_);
    }
    FlippingWriter(const FlippingWriter&) = delete;
    FlippingWriter& operator=(const FlippingWriter&) = delete;

    int Flips() const { return flips_; }

  private:
    bool Flip() {
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        if (sqlite3_exec(db_, kFlip, nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        return true;
    }

    sqlite3* db_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> flips_{0};
    std::thread thread_;
};

void FlipOnce(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, kFlip, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// What of a summary row the database decides.
std::string DatabaseFigures(const CsvRow& row) {
    std::string figures;
    for (const char* column : {"safety_count", "mid_count", "long_count", "why_quantitative",
                               "why_analytical", "why_acceptance", "why_reputation"}) {
        figures += row.at(column) + "/";
    }
    return figures;
}

// Each student's figures in one state of the database, by student.
std::map<std::string, std::string> FiguresByStudent(const std::string& summary) {
    std::map<std::string, std::string> figures;
    for (const CsvRow& row : CsvRows(summary)) figures[row.at("student")] = DatabaseFigures(row);
    return figures;
}

TEST(ToolsReadState, EverySummaryRowReadsOneCommittedState) {
    const fixtures::TemporaryDirectory scratch;
    const std::string database = (scratch / "Uni.dat").string();
    std::filesystem::copy_file(TELVARO_BUNDLED_DATABASE, database);
    std::filesystem::permissions(database, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    const std::vector<std::string> lines = Lines(ReadFile(kExample));
    std::string sheet = lines[0] + "\n";
    for (int copy = 0; copy < 100; ++copy) {
        for (std::size_t row = 1; row < lines.size(); ++row) sheet += lines[row] + "\n";
    }
    const std::string input = (scratch / "class.csv").string();
    fixtures::WriteFile(input, sheet);
    const std::vector<std::string> summary{"--database", database, "--output", "summary", kExample};

    const ToolRun first = RunTool(summary, "");
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    FlipOnce(database);
    const ToolRun second = RunTool(summary, "");
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    FlipOnce(database);
    const auto stateA = FiguresByStudent(first.Out), stateB = FiguresByStudent(second.Out);
    int differing = 0;  // a refused student has no figures in either
    for (const auto& [student, figures] : stateA) differing += figures != stateB.at(student);
    ASSERT_GE(differing, 5) << "the two states must differ";

    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        ToolRun run;
        int flips = 0;
        {
            const FlippingWriter writer(database);
            run =
                RunTool({"--database", database, "--output", "summary", "--jobs", jobs, input}, "");
            flips = writer.Flips();
        }
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_GT(flips, 2) << "the writer never got to flip the database";
        int mixed = 0;
        for (const CsvRow& row : CsvRows(run.Out)) {
            const std::string figures = DatabaseFigures(row);
            const std::string& student = row.at("student");
            if (figures != stateA.at(student) && figures != stateB.at(student)) ++mixed;
        }
        EXPECT_EQ(mixed, 0) << "rows whose figures match neither committed state";
    }
}

}  // namespace
}  // namespace telvaro::eval::test
