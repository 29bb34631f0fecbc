// A run with several workers. The calling thread reads and cuts the input
// into batches of lines (or of a spreadsheet's whole records); each worker answers whole batches
// with its own line handler (its own runner, connector and connection); one writer thread writes
// the batches' answers in input order. Nothing is shared but the batches, and at most a fixed
// number of them are in flight, so memory stays bounded whatever the input's length and
// the number of workers. A signal stops the run between two batches' answers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "eval/json/LineReader.h"
#include "eval/json/LineSplitter.h"
#include "eval/run/CsvRun.h"
#include "eval/run/Interruption.h"
#include "eval/run/LineHandler.h"
#include "eval/run/Options.h"
#include "eval/run/RunLines.h"
#include "eval/run/ThreadMemory.h"

namespace telvaro::eval::run {
namespace {

// How often the writer looks for a signal while it waits.
constexpr std::chrono::milliseconds kSignalLook{50};

// Why the run stopped early.
struct Stop {
    enum class Kind { None, Failure, OutOfMemory, Write, Read, Usage, Interrupted };
    Kind What = Kind::None;
    std::string Message;  // empty for OutOfMemory
};

struct Batch {
    struct Line {
        std::size_t Offset;
        std::size_t Length;
        std::uint64_t Number;
        bool TooLong;
    };
    std::string Input;
    std::vector<Line> Lines;
    // A spreadsheet's piece instead: Input holds whole records from this line
    // on, and after them maybe a record that was passed over.
    std::int64_t FirstLine = 0;
    std::int64_t FirstRow = 0;
    std::optional<std::int64_t> TooLongLine;

    // Filled in by a worker (a long reply's text in its file).
    SpillBuffer Output;
    bool AnyInvalid = false;
    RunTally Tally;
    std::vector<report::IndexEntry> Report;
    // The database could not be used, memory ran short, or another failure
    // ended the run; Output holds the answers of the lines before it.
    std::optional<Stop> Failure;
    bool Done = false;
};

class Pipeline {
  public:
    Pipeline(ByteSink& out, const EvalOptions& options,
             const spreadsheet::CsvLayout* layout = nullptr)
        : out_(out), options_(options), layout_(layout) {
        if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    }
    ~Pipeline() {
        // Only when the run did not get to Finish: stop and wait all the same.
        if (writer_.joinable() || !workers_.empty()) {
            StopWith(Stop::Kind::Failure, "the run was cut short");
            JoinAll();
        }
        for (int fd : wake_) {
            if (fd >= 0) ::close(fd);
        }
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Becomes readable when the run must stop: a read waiting on the input
    // gives up then.
    int WakeFd() const { return wake_[0]; }

    // The writer and as many workers as can be started. When not all start
    // the run goes on with those that did, saying so on `err`; false when
    // not even one did (nothing is read then: the caller answers alone).
    bool Start(std::ostream& err) {
        const WorkerBound bound = WorkersToStart(options_.Jobs, DatabaseBytes());
        const unsigned fit = bound.Count;
        std::string why = bound.Why;
        if (fit <= 1) {
            // One worker beside a reader and a writer only costs the memory
            // the one thread needs: it answers alone.
            err << kProgramPrefix << "started 1 of " << options_.Jobs << " workers (" << why
                << "); going on with 1\n";
            return false;
        }
        BoundThreadMemory(fit);
        try {
            writer_ = std::thread([this] { WriteInOrder(); });
            while (workers_.size() < fit) workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            why = error.code().message();
        }
        if (!workers_.empty() && writer_.joinable()) {
            {
                // More batches than the workers started can answer at once
                // only hold memory (and a long reply's temporary file).
                std::lock_guard lock(mutex_);
                maxInFlight_ = 2 * workers_.size() + 2;
            }
            if (!why.empty()) {
                err << kProgramPrefix << "started " << workers_.size() << " of " << options_.Jobs
                    << " workers (" << why << "); going on with " << workers_.size() << '\n';
            }
            return true;
        }
        err << kProgramPrefix << "cannot start the workers (" << why
            << "); answering on one thread\n";
        StopWith(Stop::Kind::None, "");
        JoinAll();
        return false;
    }

    // JSON Lines to CSV: the first line's own column names, set by the
    // reading thread before it hands on a batch.
    std::vector<std::string>& LineColumnNames() { return lineColumnNames_; }

    // Anything else that ends the run early, from the reading thread.
    void Abort(std::string message) { StopWith(Stop::Kind::Failure, std::move(message)); }
    void AbortForMemory() { StopWith(Stop::Kind::OutOfMemory, {}); }

    // False when the run stops early and no more input is wanted.
    bool Submit(std::unique_ptr<Batch> batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return inOrder_.size() < maxInFlight_ || StoppedLocked(); });
        if (StoppedLocked()) return false;
        Batch* raw = batch.get();
        inOrder_.push_back(std::move(batch));
        toDo_.push_back(raw);
        work_.notify_one();
        return true;
    }

