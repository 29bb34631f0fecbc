/*
 * Runs a program to its end in a child process and returns how it ended and what it wrote. The
 * input is written in full before the fork, and the output files are read only after waitpid has
 * reported the end, so neither process waits on the other's streams.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace telvaro::faults {
namespace {

// Files, not pipes, carry the streams: no chance of a full pipe blocking
// either side.
struct TemporaryFile {
    std::string Path;
    int Descriptor = -1;
    TemporaryFile() {
        Path = (std::filesystem::temp_directory_path() / "telvaro-run-XXXXXX").string();
        // Replaces the XXXXXX in Path with the name it chose, which Contents and the destructor
        // then use.
        Descriptor = mkstemp(Path.data());
        if (Descriptor < 0) throw std::runtime_error("cannot make a temporary file");
    }
    ~TemporaryFile() {
        close(Descriptor);
        unlink(Path.c_str());
    }
    std::string Contents() const {
        std::ifstream file(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input,
                      const std::map<std::string, std::string>& environment) {
    TemporaryFile in, out, err;
    if (write(in.Descriptor, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("cannot write the program's input");
    // The child's descriptor shares this file offset. Without the rewind it would start at the end
    // and read no input.
    lseek(in.Descriptor, 0, SEEK_SET);

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    // Points into the strings of argv, which must not change from here until execve.
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    // The child only calls async-signal-safe functions, so everything it
    // needs is made here: this process's environment with the overrides.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // Overridden names are left out here and added below, so each appears with its new value
        // only.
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
        dup2(in.Descriptor, STDIN_FILENO);
        dup2(out.Descriptor, STDOUT_FILENO);
        dup2(err.Descriptor, STDERR_FILENO);
        execve(program.c_str(), pointers.data(), envp.data());
        // Reached only when execve fails, and seen by the caller as exit code 127. Unlike exit,
        // _exit does not flush buffers copied from the parent, which could write their text twice.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        // An interrupted wait is simply repeated.
        if (errno != EINTR) throw std::runtime_error("cannot wait for the program");
    }
    ProgramRun run;
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    run.Out = out.Contents();
    run.Err = err.Contents();
    return run;
}

}  // namespace telvaro::faults
