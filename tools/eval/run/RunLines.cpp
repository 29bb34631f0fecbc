#include "eval/run/RunLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "eval/json/LineReader.h"
#include "eval/json/LineSplitter.h"
#include "eval/report/ReportFiles.h"
#include "eval/run/CsvRun.h"
#include "eval/run/Interruption.h"
#include "eval/run/LineHandler.h"
#include "eval/run/Runner.h"
#include "eval/run/SerialRun.h"
#include "eval/run/WorkbookOutput.h"
#include "eval/run/WorkbookRun.h"
#include "process/StandardDescriptors.h"

namespace telvaro::eval::run {

void ReportWriteFailure(std::ostream& err, std::string_view cause) {
    if (EndsByBrokenPipe()) return;
    err << kProgramPrefix << "cannot write the output: " << cause << '\n';
}

std::string ShortageMessage(unsigned workers) {
    if (workers <= 1) return "out of memory";
    return "out of memory with " + std::to_string(workers) +
           " workers; try --jobs 1 or a lower number";
}

int RunLinesSerially(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    LineHandler handler(options.Match, options.MaxLineBytes,
                        options.Output.value_or(OutputForm::Json));
    json::LineSplitter splitter(in, options.MaxLineBytes);
    SpillBuffer pending;
    pending.Text().reserve(kOutputBlockBytes * 2);
    // CSV output: the first line's own columns name the header's.
    std::vector<std::string> columnNames;
    handler.UseLineColumnNames(&columnNames);
    bool headerWritten = options.Output.value_or(OutputForm::Json) == OutputForm::Json;
    bool clash = false;
    const int status = RunSerially<json::LineSplitter, json::InputLine>(
        splitter, out, err, pending, [&](const json::InputLine& line, std::string& failure) {
            if (!line.TooLong && IsBlankLine(line.Text)) return ItemOutcome::Answered;
            if (!headerWritten) {
                if (!line.TooLong) columnNames = json::ColumnNamesOfLine(line.Text);
                if (auto message = ClashingColumns(columnNames, handler.ColumnNames(),
                                                   ColumnsFrom::JsonLines)) {
                    // Before any output, as for a sheet's header.
                    clash = true;
                    failure = std::move(*message);
                    return ItemOutcome::Failed;
                }
                handler.AppendHeader(pending.Text(), handler.LineCarriedNames());
                headerWritten = true;
            }
            Reply::Kind kind = Reply::Kind::DatabaseFailed;
            try {
                kind = handler.Answer(line, pending, failure);
            } catch (const std::bad_alloc&) {
                failure = ShortageMessage(1);
            } catch (const std::exception& error) {
                failure = error.what();  // ends the run as a database failure does
            }
            if (kind == Reply::Kind::DatabaseFailed) return ItemOutcome::Failed;
            return kind == Reply::Kind::Invalid ? ItemOutcome::Invalid : ItemOutcome::Answered;
        });
    if (clash) return 2;
    if (status == 1) return status;
    if (!headerWritten) {
        // No line at all: the header alone.
        std::string header;
        handler.AppendHeader(header, handler.LineCarriedNames());
        try {
            out.Write(header);
        } catch (const StreamFailure& failed) {
            ReportWriteFailure(err, failed.what());
            return 1;
        }
    }
    if (!FinishReport(options, handler.TakeReportEntries(), err)) return 1;
    ReportTally(err, handler.Tally(), false);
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
    if (options.Workbook) return RunWorkbook(in, out, err, options);
    if (options.CsvInput) return RunCsv(in, out, err, options);
    if (options.Jobs <= 1) return RunLinesSerially(in, out, err, options);
    return RunLinesInParallel(in, out, err, options);
}

bool FinishReport(const EvalOptions& options, std::vector<report::IndexEntry> entries,
                  std::ostream& err) {
    if (!options.Match.ReportDirectory) return true;
    try {
        const DatabaseFacts database = ReadDatabaseFacts(options.Match);
        report::WriteReportIndex(
            *options.Match.ReportDirectory, entries,
            report::PageFacts{report::RunDate(), database.Path, database.FictionalSample});
        return true;
    } catch (const report::ReportFailure& failure) {
        err << kProgramPrefix << failure.what() << '\n';
        return false;
    } catch (const DatabaseFailure& failure) {
        err << kProgramPrefix << failure.what() << '\n';
        return false;
    }
}

namespace {

// The report's directory as this run made it: when the run ends before
// any page is written (a missing database, a refused header, an output that
// cannot be written), the empty directory is removed again, so the corrected
// run is not refused for it. A directory that was there before, or that
// holds anything, stays.
class MadeReportDirectory {
  public:
    MadeReportDirectory() = default;
    ~MadeReportDirectory() {
        if (!directory_.empty()) ::rmdir(directory_.c_str());
    }
    MadeReportDirectory(const MadeReportDirectory&) = delete;
    MadeReportDirectory& operator=(const MadeReportDirectory&) = delete;

