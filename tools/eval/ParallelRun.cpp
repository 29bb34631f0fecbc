// A run with several workers. The calling thread reads and cuts the input
// into batches of lines (or of a spreadsheet's rows); each worker answers whole batches with its
// own line handler (its own runner, connector and connection); one writer thread writes the
// batches' answers in input order. Nothing is shared but the batches, and at most a fixed number of
// them are in flight, so memory stays bounded whatever the input's length.

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CsvRun.h"
#include "LineHandler.h"
#include "LineSplitter.h"
#include "RunLines.h"

namespace telvaro::eval {
namespace {

struct Batch {
    struct Line {
        std::size_t Offset;
        std::size_t Length;
        std::uint64_t Number;
        bool TooLong;
    };
    std::string Input;
    std::vector<Line> Lines;
    // A spreadsheet's rows instead of lines: a record, or the reader's fault.
    struct Row {
        csv::Record Record;
        std::string Fault;
        std::int64_t FaultLine = 0;
    };
    std::vector<Row> Rows;

    // Filled in by a worker.
    std::string Output;
    bool AnyInvalid = false;
    std::optional<std::string> DatabaseFailure;  // Output holds the lines before it
    bool Done = false;
};

// Why the run stopped early.
struct Stop {
    enum class Kind { None, Database, Write, Read };
    Kind What = Kind::None;
    std::string Message;
};

class Pipeline {
  public:
    Pipeline(ByteSink& out, const EvalOptions& options, const CsvLayout* layout = nullptr)
        : out_(out), options_(options), layout_(layout), maxInFlight_(2 * options.Jobs + 2) {
        if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    }
    ~Pipeline() {
        for (int fd : wake_) {
            if (fd >= 0) ::close(fd);
        }
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Becomes readable when the run must stop: a read waiting on the input
    // gives up then.
    int WakeFd() const { return wake_[0]; }

    void Start() {
        writer_ = std::thread([this] { WriteInOrder(); });
        for (unsigned i = 0; i < options_.Jobs; ++i) workers_.emplace_back([this] { Work(); });
    }

    // False when the run stops early and no more input is wanted.
    bool Submit(std::unique_ptr<Batch> batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return inOrder_.size() < maxInFlight_ || stopped(); });
        if (stopped()) return false;
        Batch* raw = batch.get();
        inOrder_.push_back(std::move(batch));
        toDo_.push_back(raw);
        work_.notify_one();
        return true;
    }

    void StopReading(std::string message) {
        std::lock_guard lock(mutex_);
        if (!stopped()) stop_ = Stop{Stop::Kind::Read, std::move(message)};
        // Batches already read are still answered and written.
        inputEnded_ = true;
        work_.notify_all();
        done_.notify_all();
    }

    bool Stopped() {
        std::lock_guard lock(mutex_);
        return stopped();
    }

    // Waits for every thread; returns the exit status.
    int Finish(std::ostream& err) {
        {
            std::lock_guard lock(mutex_);
            inputEnded_ = true;
            work_.notify_all();
            done_.notify_all();
        }
        for (std::thread& worker : workers_) worker.join();
        writer_.join();
        switch (stop_.What) {
            case Stop::Kind::None:
                return anyInvalid_ ? 2 : 0;
            case Stop::Kind::Read:
                err << kProgramPrefix << "cannot read the input: " << stop_.Message << '\n';
                return 2;
            case Stop::Kind::Database:
                err << kProgramPrefix << stop_.Message << '\n';
                return 1;
            case Stop::Kind::Write:
                err << kProgramPrefix << "cannot write the output: " << stop_.Message << '\n';
                return 1;
        }
        return 1;
    }

  private:
    // With the mutex held. A read failure lets the batches before it finish.
    bool stopped() const {
        return stop_.What != Stop::Kind::None && stop_.What != Stop::Kind::Read;
    }

    void StopWith(Stop::Kind kind, std::string message) {
        std::lock_guard lock(mutex_);
        if (!stopped()) stop_ = Stop{kind, std::move(message)};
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
                            options_.Output.value_or(OutputForm::Json));
        std::string failure;
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return !toDo_.empty() || inputEnded_ || stopped(); });
                if (stopped() || toDo_.empty()) return;
                batch = toDo_.front();
                toDo_.pop_front();
            }
            batch->Output.reserve(batch->Input.size() * 4);
            for (const Batch::Line& line : batch->Lines) {
                InputLine input;
                input.Number = line.Number;
                input.TooLong = line.TooLong;
                input.Text = std::string_view(batch->Input).substr(line.Offset, line.Length);
                const Reply::Kind kind = handler.Answer(input, batch->Output, failure);
                if (kind == Reply::Kind::DatabaseFailed) {
                    batch->DatabaseFailure = failure;
                    break;
                }
                batch->AnyInvalid = batch->AnyInvalid || kind == Reply::Kind::Invalid;
            }
            for (const Batch::Row& row : batch->Rows) {
                if (!row.Fault.empty()) {
                    handler.AnswerBadRow(*layout_, row.FaultLine, row.Fault, batch->Output);
                    batch->AnyInvalid = true;
                    continue;
                }
                const Reply::Kind kind =
                    handler.AnswerRow(*layout_, row.Record, batch->Output, failure);
                if (kind == Reply::Kind::DatabaseFailed) {
                    batch->DatabaseFailure = failure;
                    break;
                }
                batch->AnyInvalid = batch->AnyInvalid || kind == Reply::Kind::Invalid;
            }
            std::lock_guard lock(mutex_);
            batch->Done = true;
            done_.notify_all();
        }
    }

    void WriteInOrder() {
        for (;;) {
            std::unique_ptr<Batch> batch;
            {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [this] {
                    return stopped() || (!inOrder_.empty() && inOrder_.front()->Done) ||
                           (inputEnded_ && inOrder_.empty());
                });
                if (stopped() || inOrder_.empty()) return;
                batch = std::move(inOrder_.front());
                inOrder_.pop_front();
                anyInvalid_ = anyInvalid_ || batch->AnyInvalid;
                room_.notify_one();
            }
            try {
                out_.Write(batch->Output);
            } catch (const StreamFailure& failed) {
                StopWith(Stop::Kind::Write, failed.what());
                return;
            }
            if (batch->DatabaseFailure) {
                StopWith(Stop::Kind::Database, *batch->DatabaseFailure);
                return;
            }
        }
    }

    ByteSink& out_;
    const EvalOptions& options_;
    const CsvLayout* layout_;  // for a spreadsheet's rows
    const std::size_t maxInFlight_;
    int wake_[2] = {-1, -1};

    std::mutex mutex_;
    std::condition_variable room_, work_, done_;
    std::deque<std::unique_ptr<Batch>> inOrder_;  // read, not yet written
    std::deque<Batch*> toDo_;                     // read, not yet taken by a worker
    bool inputEnded_ = false;
    bool anyInvalid_ = false;
    Stop stop_;

    std::thread writer_;
    std::vector<std::thread> workers_;
};

