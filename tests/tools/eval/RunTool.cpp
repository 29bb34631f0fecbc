/*
 * Starts the tool as a child process for the tests and turns what it wrote into lines, CSV rows or
 * sheet text to compare. Plain runs, and runs with only a memory limit, go through the shared
 * fixture. When standard output must go to a named path or a dead pipe, the code spawns the tool
 * itself, with input and error text in temporary files. The remaining helper prepares an altered
 * database for a run to use.
 */
#include "RunTool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <sstream>
#include <stdexcept>

#include "eval/workbook/WorkbookRows.h"
#include "telvaro/csv/Reader.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

extern char** environ;

namespace telvaro::eval::test {

// A final line feed adds no empty line: "a\nb\n" gives two lines, "a\n\n" gives "a" and "", and an
// empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<CsvRow> CsvRows(const std::string& text, char separator) {
    csv::ReaderOptions options;
    options.Separator = separator;
    csv::Reader reader(std::string_view(text), options);
    std::vector<std::string> names;
    std::vector<CsvRow> rows;
    for (;;) {
        const auto result = reader.Next();
        if (result == csv::Reader::Result::End) return rows;
        if (result != csv::Reader::Result::Record) throw std::runtime_error(reader.Error());
        const csv::Record& record = reader.Current();
        // The first record only supplies the names; later ones become rows, so a text with just a
        // header returns no rows.
        if (names.empty()) {
            for (std::size_t i = 0; i < record.size(); ++i) names.emplace_back(record[i]);
            continue;
        }
        if (record.size() != names.size()) throw std::runtime_error("a row of another width");
        CsvRow row;
        // Columns are keyed by name, so of two columns with the same name the later value stays.
        for (std::size_t i = 0; i < record.size(); ++i) row[names[i]] = record[i];
        rows.push_back(std::move(row));
    }
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment) {
    std::map<std::string, std::string> variables;
    for (const std::string& entry : environment) {
        const std::size_t equals = entry.find('=');
        // Only the first equals sign splits: "A=b=c" sets A to "b=c", and an entry without one
        // sets that name to an empty value.
        variables[entry.substr(0, equals)] =
            equals == std::string::npos ? std::string() : entry.substr(equals + 1);
    }
    return fixtures::RunProgram(TELVARO_EVAL_PATH, arguments, input, variables);
}

ToolRun RunToolWith(const std::vector<std::string>& arguments, const std::string& input,
                    const ToolSetup& setup) {
    if (setup.OutputPath.empty() && !setup.OutputIsClosedPipe) {
        // Only a memory limit: a shell sets it, then becomes the tool.
        std::vector<std::string> words{
            "-c", "ulimit -v " + std::to_string(setup.AddressSpaceKiB) + " && exec \"$0\" \"$@\"",
            TELVARO_EVAL_PATH};
        // The word after the script becomes $0 and the rest "$@", so arguments reach the tool
        // unsplit. Because exec replaces the shell, the status reported is the tool's own.
        words.insert(words.end(), arguments.begin(), arguments.end());
        return fixtures::RunProgram("/bin/sh", words, input);
    }
    const fixtures::TemporaryDirectory files;
    const std::string in = (files / "in").string(), err = (files / "err").string();
    fixtures::WriteFile(in, input);

    int closedPipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (setup.OutputIsClosedPipe) {
        if (pipe(closedPipe) != 0) throw std::runtime_error("cannot make a pipe");
        // Closed before the spawn, so the child inherits no read end that would keep the pipe
        // alive.
        close(closedPipe[0]);  // no reader, ever
        posix_spawn_file_actions_adddup2(&actions, closedPipe[1], 1);
    } else {
        // Without O_CREAT the path must already exist, as a device does.
        posix_spawn_file_actions_addopen(&actions, 1, setup.OutputPath.c_str(), O_WRONLY, 0);
    }
    // A file, unlike a pipe, needs no draining while the tool runs, so waiting first and reading
    // afterwards cannot block.
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words{TELVARO_EVAL_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // An ignored signal stays ignored across exec: the tool writes into a
    // pipe without a reader and gets EPIPE instead of dying.
    struct sigaction ignore {
    }, previous{};
    // The child inherits this disposition from the test process, so it is set just before the
    // spawn and put back right after.
    if (setup.OutputIsClosedPipe) {
        ignore.sa_handler = setup.PipeSignalKills ? SIG_DFL : SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (setup.OutputIsClosedPipe) {
        sigaction(SIGPIPE, &previous, nullptr);
        close(closedPipe[1]);
    }
    // posix_spawn returns its error instead of setting errno. Checking it here lets the signal
    // setting and the pipe be restored before the throw.
    if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);

    int status = 0;
    // A signal can interrupt the wait; only other errors end it.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the tool");
    }
    ToolRun run;
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    run.Err = fixtures::ReadFile(err);
    return run;
}

std::string ChangedDatabase(const std::filesystem::path& folder, const std::string& statement) {
    const std::string database = (folder / "Uni.dat").string();
    // Throws if the folder already holds a copy, so each call needs a fresh folder.
    std::filesystem::copy_file(kDatabase, database);
    std::filesystem::permissions(database, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(database.c_str(), &db) == SQLITE_OK;
    const bool changed =
        opened && sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // A handle needs closing even after a failed open, hence before the throw.
    sqlite3_close(db);
    if (!changed) throw std::runtime_error("cannot run \"" + statement + "\" on " + database);
    return database;
}

std::string SheetText(const std::string& workbook, const std::string& sheet) {
    auto rows = workbook::OpenWorkbookRows(workbook, workbook::WorkbookForm::Xlsx, sheet);
    std::string text;
    // Read in pieces of up to 65536 bytes until a read returns 0.
    char block[1 << 16];
    while (const std::size_t count = rows->Read(block, sizeof block)) text.append(block, count);
    return text;
}

}  // namespace telvaro::eval::test