    void Made(const std::string& directory) { directory_ = directory; }
    // The run was completed: whatever it holds is the run's result.
    void Keep() { directory_.clear(); }

  private:
    std::string directory_;
};

// The report's directory is made once the input is open, so a FILE that
// cannot be read leaves nothing behind. Nothing when all is well; otherwise
// the exit status, the message written.
std::optional<int> PrepareReport(const EvalOptions& options, std::ostream& err,
                                 MadeReportDirectory& made) {
    if (!options.Match.ReportDirectory) return std::nullopt;
    try {
        if (report::PrepareReportDirectory(*options.Match.ReportDirectory, options.ForceReport))
            made.Made(*options.Match.ReportDirectory);
        return std::nullopt;
    } catch (const report::ReportDirectoryExists& exists) {
        err << kProgramPrefix << exists.what() << '\n';
        return 2;
    } catch (const report::ReportFailure& failure) {
        err << kProgramPrefix << failure.what() << '\n';
        return 1;
    }
}

}  // namespace

namespace {

// Into the workbook, the file --output-file names, or standard output.
int RunInto(ByteSource& in, std::ostream& err, const EvalOptions& options) {
    if (options.WorkbookOutput) return WriteWorkbookOutput(in, err, options);
    if (!options.OutputFile) {
        FdSink out(process::StandardDescriptor(STDOUT_FILENO));
        return RunLines(in, out, err, options);
    }
    const int fd =
        ::open(options.OutputFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        err << kProgramPrefix << "cannot write " << *options.OutputFile << ": "
            << std::strerror(errno) << '\n';
        return 1;
    }
    FdSink out(fd);
    const int status = RunLines(in, out, err, options);
    if (::close(fd) != 0 && status != 1) {
        err << kProgramPrefix << "cannot write " << *options.OutputFile << ": "
            << std::strerror(errno) << '\n';
        return 1;
    }
    return status;
}

}  // namespace

int RunEval(const EvalOptions& options, std::ostream& err) {
    if (options.WorkbookOutput && !options.OutputFile &&
        ::isatty(process::StandardDescriptor(STDOUT_FILENO))) {
        err << kProgramPrefix
            << "a workbook is not written to a terminal: add --output-file NAME.xlsx, or send "
               "the output to a file (see telvaro-eval --help)\n";
        return 2;
    }
    MadeReportDirectory made;
    if (options.File == "-") {
        if (const auto status = PrepareReport(options, err, made)) return *status;
        FdSource in(process::StandardDescriptor(STDIN_FILENO));
        const int exitStatus = RunInto(in, err, options);
        if (exitStatus == 0) made.Keep();
        return exitStatus;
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
    if (const auto status = PrepareReport(options, err, made)) {
        ::close(fd);
        return *status;
    }
    FdSource in(fd);
    const int exitStatus = RunInto(in, err, options);
    ::close(fd);
    if (exitStatus == 0) made.Keep();
    return exitStatus;
}

}  // namespace telvaro::eval::run