// A batch is handed on at this size, or when the next read may wait.
constexpr std::size_t kBatchBytes = std::size_t{1} << 16;
// With a database each line takes long enough that small batches share the
// work out better.
constexpr std::size_t kBatchLines = 1024, kDatabaseBatchLines = 16;

}  // namespace

int RunLinesInParallel(ByteSource& in, ByteSink& out, std::ostream& err,
                       const EvalOptions& options) {
    std::string head;  // CSV output's header
    LineHandler(options.Match, options.MaxLineBytes, options.Output.value_or(OutputForm::Json))
        .AppendHeader(head, {});
    try {
        if (!head.empty()) out.Write(head);
    } catch (const StreamFailure& failed) {
        err << kProgramPrefix << "cannot write the output: " << failed.what() << '\n';
        return 1;
    }
    Pipeline pipeline(out, options);
    in.CancelWhenReadable(pipeline.WakeFd());
    pipeline.Start();

    const std::size_t batchLines = options.Match.QueryOnly ? kBatchLines : kDatabaseBatchLines;
    LineSplitter splitter(in, options.MaxLineBytes);
    auto batch = std::make_unique<Batch>();
    const auto handOn = [&] {
        if (batch->Lines.empty()) return true;
        const bool more = pipeline.Submit(std::move(batch));
        batch = std::make_unique<Batch>();
        return more;
    };
    InputLine line;
    for (;;) {
        const LineSplitter::Step step = splitter.Next(line);
        if (step == LineSplitter::Step::End) {
            handOn();
            break;
        }
        if (step == LineSplitter::Step::NeedInput) {
            if (!handOn()) break;
            try {
                splitter.Fill();
            } catch (const StreamFailure& failed) {
                pipeline.StopReading(failed.what());
                break;
            }
            if (pipeline.Stopped()) break;
            continue;
        }
        if (!line.TooLong && IsBlankLine(line.Text)) continue;
        batch->Lines.push_back({batch->Input.size(), line.Text.size(), line.Number, line.TooLong});
        batch->Input += line.Text;
        if ((batch->Input.size() >= kBatchBytes || batch->Lines.size() >= batchLines) && !handOn())
            break;
    }
    in.CancelWhenReadable(-1);
    return pipeline.Finish(err);
}

int RunCsvInParallel(CsvInput& input, ByteSink& out, std::ostream& err,
                     const EvalOptions& options) {
    Pipeline pipeline(out, options, &input.Layout);
    input.Bytes.CancelWhenReadable(pipeline.WakeFd());
    pipeline.Start();

    const std::size_t batchRows = options.Match.QueryOnly ? kBatchLines : kDatabaseBatchLines;
    auto batch = std::make_unique<Batch>();
    std::size_t batchBytes = 0;
    bool stopped = false;
    const auto handOn = [&] {
        if (batch->Rows.empty()) return true;
        stopped = !pipeline.Submit(std::move(batch));
        batch = std::make_unique<Batch>();
        batchBytes = 0;
        return !stopped;
    };
    // The rows read so far go to the workers before a read that may wait.
    input.BeforeRead = [&] {
        if (!handOn()) throw csv::ReadFailure("the run has stopped");
    };
    for (bool reading = true; reading;) {
        switch (input.Reader.Next()) {
            case csv::Reader::Result::End:
                handOn();
                reading = false;
                break;
            case csv::Reader::Result::ReadFailed:
                if (!stopped && !pipeline.Stopped()) pipeline.StopReading(input.Reader.Error());
                reading = false;
                break;
            case csv::Reader::Result::BadRecord:
                batch->Rows.push_back({{}, input.Reader.Error(), input.Reader.ErrorLine()});
                break;
            case csv::Reader::Result::Record: {
                const csv::Record& record = input.Reader.Current();
                if (IsEmptyRow(record)) continue;
                batch->Rows.push_back({record, {}, 0});
                for (std::size_t i = 0; i < record.size(); ++i) batchBytes += record[i].size();
                break;
            }
        }
        if (reading && (batchBytes >= kBatchBytes || batch->Rows.size() >= batchRows) && !handOn())
            break;
    }
    input.BeforeRead = nullptr;
    input.Bytes.CancelWhenReadable(-1);
    return pipeline.Finish(err);
}

}  // namespace telvaro::eval