    // The input cannot serve (found before any output).
    void StopAsUsage(std::string message) { StopWith(Stop::Kind::Usage, std::move(message)); }

    // The reading thread could not write the header.
    void StopWriting(std::string message) { StopWith(Stop::Kind::Write, std::move(message)); }

    void StopReading(std::string message) {
        std::lock_guard lock(mutex_);
        if (!StoppedLocked()) stop_ = Stop{Stop::Kind::Read, std::move(message)};
        // Batches already read are still answered and written.
        inputEnded_ = true;
        work_.notify_all();
        done_.notify_all();
    }

    bool Stopped() {
        std::lock_guard lock(mutex_);
        return StoppedLocked();
    }

    // Waits for every thread; returns the exit status.
    int Finish(std::ostream& err) {
        {
            std::lock_guard lock(mutex_);
            inputEnded_ = true;
            work_.notify_all();
            done_.notify_all();
        }
        JoinAll();
        switch (stop_.What) {
            case Stop::Kind::None:
                if (!FinishReport(options_, std::move(report_), err)) return 1;
                ReportTally(err, tally_, layout_ != nullptr);
                return anyInvalid_ ? 2 : 0;
            case Stop::Kind::Read:
                err << kProgramPrefix << "cannot read the input: " << stop_.Message << '\n';
                return 2;
            case Stop::Kind::Failure:
                err << kProgramPrefix << stop_.Message << '\n';
                return 1;
            case Stop::Kind::OutOfMemory:
                err << kProgramPrefix << ShortageMessage(static_cast<unsigned>(started_)) << '\n';
                return 1;
            case Stop::Kind::Interrupted:
                return 1;  // the caller ends by the signal
            case Stop::Kind::Write:
                ReportWriteFailure(err, stop_.Message);
                return 1;
            case Stop::Kind::Usage:
                err << kProgramPrefix << stop_.Message << '\n';
                return 2;
        }
        return 1;
    }

  private:
    // The size of the database file the run reads (0 without one).
    unsigned long long DatabaseBytes() const {
        if (options_.Match.QueryOnly) return 0;
        data::DataConnector probe;
        if (OpenDatabase(probe, options_.Match)) return 0;
        struct stat status {};
        if (::stat(probe.DatabasePath().c_str(), &status) != 0) return 0;
        return static_cast<unsigned long long>(status.st_size);
    }

    void JoinAll() {
        started_ = std::max(started_, workers_.size());
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
        if (writer_.joinable()) writer_.join();
    }

    // With the mutex held. A read failure lets the batches before it finish.
    bool StoppedLocked() const {
        return abandoned_ || (stop_.What != Stop::Kind::None && stop_.What != Stop::Kind::Read);
    }

    // Kind::None only ends the threads (a start that failed).
    void StopWith(Stop::Kind kind, std::string message) {
        std::lock_guard lock(mutex_);
        if (!StoppedLocked()) stop_ = Stop{kind, std::move(message)};
        if (kind == Stop::Kind::None) abandoned_ = true;
        if (wake_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &byte, 1);
        }
        room_.notify_all();
        work_.notify_all();
        done_.notify_all();
    }

