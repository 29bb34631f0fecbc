// The connector: its results in every state, its text listing and its
// prepared place search.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Fixtures.h"
#include "telvaro/data/Connector.h"

using telvaro::model::kFalse;
using telvaro::model::kTrue;

namespace telvaro::data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Stands in for the text box that FillText writes to. It can start with some text, so a test can
// tell whether that text was replaced or left alone.
class StringSink : public TextSink {
  public:
    explicit StringSink(std::string text = {}) : text_(std::move(text)) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

// Each test gets a fresh database in its own temporary directory. Birch has no reputationa value,
// which the listing test uses to see how a null is shown.
class DataConnectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::MakeUniversityDatabase(database_, {"('Alder', 3.5, 4, 700, 650, 0.3, 100)",
                                                 "('Birch', NULL, 2, 600, 600, 0.5, NULL)"});
    }
    fixtures::TemporaryDirectory dir_;
    fs::path database_ = dir_ / "Uni.dat";
};

// Closing and rolling back must be harmless before any connect, when there is not even a
// connection object.
TEST_F(DataConnectorTest, StartsDisconnectedAndHarmless) {
    DataConnector connector;
    EXPECT_EQ(connector.GetConnectStatus(), kFalse);
    EXPECT_EQ(connector.GetSessionStatus(), 1);
    EXPECT_EQ(connector.UserName(), "");
    EXPECT_EQ(connector.SQLTest(), nullptr);
    EXPECT_EQ(connector.GetCurrentConnection(), nullptr);
    EXPECT_FALSE(connector.LastOpening().Failure.has_value());
    EXPECT_NO_THROW(connector.CloseConnection());
    EXPECT_NO_THROW(connector.RollBackTransaction());
    EXPECT_EQ(connector.GetConnectStatus(), kFalse);
}

TEST_F(DataConnectorTest, MissingFileGivesZeroAndKeepsTheCause) {
    DataConnector connector;
    const fs::path missing = dir_ / "nowhere" / "Uni.dat";
    connector.SetDatabasePath(missing.string());

    // The failure comes back as 0 and not as an exception. The cause has to be read from
    // LastOpening afterwards.
    EXPECT_EQ(connector.ConnectToDataBase("t", "t", ""), 0);

    EXPECT_EQ(connector.GetConnectStatus(), kFalse);
    EXPECT_EQ(connector.GetSessionStatus(), 1);
    EXPECT_EQ(connector.UserName(), "");
    EXPECT_EQ(connector.DatabasePath(), missing.string());
    ASSERT_TRUE(connector.LastOpening().Failure.has_value());
    EXPECT_THAT(*connector.LastOpening().Failure, HasSubstr("No such file"));

    // A connection object that is not open; a query on it fails clearly.
    const auto connection = connector.GetCurrentConnection();
    // A failed connect still leaves a connection object, unlike a connector that was never
    // connected, which gives nullptr. Callers therefore have to ask IsOpen and not only test the
    // pointer.
    ASSERT_NE(connection, nullptr);
    EXPECT_FALSE(connection->IsOpen());
    Recordset records;
    try {
        records.Open("SELECT 1", connection, -1, -1, -1);
        // Reached only when Open did not throw. Without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "a query on a connection that did not open must throw";
    } catch (const DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("not open"));
        EXPECT_THAT(error.what(), HasSubstr(missing.string()));
    }
    EXPECT_NO_THROW(connector.CloseConnection());
    EXPECT_NO_THROW(connector.RollBackTransaction());
}

TEST_F(DataConnectorTest, PresentFileGivesTwoWhateverThePasswordAndServer) {
    // The third password contains a line break, a semicolon and a quote, characters that could
    // upset a connection string if they were put into one. The result must be 2 all the same.
    for (const auto& [password, server] :
         {std::pair<std::string, std::string>{"x", ""}, {"", "db.example"}, {"wrong\n;'", "?"}}) {
        DataConnector connector;
        connector.SetDatabasePath(database_.string());
        EXPECT_EQ(connector.ConnectToDataBase("u", password, server), 2);
        EXPECT_EQ(connector.UserName(), "u");
        EXPECT_EQ(connector.GetConnectStatus(), kTrue);
        EXPECT_EQ(connector.GetSessionStatus(), 1);
        EXPECT_FALSE(connector.LastOpening().Failure.has_value());
        ASSERT_NE(connector.GetCurrentConnection(), nullptr);
        EXPECT_TRUE(connector.GetCurrentConnection()->IsOpen());
        EXPECT_EQ(connector.GetCurrentConnection()->CursorLocation(), adUseClient);

        connector.CloseConnection();
        EXPECT_EQ(connector.GetConnectStatus(), kFalse);
        // Closing keeps the connection object and only changes its state, so the pointer can still
        // be used here and a second close does no harm.
        EXPECT_FALSE(connector.GetCurrentConnection()->IsOpen());
        EXPECT_NO_THROW(connector.CloseConnection());
    }
}

