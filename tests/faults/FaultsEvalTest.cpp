// telvaro-eval on a broken, missing or unreadable database: one message on
// standard error naming the cause and the path, exit status 1, no crash, and
// the file left as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "DatabaseFaults.h"
#include "telvaro/fixtures/RunProgram.h"
#include "telvaro/fixtures/SqliteScript.h"
#include "telvaro/fixtures/SqliteWriter.h"

namespace telvaro::faults {
namespace {

using ::testing::HasSubstr;

// Answers that pass every screen's check.
constexpr const char* kAnswers =
    R"({"answers": {"gre": "Yes", "step1": ["90", "96", "72", "5", "60"],)"
    R"( "step2": ["560", "720", "680", "75", "82", "79", ""],)"
    R"( "step4": {"projects": [null, 2], "yesno": ["Yes", "No", "No", "Yes", null, "No"]}}})";
// Answers that stop at Step 1's first check: no database needed.
constexpr const char* kNoGreAnswer =
    R"({"answers": {"gre": null, "step1": ["", "", "", "", ""],)"
    R"( "step2": ["", "", "", "", "", "", ""],)"
    R"( "step4": {"projects": [null, null], "yesno": [null, null, null, null, null, null]}}})";

// A final newline adds no empty line, so "a\n" gives one line, while a blank line in the middle
// counts. The tests rely on this to count messages and answers.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Names the database outright, so the tool has no need to look one up. `options` is taken by value
// because the --database pair is put in front of it.
fixtures::ProgramRun Evaluate(const std::filesystem::path& database, const std::string& input,
                              std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"--database", database.string()});
    return fixtures::RunProgram(TELVARO_EVAL_PATH, options, input);
}

class FaultsEval : public ::testing::TestWithParam<DatabaseFault> {};

TEST_P(FaultsEval, OneMessageNamingTheCauseAndThePathAndExitOne) {
    const DatabaseFault& fault = GetParam();
    if (fault.NeedsPermissions && fixtures::RunningAsRoot())
        GTEST_SKIP() << "root reads any file; run as a normal user";
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    fault.Make(path, fault.Column);
    const FileSnapshot before = Snapshot(path);

    const fixtures::ProgramRun run =
        Evaluate(path, std::string(kAnswers) + "\n", {"--match-reputation", "--match-expenditure"});

    EXPECT_EQ(run.Signal, 0) << run.Err;
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    const std::vector<std::string> messages = Lines(run.Err);
    ASSERT_EQ(messages.size(), 1u) << run.Err;
    EXPECT_THAT(messages[0], HasSubstr(path.string()));
    EXPECT_TRUE(NamesCause(messages[0], fault)) << messages[0];
    EXPECT_EQ(Snapshot(path), before);
}

// The query tests draw on the same FailingDatabases list, so a fault added there is tried both
// through the library and through the tool. Its Name must be a valid and unique test suffix.
INSTANTIATE_TEST_SUITE_P(EveryFault, FaultsEval, ::testing::ValuesIn(FailingDatabases()),
                         [](const auto& info) { return info.param.Name; });

// What was answered before the query first failed stays written; nothing
// after the failing line is read (the invalid last line gets no answer).
TEST(FaultsEvalRun, LinesBeforeTheFailureStayWrittenAndNothingAfterIsRead) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    fixtures::WriteSqliteDatabase(path, "CREATE TABLE something (x INTEGER);");
    const FileSnapshot before = Snapshot(path);
    // The first line stops at Step 1 and is answered without a query, the second needs the missing
    // table and fails, and the third would draw a complaint of its own if it were read. Hence one
    // answer and one message.
    const std::string input = std::string(kNoGreAnswer) + "\n" + kAnswers + "\n" + "not json\n";

    const fixtures::ProgramRun run = Evaluate(path, input);

    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    const std::vector<std::string> written = Lines(run.Out);
    ASSERT_EQ(written.size(), 1u) << run.Out;
    EXPECT_TRUE(nlohmann::json::parse(written[0]).contains("error")) << written[0];
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_EQ(Snapshot(path), before);
}