    void Work() {
        LineHandler handler(options_.Match, options_.MaxLineBytes,
                            options_.Output.value_or(OutputForm::Json),
                            layout_ ? DialectOf(*layout_) : write::CsvDialect{});
        // Set before the first batch is handed on, read only after it.
        handler.UseLineColumnNames(&lineColumnNames_);
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock,
                           [this] { return !toDo_.empty() || inputEnded_ || StoppedLocked(); });
                if (StoppedLocked() || toDo_.empty()) return;
                batch = toDo_.front();
                toDo_.pop_front();
            }
            try {
                Answer(handler, *batch);
            } catch (const std::bad_alloc&) {
                batch->Failure = Stop{Stop::Kind::OutOfMemory, {}};
            } catch (const std::exception& error) {
                // What would end a run on one thread ends this one the same way.
                batch->Failure = Stop{Stop::Kind::Failure, error.what()};
            }
            batch->Tally = handler.TakeTally();
            batch->Report = handler.TakeReportEntries();
            std::lock_guard lock(mutex_);
            batch->Done = true;
            done_.notify_all();
        }
    }

    void Answer(LineHandler& handler, Batch& batch) const {
        std::string failure;
        batch.Output.Text().reserve(batch.Input.size() * 4);
        if (layout_) {
            spreadsheet::CsvPiece piece;
            piece.Text = batch.Input;
            piece.FirstLine = batch.FirstLine;
            piece.FirstRow = batch.FirstRow;
            piece.TooLongLine = batch.TooLongLine;
            if (!AnswerPiece(handler, *layout_, piece, options_.MaxLineBytes, batch.Output, failure,
                             batch.AnyInvalid)) {
                batch.Failure = Stop{Stop::Kind::Failure, failure};
            }
            return;
        }
        for (const Batch::Line& line : batch.Lines) {
            json::InputLine input;
            input.Number = line.Number;
            input.TooLong = line.TooLong;
            input.Text = std::string_view(batch.Input).substr(line.Offset, line.Length);
            const Reply::Kind kind = handler.Answer(input, batch.Output, failure);
            if (kind == Reply::Kind::DatabaseFailed) {
                batch.Failure = Stop{Stop::Kind::Failure, failure};
                return;
            }
            batch.AnyInvalid = batch.AnyInvalid || kind == Reply::Kind::Invalid;
        }
    }

    // A signal is seen here, between two batches: no more is written, and
    // everyone stops.
    void WriteInOrder() {
        for (;;) {
            std::unique_ptr<Batch> batch;
            {
                std::unique_lock lock(mutex_);
                const auto ready = [this] {
                    return StoppedLocked() || InterruptingSignal() != 0 ||
                           (!inOrder_.empty() && inOrder_.front()->Done) ||
                           (inputEnded_ && inOrder_.empty());
                };
                // The handler cannot wake a condition variable: look now and then.
                while (!done_.wait_for(lock, kSignalLook, ready)) {
                }
                if (InterruptingSignal() != 0 && !StoppedLocked()) {
                    lock.unlock();
                    StopWith(Stop::Kind::Interrupted, "");
                    return;
                }
                if (StoppedLocked() || inOrder_.empty()) return;
                batch = std::move(inOrder_.front());
                inOrder_.pop_front();
                anyInvalid_ = anyInvalid_ || batch->AnyInvalid;
                tally_.Add(batch->Tally);
                for (report::IndexEntry& entry : batch->Report) report_.push_back(std::move(entry));
                room_.notify_one();
            }
            try {
                batch->Output.WriteTo(out_);
            } catch (const StreamFailure& failed) {
                StopWith(Stop::Kind::Write, failed.what());
                return;
            }
            if (batch->Failure) {
                StopWith(batch->Failure->What, std::move(batch->Failure->Message));
                return;
            }
        }
    }

    ByteSink& out_;
    const EvalOptions& options_;
    const spreadsheet::CsvLayout* layout_;  // for a spreadsheet's pieces
    std::size_t maxInFlight_ = 2;
    int wake_[2] = {-1, -1};

    std::mutex mutex_;
    std::condition_variable room_, work_, done_;
    std::deque<std::unique_ptr<Batch>> inOrder_;  // read, not yet written
    std::deque<Batch*> toDo_;                     // read, not yet taken by a worker
    bool inputEnded_ = false;
    bool anyInvalid_ = false;
    bool abandoned_ = false;
    std::vector<std::string> lineColumnNames_;
    RunTally tally_;                          // of the batches written
    std::vector<report::IndexEntry> report_;  // their students' index lines, in order
    Stop stop_;
    std::size_t started_ = 0;  // workers, for the messages

    std::thread writer_;
    std::vector<std::thread> workers_;
};

// A batch is handed on at this size, or when the next read may wait.
constexpr std::size_t kBatchBytes = std::size_t{1} << 16;
// With a database each line takes long enough that small batches share the
// work out better.
constexpr std::size_t kBatchLines = 1024, kDatabaseBatchLines = 16;

// Reads more of the input into `source` (the line splitter or the CSV
// chunker). False when reading ends here: the input failed, which the
// pipeline is told, or the pipeline stopped meanwhile.
template <typename Source>
bool Refill(Source& source, Pipeline& pipeline) {
    try {
        source.Fill();
    } catch (const StreamFailure& failed) {
        pipeline.StopReading(failed.what());
        return false;
    }
    return !pipeline.Stopped();
}

}  // namespace

