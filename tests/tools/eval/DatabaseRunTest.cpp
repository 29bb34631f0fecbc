// telvaro-eval on a real database: the bundled one (rows compared with the
// same query run directly), a small fixture with empty values, and a database
// that cannot be used.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunTool.h"
#include "telvaro/fixtures/TemporaryDirectory.h"
#include "telvaro/fixtures/UniversityTable.h"

namespace telvaro::eval::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Runs the tool against SQLite files and checks the "matching" part of its replies, its exit code
// and its messages. The databases are the bundled one or small ones that Execute builds in a
// temporary directory, which must stay in scope until the tool has run. RowsOf is the independent
// side of the comparison: it runs the query text taken from a reply straight through SQLite. A
// database that cannot be found, opened or queried is expected to give exit code 1 and a single
// message.
std::string WorkedLine() {
    return ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/worked_limits.jsonl");
}

// The rows of `query` on `path`, read with SQLite itself.
json RowsOf(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    // Read-only mode keeps the bundled file unchanged and does not create a file that is missing.
    // SQLite usually hands back a connection even when opening fails, which is why it is closed
    // before the throw.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // The text belongs to the connection, so it is copied before the connection is closed.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    json rows = json::array();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        json row = json::object();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const std::string name = sqlite3_column_name(statement, c);
            // The type is asked for each cell, not each column, because SQLite lets one column
            // hold a number in one row and NULL in the next. Whether a number arrives as integer
            // or double does not upset the later comparison: the JSON library compares 3 and 3.0
            // as equal.
            switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row[name] = sqlite3_column_int64(statement, c);
                    break;
                case SQLITE_FLOAT:
                    row[name] = sqlite3_column_double(statement, c);
                    break;
                case SQLITE_NULL:
                    row[name] = nullptr;
                    break;
                default:
                    row[name] = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            }
        }
        rows.push_back(row);
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinished statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Creates the file if it is not there and runs all statements in `sql`. It returns void because
// the ASSERT macros need that; a failed ASSERT leaves only this function, and the calling test
// goes on.
void Execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int status = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message stays null when nothing failed, and a std::string must not be built from null.
    // It is copied here because the next line frees it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked only now so that the message and the connection are released on failure too.
    ASSERT_EQ(status, SQLITE_OK) << message;
}

TEST(ToolsDatabase, BundledDatabaseGivesTheRowsOfTheQueryItself) {
    const std::vector<std::vector<std::string>> optionSets{
        {},
        {"--target", "safety", "--match-reputation", "--match-expenditure"},
        {"--target", "long", "--match-expenditure"},
    };
    // Taken by value because the database arguments are put in front of this copy.
    for (std::vector<std::string> options : optionSets) {
        SCOPED_TRACE(::testing::PrintToString(options));
        options.insert(options.begin(), {"--database", TELVARO_BUNDLED_DATABASE});
        const ToolRun run = RunTool(options, WorkedLine());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const json matching = json::parse(run.Out).at("matching");
        // The query comes from the reply itself, so this shows that the rows listed are the ones
        // that query selects, in the same order. It does not judge whether the query is the right
        // one for the options.
        const json expected = RowsOf(TELVARO_BUNDLED_DATABASE, matching.at("query"));
        EXPECT_EQ(matching.at("count"), expected.size());
        EXPECT_EQ(matching.at("universities"), expected);
    }
}

TEST(ToolsDatabase, WithoutAnOptionTheProgramsOwnLookupFindsTheBundledDatabase) {
    fixtures::TemporaryDirectory emptyUserData;
    const ToolRun looked = RunTool({}, WorkedLine(),
                                   {"XDG_DATA_HOME=" + (emptyUserData / "none").string(),
                                    // nor a site-wide database of an installed package
                                    "XDG_DATA_DIRS=" + (emptyUserData / "none").string()});
    const ToolRun named = RunTool({"--database", TELVARO_BUNDLED_DATABASE}, WorkedLine());
    ASSERT_EQ(looked.ExitCode, 0) << looked.Err;
    // Equal output for the run without a path and the run with the bundled path shows that both
    // used the same data. The count above 0 then rules out two equally empty answers.
    EXPECT_EQ(looked.Out, named.Out);
    EXPECT_GT(json::parse(looked.Out).at("matching").at("count"), 0);
}