// A database that is not there ends the run before the first line is read,
// and is not created.
TEST(FaultsEvalRun, AMissingDatabaseEndsTheRunBeforeAnyLineAndIsNotCreated) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    // The first line needs no database and is answered in the test above, yet here it gets no
    // output: the missing file has to be noticed before any input is handled.
    const std::string input = std::string(kNoGreAnswer) + "\n" + kAnswers + "\n";

    const fixtures::ProgramRun run = Evaluate(path, input);

    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(Lines(run.Err).size(), 1u) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Empty values are not a fault: the tool must exit with 0 and still write an answer, with a count
// of 0 and an empty list, not an error.
TEST(FaultsEvalRun, EveryValueEmptyListsNoUniversityAndSucceeds) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeAllValuesEmpty(path);
    const FileSnapshot before = Snapshot(path);

    const fixtures::ProgramRun run = Evaluate(path, std::string(kAnswers) + "\n");

    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const std::vector<std::string> written = Lines(run.Out);
    ASSERT_EQ(written.size(), 1u) << run.Out;
    const auto matching = nlohmann::json::parse(written[0]).at("matching");
    EXPECT_EQ(matching.at("count"), 0);
    EXPECT_TRUE(matching.at("universities").empty());
    EXPECT_EQ(Snapshot(path), before);
}

// The test holds the writer's connection while telvaro-eval, another
// process, reads.
TEST(FaultsEvalRun, SpilledWriteEndsTheRunWithThePlainMessage) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeSoundDatabase(path);
    // The writer has to outlive the run. In a scope of its own, like the one in the next test, it
    // would be gone before the tool starts.
    fixtures::SqliteWriter writer(path);
    writer.BeginSpilledChange();

    const fixtures::ProgramRun run = Evaluate(path, std::string(kAnswers) + "\n");

    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    const std::vector<std::string> messages = Lines(run.Err);
    ASSERT_EQ(messages.size(), 1u) << run.Err;
    EXPECT_THAT(messages[0], HasSubstr(path.string()));
    EXPECT_THAT(messages[0], HasSubstr("is being changed by another program; try again"));
}

// A site-wide database in WAL mode, in a folder only its owner may write:
// every other user is told what it is and how to mend it. Under root the
// tool runs as nobody; as another user the folder is made read-only.
TEST(FaultsEvalRun, WriteAheadLogInAFolderTheUserCannotWriteSaysWhatToDo) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    // WAL mode is recorded in the database file, so it outlasts the short-lived writer that sets
    // it. The last connection to close normally removes the -wal and -shm files, so the tool would
    // have to create them in a folder it cannot write.
    MakeSoundDatabase(path);
    { fixtures::SqliteWriter(path).Run("PRAGMA journal_mode = WAL"); }
    namespace fs = std::filesystem;
    const std::vector<std::string> arguments{"--database", path.string()};
    fixtures::ProgramRun run;
    if (fixtures::RunningAsRoot()) {
        // Root is not held back by permission bits, so setpriv drops the user, the group and the
        // extra groups first. The tool's path comes last, so whatever is appended becomes the
        // tool's own arguments.
        const std::vector<std::string> asNobody{"--reuid=65534", "--regid=65534", "--clear-groups",
                                                TELVARO_EVAL_PATH};
        // The other user must be able to enter the folder and read the file but not write either;
        // otherwise the run would fail for a different reason.
        fs::permissions(directory.Path(), fs::perms(0755));
        fs::permissions(path, fs::perms(0644));
        std::vector<std::string> version = asNobody;
        version.push_back("--version");
        // A trial run with --version shows whether setpriv works and the tool can be reached, so a
        // limit of the machine skips the test instead of failing it.
        if (fixtures::RunProgram("/usr/bin/setpriv", version).ExitCode != 0)
            GTEST_SKIP() << "cannot run the tool as nobody (setpriv, or a build folder nobody "
                            "may enter)";
        std::vector<std::string> command = asNobody;
        command.insert(command.end(), arguments.begin(), arguments.end());
        run = fixtures::RunProgram("/usr/bin/setpriv", command, std::string(kAnswers) + "\n");
    } else {
        fs::permissions(directory.Path(), fs::perms(0555));
        run = fixtures::RunProgram(TELVARO_EVAL_PATH, arguments, std::string(kAnswers) + "\n");
        // Write permission comes back before any check, because the temporary directory's contents
        // cannot be deleted without it.
        fs::permissions(directory.Path(), fs::perms(0755));
    }
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    // The whole text is compared, so a change to the wording, either remedy or the final newline
    // must be made here too.
    EXPECT_EQ(run.Err, "telvaro-eval: cannot open the university database " + path.string() +
                           ": it is in WAL mode, which needs its folder to be writable; rebuild "
                           "it with telvaro-makedb, which never writes WAL, or switch it with: "
                           "sqlite3 " +
                           path.string() + " 'PRAGMA journal_mode=DELETE'\n");
}