// Three connects on one connector: one that works, one to an absent file and one that works again.
// Status and failure follow the latest attempt, while the user name changes only on success.
TEST_F(DataConnectorTest, ConnectAgainReplacesTheConnection) {
    DataConnector connector;
    connector.SetDatabasePath(database_.string());
    ASSERT_EQ(connector.ConnectToDataBase("first", "", ""), 2);
    auto first = connector.GetCurrentConnection();

    connector.SetDatabasePath((dir_ / "absent.dat").string());
    EXPECT_EQ(connector.ConnectToDataBase("second", "", ""), 0);
    EXPECT_EQ(connector.GetConnectStatus(), kFalse);
    EXPECT_EQ(connector.UserName(), "first");  // the last successful one
    // Even the failed attempt puts a new object in place of the old one, so a pointer fetched
    // earlier no longer is the current connection.
    EXPECT_NE(connector.GetCurrentConnection(), first);
    EXPECT_TRUE(connector.LastOpening().Failure.has_value());
    // The old connection is not closed by the connector; it closes when its
    // last holder lets it go.
    EXPECT_TRUE(first->IsOpen());
    // The weak pointer does not keep the connection alive. If it has expired after the reset, this
    // test held the last reference and the connector kept none.
    const std::weak_ptr<Connection> released = first;
    first.reset();
    EXPECT_TRUE(released.expired());

    connector.SetDatabasePath(database_.string());
    EXPECT_EQ(connector.ConnectToDataBase("third", "", ""), 2);
    EXPECT_EQ(connector.UserName(), "third");
    EXPECT_FALSE(connector.LastOpening().Failure.has_value());
}

TEST_F(DataConnectorTest, EndOfTheObjectClosesAnOpenConnection) {
    std::shared_ptr<Connection> kept;
    {
        DataConnector connector;
        connector.SetDatabasePath(database_.string());
        ASSERT_EQ(connector.ConnectToDataBase("u", "", ""), 2);
        // Holding a second reference keeps the connection object alive past the connector. That it
        // is closed afterwards must then come from the connector's end and not from the release of
        // the last pointer.
        kept = connector.GetCurrentConnection();
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsOpen());
}