int RunLinesInParallel(ByteSource& in, ByteSink& out, std::ostream& err,
                       const EvalOptions& options) {
    Pipeline pipeline(out, options);
    if (!pipeline.Start(err)) return RunLinesSerially(in, out, err, options);
    in.CancelWhenReadable(pipeline.WakeFd());
    // CSV output's header, named after the first line's own columns: written
    // by this thread before any batch is handed on, so before any answer.
    bool headerWritten = options.Output.value_or(OutputForm::Json) == OutputForm::Json;
    const auto writeHeader = [&](std::string_view firstLine) {
        headerWritten = true;
        if (!firstLine.empty()) pipeline.LineColumnNames() = json::ColumnNamesOfLine(firstLine);
        LineHandler handler(options.Match, options.MaxLineBytes,
                            options.Output.value_or(OutputForm::Json));
        if (auto clash = ClashingColumns(pipeline.LineColumnNames(), handler.ColumnNames(),
                                         ColumnsFrom::JsonLines)) {
            pipeline.StopAsUsage(std::move(*clash));
            return false;
        }
        handler.UseLineColumnNames(&pipeline.LineColumnNames());
        std::string head;
        handler.AppendHeader(head, handler.LineCarriedNames());
        try {
            out.Write(head);
            return true;
        } catch (const StreamFailure& failed) {
            pipeline.StopWriting(failed.what());
            return false;
        }
    };

    const std::size_t batchLines = options.Match.QueryOnly ? kBatchLines : kDatabaseBatchLines;
    json::LineSplitter splitter(in, options.MaxLineBytes);
    auto batch = std::make_unique<Batch>();
    const auto handOn = [&] {
        if (batch->Lines.empty()) return true;
        const bool more = pipeline.Submit(std::move(batch));
        batch = std::make_unique<Batch>();
        return more;
    };
    // The reading thread's own failures (memory for a batch) end the run.
    try {
        json::InputLine line;
        for (;;) {
            const json::LineSplitter::Step step = splitter.Next(line);
            if (step == json::LineSplitter::Step::End) {
                handOn();
                break;
            }
            if (step == json::LineSplitter::Step::NeedInput) {
                if (!handOn() || !Refill(splitter, pipeline)) break;
                continue;
            }
            if (!line.TooLong && IsBlankLine(line.Text)) continue;
            if (!headerWritten && !writeHeader(line.TooLong ? std::string_view() : line.Text))
                break;
            batch->Lines.push_back(
                {batch->Input.size(), line.Text.size(), line.Number, line.TooLong});
            batch->Input += line.Text;
            if ((batch->Input.size() >= kBatchBytes || batch->Lines.size() >= batchLines) &&
                !handOn())
                break;
        }
        if (!headerWritten) writeHeader({});
    } catch (const std::bad_alloc&) {
        pipeline.AbortForMemory();
    } catch (const std::exception& error) {
        pipeline.Abort(error.what());
    }
    in.CancelWhenReadable(-1);
    return pipeline.Finish(err);
}

int RunCsvInParallel(spreadsheet::CsvChunker& rows, const spreadsheet::CsvLayout& layout,
                     ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    Pipeline pipeline(out, options, &layout);
    if (!pipeline.Start(err)) return RunCsvSerially(rows, layout, out, err, options);
    in.CancelWhenReadable(pipeline.WakeFd());
    try {
        spreadsheet::CsvPiece piece;
        for (;;) {
            const spreadsheet::CsvChunker::Step step = rows.Next(piece);
            if (step == spreadsheet::CsvChunker::Step::End) break;
            if (step == spreadsheet::CsvChunker::Step::NeedInput) {
                if (!Refill(rows, pipeline)) break;
                continue;
            }
            auto batch = std::make_unique<Batch>();
            batch->Input = piece.Text;
            batch->FirstLine = piece.FirstLine;
            batch->FirstRow = piece.FirstRow;
            batch->TooLongLine = piece.TooLongLine;
            if (!pipeline.Submit(std::move(batch))) break;
        }
    } catch (const std::bad_alloc&) {
        pipeline.AbortForMemory();
    } catch (const std::exception& error) {
        pipeline.Abort(error.what());
    }
    in.CancelWhenReadable(-1);
    return pipeline.Finish(err);
}

}  // namespace telvaro::eval::run