TEST(FaultsEvalRun, WriteAheadLogDeleteCommittedInTheLogIsSeen) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "Uni.dat";
    MakeSoundDatabase(path);
    fixtures::SqliteWriter writer(path);
    // With automatic checkpoints off and the writer still open during the run, the deletion stays
    // in the log. Closing the last connection would normally copy it into the main file, and the
    // test would no longer show that the log is read.
    writer.Run(
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
        "DELETE FROM universitydatabase WHERE University = 'Fenwick Institute';");

    const fixtures::ProgramRun run = Evaluate(path, std::string(kAnswers) + "\n");

    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<std::string> written = Lines(run.Out);
    ASSERT_EQ(written.size(), 1u) << run.Out;
    EXPECT_EQ(nlohmann::json::parse(written[0]).at("matching").at("count"), 1);
}

// The settings are read beside the database the lookup finds: the user's.
TEST(FaultsEvalRun, SettingsFileThatIsAPipeIsRefusedWithoutWaitingOnIt) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "telvaro" / "Uni.dat";
    std::filesystem::create_directory(path.parent_path());
    MakeSoundDatabase(path);
    const auto settings = path.parent_path() / "telvaro.ini";
    // Opening a pipe for reading normally blocks until someone opens it for writing, which nobody
    // does here. A tool that simply opened the settings would hang.
    ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0);

    // Evaluate is not used because it passes --database. Here the lookup itself must find
    // telvaro/Uni.dat under XDG_DATA_HOME.
    const fixtures::ProgramRun run =
        fixtures::RunProgram(TELVARO_EVAL_PATH, {}, std::string(kAnswers) + "\n",
                             {{"XDG_DATA_HOME", directory.Path().string()}});

    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_THAT(run.Err, HasSubstr(settings.string() + " was not read: it is a named pipe"));
}

// A pipe where the user's database would be is taken, and refused with the
// reason; the installed database is not used in its place without a word.
TEST(FaultsEvalRun, UserDatabaseThatIsAPipeIsRefusedNotPassedOver) {
    fixtures::TemporaryDirectory directory;
    const auto path = directory.Path() / "telvaro" / "Uni.dat";
    std::filesystem::create_directory(path.parent_path());
    // This time the database itself is the pipe. Its folder is made first, since mkfifo does not
    // create missing parents.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

    const fixtures::ProgramRun run =
        fixtures::RunProgram(TELVARO_EVAL_PATH, {}, std::string(kAnswers) + "\n",
                             {{"XDG_DATA_HOME", directory.Path().string()}});

    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Out, "");
    // The path shows that the user's entry was the one chosen, and the words below give the reason
    // it was refused.
    EXPECT_THAT(run.Err, HasSubstr(path.string()));
    EXPECT_THAT(run.Err, HasSubstr("named pipe"));
}

}  // namespace
}  // namespace telvaro::faults