TEST(ToolsDatabase, EmptyValuesStayNullAndRowsKeepTheDatabaseOrder) {
    fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "Uni.dat").string();
    // Only Zed and the row without a name are expected back. Reputation is the mean of the two
    // reputation columns: (3 + 4) / 2 = 3.5 for Zed and (2 + 3) / 2 = 2.5 for the other. A missing
    // name or expenditure does not drop a row here, while the row without a Quantitative score is
    // left out.
    Execute(path, (fixtures::HandMadeUniversityTable() +
                   "INSERT INTO universitydatabase VALUES ('Zed', 3, 4, 700, 650, 0.5, 120),"
                   " (NULL, 2, 3, 600, 600, 0.4, NULL), ('Alpha', 1, 1, 800, 800, 0.9, 10),"
                   " ('Null scores', 3, 3, NULL, 600, 0.5, 100);")
                      .c_str());
    const ToolRun run = RunTool({"--database", path}, WorkedLine());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Parsed keeping the key order, which is part of the output.
    const nlohmann::ordered_json matching = nlohmann::ordered_json::parse(run.Out).at("matching");
    EXPECT_EQ(matching.at("count"), 2);
    // Compared as text, so the order of rows, the order of keys and the literal null all count.
    EXPECT_EQ(matching.at("universities").dump(),
              R"([{"University":"Zed","Reputation":3.5,"Quantitative":700,"Analytical":650,)"
              R"("Acceptance":0.5},{"University":null,"Reputation":2.5,"Quantitative":600,)"
              R"("Analytical":600,"Acceptance":0.4}])");
}

// A University name that is not UTF-8 or holds a NUL is written in CSV as in
// JSON: each broken sequence one U+FFFD; the NUL, at which spreadsheet
// programs cut a cell, dropped.
TEST(ToolsDatabase, ANameThatIsNotUtf8IsWrittenInCsvAsInJson) {
    fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "Uni.dat").string();
    // Casting a blob to TEXT keeps its bytes unchanged, which is how text that is not UTF-8 gets
    // into the column. char(0) places a NUL inside the second name, where a C string would end.
    Execute(path,
            "CREATE TABLE universitydatabase (University TEXT, reputationa REAL, reputationr REAL,"
            " Quantitative REAL, Analytical REAL, Acceptance REAL, expenditureperfaculty REAL);"
            "INSERT INTO universitydatabase VALUES"
            " (CAST(X'4261640AFF4E616D65' AS TEXT), 3, 4, 700, 650, 0.5, 120),"
            " ('Nul' || char(0) || 'led', 3, 4, 700, 650, 0.5, 120);");
    // This variable hides the alias of the same name, yet json::parse below still means the
    // library type, because a name before :: is looked up among types and namespaces only.
    const ToolRun json = RunTool({"--database", path}, WorkedLine());
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    const auto universities = json::parse(json.Out).at("matching").at("universities");
    ASSERT_EQ(universities.size(), 2u);
    EXPECT_EQ(universities[0].at("University"), "Bad\n\xEF\xBF\xBDName");

    const ToolRun csv =
        RunTool({"--database", path, "--target", "all", "--output", "csv"}, WorkedLine());
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err;
    // This name is quoted because it holds a line break. The next one has only letters left once
    // its NUL is gone, so it stands bare between its commas.
    EXPECT_THAT(csv.Out, HasSubstr(",\"Bad\n\xEF\xBF\xBDName\","));
    EXPECT_THAT(csv.Out, HasSubstr(",Nulled,"));
    EXPECT_EQ(csv.Out.find('\0'), std::string::npos);
}

// The lines answered before the query first fails stay written; nothing
// after the failing line is read.
TEST(ToolsDatabase, AFailingQueryStopsTheRunWithOneMessageAfterTheLinesBefore) {
    fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "Other.dat").string();
    // The file is a sound database without the expected table, so opening succeeds and the failure
    // comes only with the first query.
    Execute(path, "CREATE TABLE something (x INTEGER);");
    const std::string failing =
        ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/check_failures.jsonl");
    // The first line fails a screen's check and the second is not JSON, so neither needs the
    // query. The worked line is the first that does. If reading went on after it, the last line
    // would add a third reply.
    const std::string input = Lines(failing)[0] + "\nnot json\n" + WorkedLine() + "not json\n";
    const ToolRun run = RunTool({"--database", path}, input);
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> written = Lines(run.Out);
    ASSERT_EQ(written.size(), 2u) << run.Out;
    EXPECT_TRUE(json::parse(written[0]).contains("error"));
    EXPECT_TRUE(json::parse(written[1]).contains("invalid"));
    // One line in all: the closing count that an invalid line otherwise brings is not added, and
    // the exit code is 1, not the 2 of invalid input.
    ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(path));
}

