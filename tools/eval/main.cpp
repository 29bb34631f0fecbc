// telvaro-eval: the wizard's evaluation for scripts and batch runs.

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "eval/run/ByteStreams.h"
#include "eval/run/Interruption.h"
#include "eval/run/Options.h"
#include "eval/run/RunLines.h"
#include "eval/run/Runner.h"
#include "process/StandardDescriptors.h"

namespace {

// --help and --version: a text that did not reach standard output is a failure.
int Print(const std::string& text) {
    using namespace telvaro::eval;
    if (WriteAll(telvaro::process::StandardDescriptor(STDOUT_FILENO), text)) return 0;
    std::cerr << kProgramPrefix << "cannot write the output: " << std::strerror(errno) << '\n';
    return 1;
}

// Under an address-space limit just above what the loader needs, the first
// allocation fails, and so does the one the C++ runtime makes for the
// exception that would report it: that would end in an abort. A block taken
// and given back first stays in the heap for those small allocations.
bool HeapHasRoom() {
    void* block = std::malloc(std::size_t{64} << 10);
    if (!block) return false;
    std::free(block);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace telvaro::eval;
    if (!HeapHasRoom()) {
        // Nothing may be allocated to say so.
        constexpr std::string_view kMessage = "telvaro-eval: out of memory\n";
        if (::write(STDERR_FILENO, kMessage.data(), kMessage.size()) < 0) return 1;
        return 1;
    }
    telvaro::process::HoldStandardDescriptors();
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
        return status;
    } catch (const std::bad_alloc&) {
        std::cerr << kProgramPrefix << kOutOfMemory << '\n';
    } catch (const std::exception& error) {
        std::cerr << kProgramPrefix << error.what() << '\n';
    } catch (...) {
        std::cerr << kProgramPrefix << "an unexpected failure ended the run\n";
    }
    EndIfInterrupted();
    return 1;
}
