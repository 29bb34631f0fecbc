// telvaro-eval on a real database: the bundled one (rows compared with the
// same query run directly), a small fixture with empty values, and a database
// that cannot be used.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunTool.h"

namespace telvaro::eval::testing {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

std::string WorkedLine() {
    return ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/worked_limits.jsonl");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// The rows of `query` on `path`, read with SQLite itself.
json RowsOf(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    json rows = json::array();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        json row = json::object();
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const std::string name = sqlite3_column_name(statement, c);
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
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

class ScratchDirectory {
  public:
    ScratchDirectory() {
        char pattern[] = "/tmp/telvaro-tools-db-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a scratch directory");
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

void Execute(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int status = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(status, SQLITE_OK) << message;
}

TEST(ToolsDatabase, BundledDatabaseGivesTheRowsOfTheQueryItself) {
    const std::vector<std::vector<std::string>> optionSets{
        {},
        {"--target", "safety", "--match-reputation", "--match-expenditure"},
        {"--target", "long", "--match-expenditure"},
    };
    for (std::vector<std::string> options : optionSets) {
        SCOPED_TRACE(::testing::PrintToString(options));
        options.insert(options.begin(), {"--database", TELVARO_BUNDLED_DATABASE});
        const ToolRun run = RunTool(options, WorkedLine());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const json matching = json::parse(run.Out).at("matching");
        const json expected = RowsOf(TELVARO_BUNDLED_DATABASE, matching.at("query"));
        EXPECT_EQ(matching.at("count"), expected.size());
        EXPECT_EQ(matching.at("universities"), expected);
    }
}

TEST(ToolsDatabase, WithoutAnOptionTheProgramsOwnLookupFindsTheBundledDatabase) {
    ScratchDirectory emptyUserData;
    const ToolRun looked = RunTool({}, WorkedLine(),
                                   {"XDG_DATA_HOME=" + emptyUserData.File("none"),
                                    // nor a site-wide database of an installed package
                                    "XDG_DATA_DIRS=" + emptyUserData.File("none")});
    const ToolRun named = RunTool({"--database", TELVARO_BUNDLED_DATABASE}, WorkedLine());
    ASSERT_EQ(looked.ExitCode, 0) << looked.Err;
    EXPECT_EQ(looked.Out, named.Out);
    EXPECT_GT(json::parse(looked.Out).at("matching").at("count"), 0);
}

TEST(ToolsDatabase, EmptyValuesStayNullAndRowsKeepTheDatabaseOrder) {
    ScratchDirectory directory;
    const std::string path = directory.File("Uni.dat");
    Execute(path,
            "CREATE TABLE universitydatabase (University TEXT, reputationa REAL, reputationr REAL,"
            " Quantitative REAL, Analytical REAL, Acceptance REAL, expenditureperfaculty REAL);"
            "INSERT INTO universitydatabase VALUES ('Zed', 3, 4, 700, 650, 0.5, 120),"
            " (NULL, 2, 3, 600, 600, 0.4, NULL), ('Alpha', 1, 1, 800, 800, 0.9, 10),"
            " ('Null scores', 3, 3, NULL, 600, 0.5, 100);");
    const ToolRun run = RunTool({"--database", path}, WorkedLine());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Parsed keeping the key order, which is part of the output.
    const nlohmann::ordered_json matching = nlohmann::ordered_json::parse(run.Out).at("matching");
    EXPECT_EQ(matching.at("count"), 2);
    EXPECT_EQ(matching.at("universities").dump(),
              R"([{"University":"Zed","Reputation":3.5,"Quantitative":700,"Analytical":650,)"
              R"("Acceptance":0.5},{"University":null,"Reputation":2.5,"Quantitative":600,)"
              R"("Analytical":600,"Acceptance":0.4}])");
}

TEST(ToolsDatabase, AMissingDatabaseStopsTheRunWithOneMessageAfterTheLinesBefore) {
    const std::string missing = "/nonexistent/telvaro/Uni.dat";
    const std::string failing =
        ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/check_failures.jsonl");
    const std::string input = Lines(failing)[0] + "\nnot json\n" + WorkedLine() + "not json\n";
    const ToolRun run = RunTool({"--database", missing}, input);
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> written = Lines(run.Out);
    ASSERT_EQ(written.size(), 2u) << run.Out;
    EXPECT_TRUE(json::parse(written[0]).contains("error"));
    EXPECT_TRUE(json::parse(written[1]).contains("invalid"));
    ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr(missing));
}

TEST(ToolsDatabase, ADatabaseWithoutTheTableNamesTheTableAndThePath) {
    ScratchDirectory directory;
    const std::string path = directory.File("Other.dat");
    Execute(path, "CREATE TABLE something (x INTEGER);");
    const ToolRun run = RunTool({"--database", path}, WorkedLine());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    ASSERT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("universitydatabase"));
    EXPECT_THAT(run.Err, HasSubstr(path));
}

TEST(ToolsDatabase, QueryOnlyOpensNoDatabase) {
    const ToolRun run =
        RunTool({"--query-only", "--database", "/nonexistent/Uni.dat"}, WorkedLine());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const json matching = json::parse(run.Out).at("matching");
    EXPECT_FALSE(matching.contains("count"));
    EXPECT_FALSE(matching.contains("universities"));
}

}  // namespace
}  // namespace telvaro::eval::testing
