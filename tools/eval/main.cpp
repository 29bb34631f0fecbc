// telvaro-eval: the wizard's evaluation for scripts and batch runs.

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "eval/base/ByteStreams.h"
#include "eval/run/Interruption.h"
#include "eval/run/Options.h"
#include "eval/run/RunLines.h"
#include "eval/run/Runner.h"
#include "process/StandardDescriptors.h"

namespace {

// Under a tight limit on address space the C++ runtime may have found no room
// for its emergency exception buffer at start: the first shortage could then
// not even be thrown, and the program would abort. A small reserve, freed by
// the first allocation that fails, gives that shortage room to be thrown and
// reported.
constexpr std::size_t kReserveBytes = 16 * 1024;
std::atomic<void*> reserve{nullptr};

void ReleaseReserve() {
    std::free(reserve.exchange(nullptr));
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

// --help and --version: a text that did not reach standard output is a failure.
int Print(const std::string& text) {
    if (telvaro::eval::WriteAll(telvaro::process::StandardDescriptor(STDOUT_FILENO), text))
        return 0;
    const int cause = errno;
    if (cause == EPIPE) telvaro::eval::NoteOutputPipeClosed();
    telvaro::eval::run::ReportWriteFailure(std::cerr, std::strerror(cause));
    telvaro::eval::run::EndIfPipeClosed();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace telvaro::eval::run;
    reserve = std::malloc(kReserveBytes);
    if (reserve == nullptr) {
        static constexpr char kNoRoom[] = "telvaro-eval: out of memory\n";
        if (write(STDERR_FILENO, kNoRoom, sizeof kNoRoom - 1) < 0) return 1;  // nothing more to say
        return 1;
    }
    std::set_new_handler(ReleaseReserve);
    telvaro::process::HoldStandardDescriptors();
    HoldBrokenPipe();
    // SQLite's memory statistics take one process-wide lock on every
    // allocation; the workers' queries would queue on it. Nothing here reads
    // them. (Only possible before SQLite starts.)
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const CommandLine commandLine = ParseCommandLine(arguments, DefaultJobs());
        switch (commandLine.What) {
            case CommandLine::Action::Help:
                return Print(kUsage);
            case CommandLine::Action::Version:
                return Print(VersionText());
            case CommandLine::Action::UsageError:
                std::cerr << kProgramPrefix << commandLine.Error << " (see telvaro-eval --help)\n";
                return 2;
            case CommandLine::Action::Run:
                break;
        }
        CatchInterruptions();
        const int status = RunEval(commandLine.Options, std::cerr);
        EndIfInterrupted();
        EndIfPipeClosed();
        return status;
    } catch (const std::bad_alloc&) {
        std::cerr << kProgramPrefix << ShortageMessage(1) << '\n';
    } catch (const std::exception& error) {
        std::cerr << kProgramPrefix << error.what() << '\n';
    } catch (...) {
        std::cerr << kProgramPrefix << "an unexpected failure ended the run\n";
    }
    EndIfInterrupted();
    EndIfPipeClosed();
    return 1;
}
