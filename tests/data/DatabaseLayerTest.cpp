// The database layer: record sets held in memory, the query semantics the
// matching query needs, commands with bound parameters, and every failure as
// a DatabaseError with the database's message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "telvaro/data/Database.h"

namespace telvaro::data {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Runs Connection, Recordset and Command against small SQLite files, built afresh in a temporary
// directory. Most tests take the path of OpenConnection and then Query: a shared Connection is
// opened from a connection string and handed to a Recordset, which runs the SQL and starts on its
// first row. The DataLayer fixture supplies a two-row database, while the DataLayerFailure cases
// each make their own file and carry the message they expect. Both helpers let a DatabaseError
// pass, so one catch around them sees a failed open as well as a failed query.
std::shared_ptr<Connection> OpenConnection(const fs::path& path) {
    auto connection = std::make_shared<Connection>();
    connection->Open("Provider=SQLite;Data Source=" + path.string() + ";", "", "",
                     adOptionUnspecified);
    return connection;
}

// Passes the connection on unchecked, so a null or closed one reaches Recordset::Open;
// RecordSetNeedsAnOpenConnection relies on that.
Recordset Query(const std::shared_ptr<Connection>& connection, const std::string& sql) {
    Recordset records;
    records.Open(sql, connection, adOpenUnspecified, adLockUnspecified, adOptionUnspecified);
    return records;
}

class DataLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Alder is complete. Birch lacks reputationa but has reputationr 2.5, so an expression
        // over both is null although one half is known.
        test::MakeUniversityDatabase(path_, {"('Alder', 3, 4, 700, 650, 0.3, 100)",
                                             "('Birch', NULL, 2.5, NULL, 600, 0.5, NULL)"});
    }
    // Must stay above path_: members are initialised in declaration order, and path_ is built from
    // dir_.
    fixtures::TemporaryDirectory dir_;
    fs::path path_ = dir_ / "Uni.dat";
};

TEST_F(DataLayer, RecordSetHoldsEveryRowWithItsExactCount) {
    auto connection = OpenConnection(path_);
    // The ORDER BY puts Alder first and Birch second; without it SQL promises no row order and the
    // checks below could meet the rows swapped.
    Recordset records = Query(connection,
                              "SELECT University, reputationa, Quantitative, 7 AS seven "
                              "FROM universitydatabase ORDER BY University");
    ASSERT_EQ(records.RecordCount(), 2);
    EXPECT_THAT(records.ColumnNames(),
                ::testing::ElementsAre("University", "reputationa", "Quantitative", "seven"));

    EXPECT_FALSE(records.EndOfSet());
    EXPECT_EQ(std::get<std::string>(records.Field("University")), "Alder");
    EXPECT_EQ(std::get<double>(records.Field("reputationa")), 3.0);  // REAL, though written as 3
    EXPECT_EQ(std::get<std::int64_t>(records.Field("seven")), 7);
    EXPECT_EQ(std::get<std::string>(records.Field("UNIVERSITY")), "Alder");  // names ignore case
    records.MoveNext();
    EXPECT_TRUE(IsNull(records.Field("reputationa")));
    EXPECT_TRUE(IsNull(records.Field("Quantitative")));
    // Null and an empty string give the same text, so only IsNull can tell them apart.
    EXPECT_EQ(ValueText(records.Field("reputationa")), "");
    // Stepping off the last row is allowed and reaches the end; from there both reading a field
    // and stepping again throw.
    records.MoveNext();
    EXPECT_TRUE(records.EndOfSet());
    EXPECT_THROW(records.Field("University"), DatabaseError);
    EXPECT_THROW(records.MoveNext(), DatabaseError);

    // The end is not final: MoveFirst makes the rows readable again.
    records.MoveFirst();
    EXPECT_EQ(ValueText(records.Field("University")), "Alder");
    try {
        // Differs from the selected reputationa by its last letter, so a lookup by prefix would
        // wrongly succeed here.
        records.Field("Reputation");
        ADD_FAILURE() << "an unknown column must throw";
    } catch (const DatabaseError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Reputation"));
    }
    records.Close();
    // A closed set reports its end instead of throwing, so a loop over it stops at once, whereas
    // asking for its count is an error.
    EXPECT_TRUE(records.EndOfSet());
    EXPECT_THROW(records.RecordCount(), DatabaseError);
}

