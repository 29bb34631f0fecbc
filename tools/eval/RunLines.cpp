/*
 * Runs the evaluation over an input stream and turns the outcome into the exit status. RunEval
 * opens the input, and RunLines picks the spreadsheet, serial or parallel way through it. The
 * serial loop alternates between taking lines from the splitter, appending their answers to a
 * pending buffer, and writing that buffer out before it asks for more input.
 */
#include "RunLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "CsvRun.h"
#include "LineHandler.h"
#include "LineSplitter.h"

namespace telvaro::eval {
namespace {

// Answers are written once this much is waiting, and before every read that
// may wait (so a user at a terminal sees each answer at once).
constexpr std::size_t kOutputBlockBytes = std::size_t{1} << 17;

}  // namespace

// Gives 0 when each line was handled, 2 when a line was invalid or the input could not be read,
// and 1 when the database or the output failed. An invalid line does not end the run; the other
// failures do.
int RunLinesSerially(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Json));
    LineSplitter splitter(in, options.MaxLineBytes);
    std::string pending, failure;
    pending.reserve(kOutputBlockBytes * 2);
    handler.AppendHeader(pending, {});
    bool anyInvalid = false;
    try {
        InputLine line;
        for (;;) {
            const LineSplitter::Step step = splitter.Next(line);
            if (step == LineSplitter::Step::End) break;
            if (step == LineSplitter::Step::NeedInput) {
                // Written before Fill, which may wait for input: answers already made must not sit
                // in the buffer meanwhile.
                if (!pending.empty()) {
                    out.Write(pending);
                    pending.clear();
                }
                try {
                    splitter.Fill();
                } catch (const StreamFailure& failed) {
                    out.Write(pending);
                    err << kProgramPrefix << "cannot read the input: " << failed.what() << '\n';
                    return 2;
                }
                continue;
            }
            if (!line.TooLong && IsBlankLine(line.Text)) continue;
            // Starts as DatabaseFailed so that an exception from Answer, which leaves kind
            // unassigned, takes the failure path below.
            Reply::Kind kind = Reply::Kind::DatabaseFailed;
            try {
                kind = handler.Answer(line, pending, failure);
            } catch (const std::exception& error) {
                failure = error.what();  // ends the run as a database failure does
            }
            if (kind == Reply::Kind::DatabaseFailed) {
                // The answers gathered so far go out before the error message. If this write fails
                // too, the outer catch reports the output failure instead.
                out.Write(pending);
                err << kProgramPrefix << failure << '\n';
                return 1;
            }
            anyInvalid = anyInvalid || kind == Reply::Kind::Invalid;
            if (pending.size() >= kOutputBlockBytes) {
                out.Write(pending);
                pending.clear();
            }
        }
        out.Write(pending);
    } catch (const StreamFailure& failed) {
        err << kProgramPrefix << "cannot write the output: " << failed.what() << '\n';
        return 1;
    }
    return anyInvalid ? 2 : 0;
}

int RunLines(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    // Spreadsheet input is decided first, so Jobs is left to RunCsv there.
    if (options.CsvInput) return RunCsv(in, out, err, options);
    if (options.Jobs <= 1) return RunLinesSerially(in, out, err, options);
    return RunLinesInParallel(in, out, err, options);
}

int RunEval(const EvalOptions& options, std::ostream& err) {
    FdSink out(STDOUT_FILENO);
    if (options.File == "-") {
        FdSource in(STDIN_FILENO);
        return RunLines(in, out, err, options);
    }
    const int fd = ::open(options.File.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err << kProgramPrefix << "cannot read " << options.File << ": " << std::strerror(errno)
            << '\n';
        return 2;
    }
    struct stat status {};
    // Opening a directory read-only succeeds, so it has to be caught here to get a clear message.
    // If fstat itself fails, the input is tried anyway.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        err << kProgramPrefix << "cannot read " << options.File << ": it is a directory\n";
        return 2;
    }
    FdSource in(fd);
    const int exitStatus = RunLines(in, out, err, options);
    ::close(fd);
    return exitStatus;
}

}  // namespace telvaro::eval
