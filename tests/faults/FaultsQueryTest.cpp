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

using telvaro::model::kFalse;
using telvaro::model::kTrue;
using telvaro::model::Records;

namespace telvaro::faults {

using matching::MatchingError;
using matching::RunMatching;
using matching::Target;
namespace {

using ::testing::HasSubstr;

struct RecordingDisplay {
    int Calls = 0;
    std::int32_t RecordCount = -1;
    void ShowResults(const std::shared_ptr<data::Recordset>& resultSet, std::int32_t,
                     std::int32_t) {
        ++Calls;
        RecordCount = resultSet->RecordCount();
    }
};

class FaultsQuery : public ::testing::TestWithParam<DatabaseFault> {
  protected:
    // The matching run over this test's records, connector and display.
    void ShowMatching(Target target, bool matchReputation, bool matchExpenditure) {
        const matching::MatchedUniversities found =
            RunMatching(records_, connector_.get(), target, matchReputation, matchExpenditure);
        display_.ShowResults(found.Universities, found.Query.AnalyticalLimit,
                             found.Query.QuantitativeLimit);
    }
    // A fresh connector opened on `path`; whether it opened.
    bool Connect(const std::filesystem::path& path) {
        connector_ = std::make_unique<data::DataConnector>();
        return connector_->OpenUniversityData(path.string()).Opened();
    }
    Records records_ = fixtures::WorkedApplicant();
    std::unique_ptr<data::DataConnector> connector_;
    RecordingDisplay display_;
};

TEST_P(FaultsQuery, ConnectOrQueryFailsNamingTheCauseAndTheFileStaysAsItWas) {
    const DatabaseFault& fault = GetParam();
    if (fault.NeedsPermissions && fixtures::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as a normal user";
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    fault.Make(path, fault.Column);
    const FileSnapshot before = Snapshot(path);

    EXPECT_EQ(Connect(path), !fault.OpenFails);
    EXPECT_EQ(connector_->GetConnectStatus(), fault.OpenFails ? kFalse : kTrue);

    std::string message;
    try {
        // Every column the query can name is named: both conditions on.
        ShowMatching(Target::Safety, true, true);
        ADD_FAILURE() << "the query ran on a broken database";
    } catch (const MatchingError& error) {
        message = error.what();
    }
    EXPECT_TRUE(NamesCause(message, fault)) << message;
    if (fault.OpenFails) {
        EXPECT_THAT(message, HasSubstr(path.string()));
    }
    EXPECT_EQ(display_.Calls, 0);

    connector_.reset();  // closes what was opened
    EXPECT_EQ(Snapshot(path), before);
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultsQuery, ::testing::ValuesIn(FailingDatabases()),
                         [](const auto& info) { return info.param.Name; });

TEST_F(FaultsQuery, EveryValueEmptyMatchesNothingWithoutAnError) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeAllValuesEmpty(path);
    const FileSnapshot before = Snapshot(path);

    ASSERT_TRUE(Connect(path));
    for (const Target target : {Target::Safety, Target::MidRange, Target::LongShot}) {
        EXPECT_NO_THROW(ShowMatching(target, true, true));
    }
    EXPECT_EQ(display_.Calls, 3);
    EXPECT_EQ(display_.RecordCount, 0);

    connector_.reset();
    EXPECT_EQ(Snapshot(path), before);
}

// The file goes missing between the connect and the query: the open
// connection still answers (the file's data stays reachable until it closes)
// or the query fails cleanly; either way nothing is created in its place.
TEST_F(FaultsQuery, DatabaseRemovedAfterTheConnectCreatesNothing) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeSoundDatabase(path);
    ASSERT_TRUE(Connect(path));
    std::filesystem::remove(path);
    try {
        ShowMatching(Target::MidRange, false, false);
    } catch (const MatchingError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
    connector_.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

}  // namespace
}  // namespace telvaro::faults