TEST_F(DataLayer, DivisionGivesFractionsAndNullNeverMatches) {
    auto connection = OpenConnection(path_);
    Recordset mean = Query(connection,
                           "SELECT (reputationa + reputationr) /2  as Reputation FROM "
                           "universitydatabase WHERE University = 'Alder'");
    ASSERT_EQ(mean.RecordCount(), 1);
    // (3 + 4) / 2 must be 3.5; integer division would give 3. The columns arrive as REAL, so
    // dividing by the integer 2 keeps the fraction.
    EXPECT_EQ(std::get<double>(mean.Field("Reputation")), 3.5);
    EXPECT_EQ(ValueText(mean.Field("Reputation")), "3.5");

    // Birch has no Quantitative and no reputationa: neither a condition nor
    // its opposite holds for it.
    for (const char* condition : {"Quantitative <= 800", "NOT (Quantitative <= 800)",
                                  "((reputationa + reputationr) /2)  >= 0"}) {
        // For Birch, NULL <= 800 is null, NOT null is null again, and (NULL + 2.5) / 2 is null
        // too; WHERE keeps a row only when its condition is true.
        Recordset rows = Query(connection, std::string("SELECT University FROM universitydatabase "
                                                       "WHERE ") +
                                               condition);
        // The NOT condition drops Alder as well, whose value is below 800, so that set is empty
        // and the body does not run.
        for (; !rows.EndOfSet(); rows.MoveNext()) {
            EXPECT_NE(ValueText(rows.Field("University")), "Birch") << condition;
        }
    }
}

TEST(DataValueText, WritesValuesAsTheRecordSetDeliversThem) {
    EXPECT_EQ(ValueText(Value{}), "");
    EXPECT_EQ(ValueText(Value{std::int64_t{-42}}), "-42");
    EXPECT_EQ(ValueText(Value{0.1 + 0.2}), "0.30000000000000004");  // reads back the same
    // A whole REAL is written without a decimal point, so its text equals that of the integer 3.
    EXPECT_EQ(ValueText(Value{3.0}), "3");
    EXPECT_EQ(ValueText(Value{std::string("Alder")}), "Alder");
}

// A failed open is told once: to the completion handler when there is one,
// else by the exception; a successful one reaches the handler before Open
// returns.
TEST_F(DataLayer, OpenTellsItsCompletionOneWay) {
    struct Report {
        int calls = 0;
        long status = 0;
        bool hadError = false;
        std::string description;
        // Taken inside the handler, so it shows the connection's state at the moment of the call,
        // not after Open has returned.
        bool wasOpen = false;
    };
    for (const bool fileExists : {true, false}) {
        for (const bool withHandler : {true, false}) {
            SCOPED_TRACE(std::string(fileExists ? "file" : "no file") +
                         (withHandler ? ", handler" : ", no handler"));
            // Declared before the connection, so the report the handler captures by reference
            // outlives the connection that holds the handler.
            Report report;
            Connection connection;
            if (withHandler) {
                connection.SetConnectCompleteHandler(
                    [&](const ErrorInfo* error, long status, Connection& source) {
                        // The right side is built in full before the assignment, so report.calls
                        // is still the old count: the first call stores 0 + 1. The error pointer
                        // is null on success and must be tested before Description is read.
                        report = {report.calls + 1, status, error != nullptr,
                                  error ? error->Description : "", source.IsOpen()};
                    });
            }
            const fs::path path = fileExists ? path_ : dir_ / "absent.dat";
            const std::string text = "Provider=SQLite;Data Source=" + path.string() + ";";
            // Kept optional so that "nothing was thrown" differs from an exception with an empty
            // message.
            std::optional<std::string> thrown;
            try {
                connection.Open(text, "", "", adOptionUnspecified);
            } catch (const DatabaseError& error) {
                thrown = error.what();
                EXPECT_EQ(error.Path(), path.string());
                // For a failed open the message is the bare cause; the path travels separately in
                // Path().
                EXPECT_EQ(error.Cause(), error.what());
            }
            EXPECT_EQ(report.calls, withHandler ? 1 : 0);
            // True in one of the four combinations: no file and no handler.
            EXPECT_EQ(thrown.has_value(), !fileExists && !withHandler);
            if (withHandler) {
                EXPECT_EQ(report.status, fileExists ? adStatusOK : adStatusErrorsOccurred);
                EXPECT_EQ(report.hadError, !fileExists);
                EXPECT_EQ(report.wasOpen, fileExists);
                if (!fileExists) {
                    EXPECT_THAT(report.description, ::testing::HasSubstr("unable to open"));
                }
            }
            // With a handler a failed Open returns normally, so a caller must look at IsOpen or
            // the handler's report before using the connection.
            EXPECT_EQ(connection.IsOpen(), fileExists);
            // The path is kept even when the open failed.
            EXPECT_EQ(connection.DataSource(), path.string());
        }
    }
}

