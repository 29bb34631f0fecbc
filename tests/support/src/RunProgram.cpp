/*
 * Runs a program as a child process with given arguments, input and environment, waits for it, and
 * returns its exit code or signal together with its output. The streams go through files in a
 * temporary directory that lives until the function returns, so they must be read before that.
 */
#include "telvaro/fixtures/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "telvaro/fixtures/Files.h"
#include "telvaro/fixtures/TemporaryDirectory.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace telvaro::fixtures {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input,
                      const std::map<std::string, std::string>& environment,
                      const std::optional<std::string>& stdoutTo) {
    // Files, not pipes, carry the streams: no chance of a full pipe blocking
    // either side however much the program writes.
    const TemporaryDirectory files;
    const std::string inPath = (files / "in").string();
    const std::string outPath = stdoutTo.value_or((files / "out").string());
    const std::string errPath = (files / "err").string();
    WriteFile(inPath, input);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of `words`, so that vector must be complete first:
    // growing it later could leave them dangling. The same goes for `variables` below.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child only calls async-signal-safe functions, so everything it
    // needs is made here: this process's environment with the overrides.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // Skips inherited entries that are overridden, so a name does not appear twice in the
        // child's environment.
        if (!environment.count(variable.substr(0, variable.find('='))))
            variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    if (child == 0) {
        const int in = open(inPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be written twice. The codes 126 for failed redirection and 127 for a
        // failed start follow shell custom.
        if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(126);
        // execve does not search PATH, so `program` has to be a path.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    // A signal handled by this process can interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
    }
    ProgramRun run;
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    // With a caller-supplied target, such as a device, the output is not read back and Out keeps
    // its default.
    if (!stdoutTo) run.Out = ReadFile(outPath);
    run.Err = ReadFile(errPath);
    return run;
}

}  // namespace telvaro::fixtures