// No SetDatabasePath call here: the connector has to find telvaro/Uni.dat below XDG_DATA_HOME by
// itself and report the path it found.
TEST_F(DataConnectorTest, FindsTheDatabaseThroughTheLookupWhenNoPathIsSet) {
    fixtures::TemporaryDirectory home;
    fs::create_directories(home / "telvaro");
    fs::copy_file(database_, home / "telvaro" / "Uni.dat");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, because the pointer from getenv may no longer be valid once the
    // variable changes.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.Path().c_str(), 1);

    DataConnector connector;
    EXPECT_EQ(connector.ConnectToDataBase("u", "", ""), 2);
    EXPECT_EQ(connector.DatabasePath(), (home / "telvaro" / "Uni.dat").string());
    EXPECT_EQ(connector.GetCurrentConnection()->DataSource(), connector.DatabasePath());

    // The environment belongs to the whole process, so later tests would see the changed value. A
    // variable that was not set before is removed, since an empty value is not the same as none.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

class DataFillText : public DataConnectorTest {
  protected:
    void SetUp() override {
        DataConnectorTest::SetUp();
        connector_.SetDatabasePath(database_.string());
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on an open connection.
        ASSERT_EQ(connector_.ConnectToDataBase("u", "", ""), 2);
    }
    DataConnector connector_;
};

// The header is fixed text and not taken from the query: it says "reputation" although the column
// is reputationa. It replaces what the box held before.
TEST_F(DataFillText, NoRowsLeavesExactlyTheHeaderLine) {
    StringSink box("earlier text");
    connector_.FillText(box,
                        "SELECT University AS overall, reputationa FROM universitydatabase "
                        "WHERE 0");
    EXPECT_EQ(box.Text(), "overall\treputation\r\n");
}

TEST_F(DataFillText, ListsEachRowWithTwoTabs) {
    StringSink box;
    connector_.FillText(box,
                        "SELECT University AS overall, reputationa FROM universitydatabase "
                        "ORDER BY University");
    // The header has one tab between its titles and the rows have two. Lines end in CR LF, and
    // Birch's null rating appears as nothing after the tabs.
    EXPECT_EQ(box.Text(), "overall\treputation\r\nAlder\t\t3.5\r\nBirch\t\t\r\n");
}

TEST_F(DataFillText, FailingQueryReachesTheCallerAndLeavesTheBox) {
    StringSink box("earlier text");
    // The box must still hold its old text, so it may be written only after the query has
    // succeeded.
    EXPECT_THROW(connector_.FillText(box, "SELECT overall FROM nowhere"), DatabaseError);
    EXPECT_EQ(box.Text(), "earlier text");

    // A connector that never connected must throw as well, even for a query that needs no table.
    DataConnector never;
    EXPECT_THROW(never.FillText(box, "SELECT 1 AS overall, 2 AS reputationa"), DatabaseError);
    EXPECT_EQ(box.Text(), "earlier text");
}

TEST_F(DataConnectorTest, SetupTestPreparesThePlaceSearch) {
    DataConnector connector;
    connector.SetupTest();  // before any connect: no connection yet, no error
    ASSERT_NE(connector.SQLTest(), nullptr);
    EXPECT_EQ(connector.SQLTest()->ActiveConnection(), nullptr);

    connector.SetDatabasePath(database_.string());
    ASSERT_EQ(connector.ConnectToDataBase("u", "", ""), 2);
    // The pointer is kept to show that the second SetupTest works on the same command. That call
    // is needed because the first one ran before any connection existed and left the command
    // without one.
    const auto command = connector.SQLTest();
    connector.SetupTest();  // again: the same command, still one parameter
    EXPECT_EQ(connector.SQLTest(), command);
    EXPECT_EQ(command->ActiveConnection(), connector.GetCurrentConnection());
    EXPECT_EQ(command->CommandType(), adCmdText);
    EXPECT_EQ(command->CommandText(),
              "SELECT place, Full_Name FROM place where Full_Name LIKE ? ORDER BY Full_Name ");
    ASSERT_EQ(command->Parameters().size(), 1u);
    const Parameter& parameter = command->Parameters()[0];
    EXPECT_EQ(parameter.Name, "l");
    EXPECT_EQ(parameter.Type, 200);
    EXPECT_EQ(parameter.Direction, 1);
    EXPECT_EQ(parameter.Size, 20);
    // SetupTest leaves the search text null, so the caller has to fill it in before each first
    // Execute after a setup.
    EXPECT_TRUE(IsNull(parameter.Data));

    // The percent signs are part of the value, because the statement has a bare LIKE ?. Two places
    // match, and the result stands on the first in Full_Name order, Dunmarrow.
    command->Parameters()[0].Data = std::string("%mar%");
    Recordset places = command->Execute();
    ASSERT_EQ(places.RecordCount(), 2);
    EXPECT_EQ(ValueText(places.Field("place")), "DUN");
    EXPECT_EQ(ValueText(places.Field("Full_Name")), "Dunmarrow");
}

TEST_F(DataConnectorTest, SetupTestPreparesAnAssignedCommandInsteadOfANewOne) {
    DataConnector connector;
    connector.SetDatabasePath(database_.string());
    ASSERT_EQ(connector.ConnectToDataBase("u", "", ""), 2);
    auto assigned = std::make_shared<Command>();
    // The assigned command already has a parameter with another name and size. If SetupTest only
    // appended its own, the command would have two parameters for the single question mark.
    assigned->AppendParameter(Command::CreateParameter("old", adVarChar, adParamInput, 5));
    connector.SetSQLTest(assigned);

    connector.SetupTest();

    EXPECT_EQ(connector.SQLTest(), assigned);
    EXPECT_EQ(assigned->ActiveConnection(), connector.GetCurrentConnection());
    ASSERT_EQ(assigned->Parameters().size(), 1u);  // its parameter 0 replaced by "l"
    EXPECT_EQ(assigned->Parameters()[0].Name, "l");
    EXPECT_EQ(assigned->Parameters()[0].Size, 20);
}

}  // namespace
}  // namespace telvaro::data