// A database that cannot be opened ends the run before the first line is
// read, whatever the input form, even when no line would have needed it.
TEST(ToolsDatabase, AMissingDatabaseEndsTheRunBeforeTheFirstLine) {
    const std::string missing = "/nonexistent/telvaro/Uni.dat";
    const std::string failing =
        ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/check_failures.jsonl");
    const struct {
        const char* Name;
        std::vector<std::string> Arguments;
        std::string Input;
    } cases[] = {
        {"empty input", {}, ""},
        {"lines that need no database", {}, Lines(failing)[0] + "\nnot json\n"},
        {"lines on workers", {"--jobs", "3"}, WorkedLine()},
        {"a spreadsheet", {"--csv"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> arguments = {"--database", missing};
        arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
        const ToolRun run = RunTool(arguments, c.Input);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        // One message even with three workers, so the failure is not reported once for each of
        // them.
        ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
        EXPECT_THAT(run.Err, HasSubstr("cannot open the university database " + missing + ": "));
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

// The settings are read beside the database actually opened: a broken
// settings file beside the default database has no part in a run on another.
TEST(ToolsDatabase, ANamedDatabaseIsReadWithTheSettingsBesideIt) {
    fixtures::TemporaryDirectory userData;
    // A directory under the name of the settings file cannot be read as one. Creating it also
    // creates its parent, which the copy on the next line needs.
    std::filesystem::create_directories((userData / "telvaro/telvaro.ini").string());
    // With a usable database here, this directory is a real candidate for the default lookup, so
    // the broken settings would matter if the named path did not decide where they are read.
    std::filesystem::copy_file(TELVARO_BUNDLED_DATABASE, (userData / "telvaro/Uni.dat").string());
    const ToolRun run = RunTool({"--database", TELVARO_BUNDLED_DATABASE}, WorkedLine(),
                                {"XDG_DATA_HOME=" + userData.Path().string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(json::parse(run.Out).at("matching").contains("count"));
}

// Where no directory holds a database, the message names every place that
// was looked in, in order. The program runs from a copy outside the build
// tree, whose own share/telvaro/ holds nothing.
TEST(ToolsDatabase, NoDatabaseAnywhereNamesEveryPlaceSearchedInOrder) {
    fixtures::TemporaryDirectory root;
    std::filesystem::create_directories((root / "bin").string());
    const std::string program = (root / "bin/telvaro-eval").string();
    std::filesystem::copy_file(TELVARO_EVAL_PATH, program);
    // The copy is started as a program, so its owner must be allowed to execute it.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string user = (root / "user").string(), first = (root / "first").string(),
                      second = (root / "second").string();
    const fixtures::ProgramRun run = fixtures::RunProgram(
        program, {}, "", {{"XDG_DATA_HOME", user}, {"XDG_DATA_DIRS", first + ":" + second}});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    // The user's directory comes first, then the two entries of XDG_DATA_DIRS in their given
    // order, and last the share directory next to the program's own bin. The newline at the end
    // makes sure that no further place follows.
    EXPECT_THAT(run.Err, HasSubstr("looked for in this order: " + user + "/telvaro/Uni.dat, " +
                                   first + "/telvaro/Uni.dat, " + second + "/telvaro/Uni.dat, " +
                                   (root / "share/telvaro/Uni.dat").string() + "\n"));
}

TEST(ToolsDatabase, ADatabaseWithoutTheTableNamesTheTableAndThePath) {
    fixtures::TemporaryDirectory directory;
    const std::string path = (directory / "Other.dat").string();
    Execute(path, "CREATE TABLE something (x INTEGER);");
    const ToolRun run = RunTool({"--database", path}, WorkedLine());
    EXPECT_EQ(run.ExitCode, 1);
    // Here the very first line needs the table, so nothing has been written when the query fails.
    EXPECT_EQ(run.Out, "");
    ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("universitydatabase"));
    EXPECT_THAT(run.Err, HasSubstr(path));
}

TEST(ToolsDatabase, QueryOnlyOpensNoDatabase) {
    const ToolRun run =
        RunTool({"--query-only", "--database", "/nonexistent/Uni.dat"}, WorkedLine());
    // The same kind of path ends a normal run with exit code 1, so success here shows that the
    // database was not opened. The reply still has its "matching" object, only without the two
    // members that come from rows.
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const json matching = json::parse(run.Out).at("matching");
    EXPECT_FALSE(matching.contains("count"));
    EXPECT_FALSE(matching.contains("universities"));
}

}  // namespace
}  // namespace telvaro::eval::test
