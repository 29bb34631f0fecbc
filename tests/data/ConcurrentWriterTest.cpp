// Another program writing the database while we read it: a query sees the
// data committed when it runs, or fails with a plain message; never other
// rows, and the file's bytes are never touched by the reader.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/SqliteWriter.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;
using fixtures::SqliteWriter;

constexpr const char* kBeingChanged =
    "the university database is being changed by another program; try again";

class DataConcurrentWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        test::MakeUniversityDatabase(
            path_, {"('Alder', 3, 4, 700, 650, 0.3, 100)", "('Birch', 2, 2, 600, 600, 0.5, 50)",
                    "('Cedar', 4, 4, 750, 700, 0.2, 300)", "('Dogwood', 1, 2, 550, 500, 0.7, 20)"});
    }
    // The number of universities as a fresh query on `connection` sees them.
    static std::int32_t Count(const std::shared_ptr<Connection>& connection) {
        Recordset records;
        records.Open("SELECT University FROM universitydatabase", connection, -1, -1, -1);
        return records.RecordCount();
    }
    static std::string QueryFailure(const std::shared_ptr<Connection>& connection) {
        try {
            Count(connection);
        } catch (const DatabaseError& error) {
            return error.what();
        }
        return "no failure";
    }
    fixtures::TemporaryDirectory dir_;
    fs::path path_ = dir_ / "Uni.dat";
    DataConnector connector_;
};

TEST_F(DataConcurrentWriter, SpilledWriteFailsTheOpenAndTheQueryWithThePlainMessage) {
    ASSERT_TRUE(connector_.OpenUniversityData(path_.string()).Opened());
    SqliteWriter writer(path_);
    writer.BeginSpilledChange();

    EXPECT_EQ(QueryFailure(connector_.GetCurrentConnection()), kBeingChanged);

    DataConnector second;
    EXPECT_EQ(second.OpenUniversityData(path_.string()).Failure, kBeingChanged);
}

// A writer that has not yet touched the file keeps its changes in memory:
// readers go on seeing the committed rows, and the changes once committed.
TEST_F(DataConcurrentWriter, QueriesSeeWhatIsCommittedWhenTheyRun) {
    ASSERT_TRUE(connector_.OpenUniversityData(path_.string()).Opened());
    SqliteWriter writer(path_);
    writer.Run("BEGIN; DELETE FROM universitydatabase WHERE University = 'Alder';");
    EXPECT_EQ(Count(connector_.GetCurrentConnection()), 4);
    writer.Run("COMMIT");
    EXPECT_EQ(Count(connector_.GetCurrentConnection()), 3);
}

// A writer killed halfway leaves a hot journal that only a writer may roll
// back: the copy of the file and journal taken mid-change is such a state.
// No program holds a lock on it, so trying again would never help: the
// message says what was left and how to roll it back.
TEST_F(DataConcurrentWriter, HotJournalWithoutAWriterSaysHowToRollItBackAndStaysAsItWas) {
    fixtures::TemporaryDirectory crashed;
    const fs::path copy = crashed / "Uni.dat";
    {
        SqliteWriter writer(path_);
        writer.BeginSpilledChange();
        fs::copy_file(path_, copy);
        fs::copy_file(path_.string() + "-journal", copy.string() + "-journal");
    }
    const fixtures::FileSnapshot before = fixtures::Snapshot(copy);

    EXPECT_EQ(connector_.OpenUniversityData(copy.string()).Failure,
              "a change to it was left unfinished by a program that stopped halfway; roll it "
              "back by opening the file once with a program that can write it, for example: "
              "sqlite3 " +
                  copy.string() + " 'PRAGMA integrity_check'");
    EXPECT_EQ(fixtures::Snapshot(copy), before);
}

TEST_F(DataConcurrentWriter, WriteAheadLogGivesTheRowsCommittedInTheLog) {
    { SqliteWriter(path_).Run("PRAGMA journal_mode = WAL"); }
    const std::string bytes = test::ReadFile(path_);
    SqliteWriter writer(path_);
    // The committed delete stays in the -wal file until a checkpoint.
    writer.Run(
        "PRAGMA wal_autocheckpoint = 0;"
        "DELETE FROM universitydatabase WHERE University IN ('Alder', 'Birch');");
    ASSERT_GT(fs::file_size(path_.string() + "-wal"), 0u);

    ASSERT_TRUE(connector_.OpenUniversityData(path_.string()).Opened());
    EXPECT_EQ(Count(connector_.GetCurrentConnection()), 2);
    EXPECT_EQ(test::ReadFile(path_), bytes);
}

}  // namespace
}  // namespace telvaro::data
