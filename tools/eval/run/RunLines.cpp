#include "eval/run/RunLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <ostream>
#include <string>

#include "eval/json/LineSplitter.h"
#include "eval/run/Interruption.h"
#include "eval/run/LineHandler.h"
#include "eval/run/Runner.h"
#include "eval/run/SerialRun.h"
#include "eval/spreadsheet/CsvRun.h"
#include "process/StandardDescriptors.h"

namespace telvaro::eval {

std::string RunFailureMessage(const std::string& failure, unsigned workers) {
    if (failure != kOutOfMemory || workers <= 1) return failure;
    return "out of memory with " + std::to_string(workers) +
           " workers; try --jobs 1 or a lower number";
}

int RunLinesSerially(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Json));
    LineSplitter splitter(in, options.MaxLineBytes);
    std::string pending;
    pending.reserve(kOutputBlockBytes * 2);
    handler.AppendHeader(pending, LineColumnNames());
    const int status = RunSerially<LineSplitter, InputLine>(
        splitter, out, err, pending, [&](const InputLine& line, std::string& failure) {
            if (!line.TooLong && IsBlankLine(line.Text)) return ItemOutcome::Answered;
            Reply::Kind kind = Reply::Kind::DatabaseFailed;
            try {
                kind = handler.Answer(line, pending, failure);
            } catch (const std::bad_alloc&) {
                failure = kOutOfMemory;
            } catch (const std::exception& error) {
                failure = error.what();  // ends the run as a database failure does
            }
            if (kind == Reply::Kind::DatabaseFailed) return ItemOutcome::Failed;
            return kind == Reply::Kind::Invalid ? ItemOutcome::Invalid : ItemOutcome::Answered;
        });
    if (status != 1) ReportTally(err, handler.Tally(), false);
    return status;
}

int RunLines(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    // A signal stops a read that waits (a parallel run sets its own stop).
    in.CancelWhenReadable(InterruptionFd());
    // A run that will use the database opens it before the first line is
    // read, so a missing one ends even a run on empty input.
    if (!options.Match.QueryOnly) {
        data::DataConnector probe;
        if (auto failure = OpenDatabase(probe, options.Match)) {
            err << kProgramPrefix << *failure << '\n';
            return 1;
        }
    }
    if (options.CsvInput) return RunCsv(in, out, err, options);
    if (options.Jobs <= 1) return RunLinesSerially(in, out, err, options);
    return RunLinesInParallel(in, out, err, options);
}

int RunEval(const EvalOptions& options, std::ostream& err) {
    FdSink out(process::StandardDescriptor(STDOUT_FILENO));
    if (options.File == "-") {
        FdSource in(process::StandardDescriptor(STDIN_FILENO));
        return RunLines(in, out, err, options);
    }
    const int fd = ::open(options.File.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err << kProgramPrefix << "cannot read " << options.File << ": " << std::strerror(errno)
            << '\n';
        return 2;
    }
    struct stat status {};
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
