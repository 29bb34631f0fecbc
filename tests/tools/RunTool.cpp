#include "RunTool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace telvaro::eval::testing {
namespace {

// Files rather than pipes: no deadlock however much the tool writes.
class ScratchFiles {
  public:
    ScratchFiles() {
        char pattern[] = "/tmp/telvaro-tools-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot create a scratch directory");
        directory_ = pattern;
    }
    ~ScratchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    std::string Path(const char* name) const { return (directory_ / name).string(); }

  private:
    std::filesystem::path directory_;
};

}  // namespace

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const std::vector<std::string>& environment) {
    ToolSetup setup;
    setup.Environment = environment;
    return RunTool(arguments, input, setup);
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input,
                const ToolSetup& setup) {
    ScratchFiles files;
    const std::string in = setup.InputPath.empty() ? files.Path("in") : setup.InputPath;
    const std::string out = setup.OutputPath.empty() ? files.Path("out") : setup.OutputPath;
    const std::string err = files.Path("err");
    if (setup.InputPath.empty()) std::ofstream(in, std::ios::binary) << input;

    int closedPipe[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (setup.OutputIsClosedPipe) {
        if (pipe(closedPipe) != 0) throw std::runtime_error("cannot make a pipe");
        close(closedPipe[0]);  // no reader, ever
        posix_spawn_file_actions_adddup2(&actions, closedPipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> argv;
    if (setup.AddressSpaceKiB > 0) {
        argv = {"/bin/sh", "-c",
                "ulimit -v " + std::to_string(setup.AddressSpaceKiB) + " && exec \"$0\" \"$@\""};
    }
    argv.push_back(TELVARO_EVAL_PATH);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp;
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);

    // The given entries replace inherited ones of the same name.
    const auto overridden = [&](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        for (const std::string& given : setup.Environment) {
            if (given.compare(0, name.size(), name) == 0) return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!overridden(*e)) env.emplace_back(*e);
    }
    env.insert(env.end(), setup.Environment.begin(), setup.Environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // An ignored signal stays ignored across exec: the child writes into a
    // pipe without a reader and gets EPIPE instead of dying.
    struct sigaction ignore {
    }, previous{};
    if (setup.OutputIsClosedPipe) {
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &previous);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (setup.OutputIsClosedPipe) {
        sigaction(SIGPIPE, &previous, nullptr);
        close(closedPipe[1]);
    }
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    if (setup.OutputPath.empty() && !setup.OutputIsClosedPipe) run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
}

}  // namespace telvaro::eval::testing
