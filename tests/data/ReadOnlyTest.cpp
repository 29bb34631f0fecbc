// The program only reads the university database: after a connect, queries,
// failed write attempts and the close, the file's bytes and modification
// time are as before and nothing new stands beside it (but the side files a
// write-ahead-log database needs to be read).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "telvaro/data/Connector.h"

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;

class StringSink : public TextSink {
  public:
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

void UseTheDatabase(const fs::path& path) {
    DataConnector connector;
    ASSERT_TRUE(connector.OpenUniversityData(path.string()).Opened());

    Recordset records;
    records.Open("SELECT * FROM universitydatabase", connector.GetCurrentConnection(), -1, -1, -1);
    EXPECT_EQ(records.RecordCount(), 1);
    StringSink sink;
    connector.FillText(sink, "SELECT University AS overall, reputationa FROM universitydatabase");
    connector.SetupTest();
    connector.SQLTest()->Parameters()[0].Data = std::string("%");
    EXPECT_GT(connector.SQLTest()->Execute().RecordCount(), 0);

    const std::string beside = (path.parent_path() / "side.db").string();
    for (const std::string& write :
         {std::string("INSERT INTO universitydatabase (University) VALUES ('x')"),
          std::string("CREATE TABLE t (x)"), std::string("PRAGMA user_version = 7"),
          "ATTACH DATABASE '" + beside + "' AS side", std::string("VACUUM")}) {
        Recordset attempt;
        EXPECT_THROW(attempt.Open(write, connector.GetCurrentConnection(), -1, -1, -1),
                     DatabaseError)
            << write;
    }
    connector.CloseConnection();
}

struct Journal {
    std::string name;
    std::string pragma;
    std::vector<std::string> sideFiles;  // what SQLite needs beside the file to read it
};

void PrintTo(const Journal& c, std::ostream* out) {
    *out << c.name;
}

class DataReadOnly : public ::testing::TestWithParam<Journal> {};

// A database with a rollback journal (as telvaro-makedb writes it) gets
// nothing beside it. A write-ahead-log database cannot be read without its
// shared-memory index and log beside it, so SQLite makes them; the file
// itself stays as it was.
TEST_P(DataReadOnly, ConnectQueriesAndCloseLeaveTheFileAndItsDirectoryAlone) {
    fixtures::TemporaryDirectory dir;
    const fs::path path = dir / "Uni.dat";
    fixtures::WriteSqliteDatabase(path, GetParam().pragma + test::UniversitySchema() +
                                            "INSERT INTO universitydatabase VALUES "
                                            "('Alder', 3, 4, 700, 650, 0.3, 100);");
    const fixtures::FileSnapshot before = fixtures::Snapshot(path);

    UseTheDatabase(path);

    // The side files SQLite makes beside a database in WAL mode appear (their
    // sizes are SQLite's); nothing else changes.
    fixtures::FileSnapshot after = fixtures::Snapshot(path);
    for (const std::string& name : GetParam().sideFiles) {
        EXPECT_EQ(after.Neighbours.erase(name), 1u) << name;
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Data, DataReadOnly,
    ::testing::Values(
        Journal{"RollbackJournal", "PRAGMA journal_mode=DELETE;", {}},
        Journal{"WriteAheadLog", "PRAGMA journal_mode=WAL;", {"Uni.dat-shm", "Uni.dat-wal"}}),
    [](const auto& info) { return info.param.name; });

// '?', '#' and '%' would start or change URI options if the path were pasted
// into a URI as it is, and ';' ends a key of the connection string.
TEST(DataReadOnlyPath, PathWithUriAndSeparatorCharactersOpensExactlyThatFile) {
    fixtures::TemporaryDirectory dir;
    const fs::path folder = dir / "odd ?mode=rwc#frag%41;x";
    fs::create_directory(folder);
    const fs::path path = folder / "Uni ?immutable=0.dat";
    test::MakeUniversityDatabase(path, {"('Alder', 3, 4, 700, 650, 0.3, 100)"});
    const fixtures::FileSnapshot before = fixtures::Snapshot(path);

    UseTheDatabase(path);

    EXPECT_EQ(fixtures::Snapshot(path), before);
    EXPECT_EQ(fs::directory_iterator(dir.Path())->path(), folder);  // nothing else appeared
}

}  // namespace
}  // namespace telvaro::data
