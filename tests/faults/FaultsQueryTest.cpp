// A broken, missing or unreadable database: the connect fails or the query
// does, with a message that names the cause, the results display is never
// handed anything, and the file is left exactly as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DatabaseFaults.h"
#include "telvaro/data/Connector.h"
#include "telvaro/fixtures/WorkedApplicant.h"
#include "telvaro/matching/Matching.h"

namespace telvaro::faults {
namespace {

using ::testing::HasSubstr;

struct RecordingDisplay : MatchDisplay {
    int Calls = 0;
    std::int32_t RecordCount = -1;
    void ShowResults(const std::shared_ptr<data::Recordset>& resultSet, std::int32_t,
                     std::int32_t) override {
        ++Calls;
        RecordCount = resultSet->RecordCount();
    }
};

class FaultsQuery : public ::testing::TestWithParam<DatabaseFault> {
  protected:
    void SetUp() override {
        fixtures::SetWorkedApplicant();
        SetMatchDisplay(&display_);
    }
    void TearDown() override {
        SetMatchDisplay(nullptr);
        control::Connector.reset();
    }
    // A fresh connector pointed at `path`; the result of its connect.
    Integer Connect(const std::filesystem::path& path) {
        control::Connector = std::make_unique<data::DataConnector>();
        control::Connector->SetDatabasePath(path.string());
        return control::Connector->ConnectToDataBase("u", "p", "");
    }
    RecordingDisplay display_;
};

TEST_P(FaultsQuery, ConnectOrQueryFailsNamingTheCauseAndTheFileStaysAsItWas) {
    const DatabaseFault& fault = GetParam();
    if (fault.NeedsPermissions && IsRoot())
        GTEST_SKIP() << "root reads any file; run as a normal user";
    ScratchDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    fault.Make(path, fault.Column);
    const FileSnapshot before = Snapshot(path);

    EXPECT_EQ(Connect(path), fault.OpenFails ? 0 : 2);
    EXPECT_EQ(control::Connector->GetConnectStatus(), fault.OpenFails ? kFalse : kTrue);

    std::string message;
    try {
        // Every column the query can name is named: both conditions on.
        ShowMatchingUniversities(Target::Safety, true, true);
        ADD_FAILURE() << "the query ran on a broken database";
    } catch (const MatchingError& error) {
        message = error.what();
    }
    EXPECT_TRUE(NamesCause(message, fault.CauseWords)) << message;
    if (fault.OpenFails) {
        EXPECT_THAT(message, HasSubstr(path.string()));
    }
    EXPECT_EQ(display_.Calls, 0);

    control::Connector.reset();  // closes what was opened
    EXPECT_EQ(Snapshot(path), before);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultsQuery, ::testing::ValuesIn(FailingDatabases()),
                         [](const auto& info) { return info.param.Name; });

TEST_F(FaultsQuery, EveryValueEmptyMatchesNothingWithoutAnError) {
    ScratchDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeAllValuesEmpty(path);
    const FileSnapshot before = Snapshot(path);

    ASSERT_EQ(Connect(path), 2);
    for (const Target target : {Target::Safety, Target::MidRange, Target::LongShot}) {
        EXPECT_NO_THROW(ShowMatchingUniversities(target, true, true));
    }
    EXPECT_EQ(display_.Calls, 3);
    EXPECT_EQ(display_.RecordCount, 0);

    control::Connector.reset();
    EXPECT_EQ(Snapshot(path), before);
}

// The file goes missing between the connect and the query: the open
// connection still answers (the file's data stays reachable until it closes)
// or the query fails cleanly; either way nothing is created in its place.
TEST_F(FaultsQuery, DatabaseRemovedAfterTheConnectCreatesNothing) {
    ScratchDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeSoundDatabase(path);
    ASSERT_EQ(Connect(path), 2);
    std::filesystem::remove(path);
    try {
        ShowMatchingUniversities(Target::MidRange, false, false);
    } catch (const MatchingError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
    control::Connector.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

}  // namespace
}  // namespace telvaro::faults