// One case of the failure table. The entries in Failures() are filled by position, so the order of
// these fields matters.
struct Failure {
    std::string name;
    std::function<void(const fs::path&)> make;  // the database file at the path
    std::string sql;                            // the query; empty: the open itself must fail
    std::vector<std::string> words;             // the message holds each
    // Set where the case rests on file mode bits, which do not bind root.
    bool needsPermissions = false;
};

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const Failure& c, std::ostream* out) {
    *out << c.name;
}

// Has the signature of Failure::make, so cases can name it directly. No rows are needed: even a
// DELETE on the empty table is refused.
void WriteUniversities(const fs::path& path) {
    test::MakeUniversityDatabase(path, {});
}

std::vector<Failure> Failures() {
    // Names Acceptance on purpose: the MissingColumn table has only University, so this same query
    // fails there.
    const std::string query = "SELECT University, Acceptance FROM universitydatabase";
    return {
        {"MissingFile",
         [](const fs::path&) {},
         "",
         {"unable to open database file", "No such file"}},
        {"EmptyFile",
         [](const fs::path& p) { test::WriteFile(p, ""); },
         "",
         {"file is not a database"}},
        {"RandomBytes",
         [](const fs::path& p) { test::WriteFile(p, std::string(4096, '\x5A') + "not sqlite"); },
         "",
         {"file is not a database"}},
        {"TextFile",
         [](const fs::path& p) { test::WriteFile(p, "University,Acceptance\nA,0.5\n"); },
         "",
         {"file is not a database"}},
        {"Directory", [](const fs::path& p) { fs::create_directory(p); }, "", {"directory"}},
        // Nothing waits for someone to write into the pipe or reads the device.
        {"NamedPipe",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "",
         {"unable to open database file: it is a named pipe (FIFO), not a file"}},
        {"Device",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "",
         {"it is a device, not a file"}},
        {"NoReadPermission",
         [](const fs::path& p) {
             // The database must be written first; once the permissions are gone, a normal user
             // could no longer fill the file.
             WriteUniversities(p);
             fs::permissions(p, fs::perms::none);
         },
         "",
         {"Permission denied"},
         true},
        {"MissingTable",
         [](const fs::path& p) { fixtures::WriteSqliteDatabase(p, "CREATE TABLE other (x);"); },
         query,
         {"no such table: universitydatabase"}},
        {"MissingColumn",
         [](const fs::path& p) {
             fixtures::WriteSqliteDatabase(p, "CREATE TABLE universitydatabase (University TEXT);");
         },
         query,
         {"no such column: Acceptance"}},
        {"BadSql",
         WriteUniversities,
         "SELEKT University FROM universitydatabase",
         {"syntax error"}},
        {"EmptyCommand", WriteUniversities, "  ", {"no SQL statement"}},
        {"SecondStatement",
         WriteUniversities,
         query + "; SELECT 1",
         {"more than one SQL statement"}},
        {"UnboundPlaceholder", WriteUniversities, query + " WHERE University = ?", {"parameter"}},
        {"Write", WriteUniversities, "DELETE FROM universitydatabase", {"readonly database"}},
        {"CreateTable", WriteUniversities, "CREATE TABLE extra (x)", {"readonly database"}},
    };
}

class DataLayerFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(DataLayerFailure, ThrowsTheDatabaseMessage) {
    const Failure& failure = GetParam();
    if (failure.needsPermissions && test::RunningAsRoot()) {
        GTEST_SKIP() << "root reads any file";
    }
    fixtures::TemporaryDirectory dir;
    const fs::path path = dir / "Uni.dat";
    failure.make(path);
    std::string message;
    try {
        // Open and query share one try block, so a query case whose open failed would land in the
        // same catch; only the expected words tell the two apart.
        auto connection = OpenConnection(path);
        // FAIL returns from the test, so the word checks below do not run on an empty message.
        if (failure.sql.empty()) FAIL() << "the open should have failed";
        Query(connection, failure.sql);
        FAIL() << "the query should have failed";
    } catch (const DatabaseError& error) {
        message = error.what();
    }
    for (const std::string& word : failure.words) EXPECT_THAT(message, HasSubstr(word));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Data, DataLayerFailure, ::testing::ValuesIn(Failures()),
                         [](const auto& info) { return info.param.name; });

TEST_F(DataLayer, RecordSetNeedsAnOpenConnection) {
    auto closed = OpenConnection(path_);
    closed->Close();
    closed->Close();  // harmless twice
    // Three ways to have no usable connection: no object, one never opened, and one opened and
    // then closed. The first has its own message.
    const std::vector<std::pair<std::shared_ptr<Connection>, std::string>> cases = {
        {nullptr, "no database connection"},
        {std::make_shared<Connection>(), "not open"},
        {closed, "not open"},
    };
    for (const auto& [connection, words] : cases) {
        try {
            // SELECT 1 touches no table, so the connection is the only thing that can be at fault.
            Query(connection, "SELECT 1");
            ADD_FAILURE() << words;
        } catch (const DatabaseError& error) {
            EXPECT_THAT(error.what(), HasSubstr(words));
        }
    }
}

TEST_F(DataLayer, OpenTwiceOrOpenSetTwiceIsRefused) {
    auto connection = OpenConnection(path_);
    EXPECT_THROW(connection->Open("Data Source=" + path_.string() + ";", "", "", -1),
                 DatabaseError);
    // The refused second Open leaves the first connection working, as the query after it shows.
    EXPECT_TRUE(connection->IsOpen());
    Recordset records = Query(connection, "SELECT 1");
    EXPECT_THROW(records.Open("SELECT 2", connection, -1, -1, -1), DatabaseError);
    EXPECT_EQ(records.RecordCount(), 1);
}

TEST_F(DataLayer, CommandBindsItsParametersAndNeverSplicesThem) {
    Command command;
    command.SetActiveConnection(OpenConnection(path_));
    command.SetCommandText("SELECT Full_Name FROM place WHERE Full_Name LIKE ? ORDER BY Full_Name");
    // No parameter has been appended yet, so index 0 is already out of range.
    EXPECT_THROW(command.DeleteParameter(0), DatabaseError);
    EXPECT_THROW(command.Execute(), DatabaseError);  // one placeholder, no parameter

    command.AppendParameter(Command::CreateParameter("l", adVarChar, adParamInput, 20));
    // The wildcards belong to the value, not the SQL text: LIKE receives %mar% and finds the "mar"
    // inside Dunmarrow and Quenmarsh.
    command.Parameters()[0].Data = std::string("%mar%");
    // Execute reads the parameters as they stand at each call, so the same command runs again
    // below with only Data changed.
    Recordset places = command.Execute();
    ASSERT_EQ(places.RecordCount(), 2);
    EXPECT_EQ(ValueText(places.Rows()[0][0]), "Dunmarrow");
    EXPECT_EQ(ValueText(places.Rows()[1][0]), "Quenmarsh");

    // Text that would change the query if it were spliced in is only a value.
    command.Parameters()[0].Data = std::string("x' OR '1'='1");
    EXPECT_EQ(command.Execute().RecordCount(), 0);
    command.Parameters()[0].Data = Value{};  // null: LIKE null matches nothing
    EXPECT_EQ(command.Execute().RecordCount(), 0);

    command.DeleteParameter(0);
    EXPECT_TRUE(command.Parameters().empty());
    command.SetCommandType(4);
    EXPECT_THROW(command.Execute(), DatabaseError);
}

}  // namespace
}  // namespace telvaro::data
