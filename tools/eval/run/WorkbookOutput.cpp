/*
 * Runs the same input twice, once for a row per student and once for a row per university, and
 * turns the two CSV texts into the sheets of one workbook. Each run writes into a SpillSink;
 * CsvRows reads that text back as records, and RefusedRows and StepsRows filter the summary's
 * records for their own sheets. Those two share the summary's single reading position, so the
 * sheets are written one after another, each starting with a Rewind. The workbook is built under a
 * temporary name and only renamed or copied to its destination once it has closed without a fault.
 */
#include "eval/run/WorkbookOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "eval/run/RunLines.h"
#include "eval/run/WorkbookRun.h"
#include "eval/run/WorkbookSheets.h"
#include "process/StandardDescriptors.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval::run {
namespace {

// The refusal's columns, and the start of every form's own columns.
constexpr std::string_view kRefusalColumns[] = {"status", "message", "focus", "column",
                                                "value",  "cell",    "also"};

// A run's output held in a spill file, so that a list of millions of
// universities waits on disk.
class SpillSink final : public ByteSink {
  public:
    // The text grows in memory first and then moves to disk when the buffer says it is full, so a
    // single write may pass the buffer's limit for a moment.
    void Write(std::string_view bytes) override {
        held_.Text() += bytes;
        try {
            held_.SpillIfFull();
        } catch (const SpillFailure& failure) {
            // A run writing to a ByteSink is told of trouble by StreamFailure, so a spill fault is
            // passed on as one, with its text and cause kept.
            throw StreamFailure(failure.what(), {}, failure.Cause());
        }
    }
    const SpillBuffer& Held() const { return held_; }

  private:
    SpillBuffer held_;
};

// A CSV text as the run wrote it, a record at a time: its separator is the
// one its header uses.
class CsvRows final : public SheetRows {
  public:
    explicit CsvRows(const SpillBuffer& text) : text_(text) {}

    // Has to be called before the first Next, and again for each further pass. A fresh reader is
    // made each time; it holds a pointer to this object, which must therefore stay where it is
    // while the rows are read.
    void Rewind() override {
        std::string start(std::size_t{1} << 16, '\0');
        start.resize(text_.ReadAt(0, start.data(), start.size()));
        // Only the first 64 KiB are searched. Without a line end in them find gives npos, and min
        // takes the whole piece as the header.
        const std::string_view header(start.data(), std::min(start.find('\n'), start.size()));
        char separator = ',';
        for (const char candidate : {';', '\t'}) {
            // A candidate must occur strictly more often than the best so far, so a comma wins a
            // tie. The header "id;name;status" has two semicolons and no comma, which makes the
            // separator ';'.
            if (std::count(header.begin(), header.end(), candidate) >
                std::count(header.begin(), header.end(), separator)) {
                separator = candidate;
            }
        }
        csv::ReaderOptions options;
        options.Separator = separator;
        options.MaxRecordBytes = std::size_t{1} << 30;
        at_ = 0;
        reader_ = std::make_unique<csv::Reader>(
            [this](char* buffer, std::size_t size) {
                const std::size_t count = text_.ReadAt(at_, buffer, size);
                at_ += count;
                return count;
            },
            options);
    }

    bool Next(std::vector<std::string>& row) override {
        if (!reader_ || reader_->Next() != csv::Reader::Result::Record) return false;
        const csv::Record& record = reader_->Current();
        row.resize(record.size());
        // Assigning into the strings already in the row reuses their storage from one record to
        // the next.
        for (std::size_t i = 0; i < record.size(); ++i) row[i].assign(record[i]);
        return true;
    }

  private:
    const SpillBuffer& text_;
    std::uint64_t at_ = 0;
    std::unique_ptr<csv::Reader> reader_;
};

// A name that is not there gives header.size(), an index past the end, which the callers test for
// instead of a separate "not found".
std::size_t IndexOf(const std::vector<std::string>& header, std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

// The summary's rows that are no answer, with the carried columns and the
// refusal's.
class RefusedRows final : public SheetRows {
  public:
    RefusedRows(SheetRows& summary, std::size_t carried) : summary_(summary), carried_(carried) {}

    void Rewind() override {
        summary_.Rewind();
        columns_.clear();
        first_ = true;
    }

    // The first row read is the header. It settles which columns are taken and then passes through
    // the same selection as the data, so titles and cells cannot get out of step.
    bool Next(std::vector<std::string>& row) override {
        for (;;) {
            if (!summary_.Next(read_)) return false;
            if (first_) {
                first_ = false;
                for (std::size_t c = 0; c < carried_; ++c) columns_.push_back(c);
                // The refusal's columns are looked up by name. One the summary lacks gets an index
                // past the row's end and comes out as an empty cell, so the sheet keeps its shape.
                for (const std::string_view name : kRefusalColumns)
                    columns_.push_back(IndexOf(read_, name));
                status_ = IndexOf(read_, "status");
            } else if (status_ >= read_.size() || read_[status_] == "ok") {
                continue;
            }
            row.clear();
            for (const std::size_t c : columns_) row.push_back(c < read_.size() ? read_[c] : "");
            return true;
        }
    }

  private:
    SheetRows& summary_;
    std::size_t carried_;
    std::vector<std::size_t> columns_;
    std::size_t status_ = 0;
    bool first_ = true;
    std::vector<std::string> read_;
};

// Each figure's steps, a row per student and figure.
class StepsRows final : public SheetRows {
  public:
    StepsRows(SheetRows& summary, std::size_t carried) : summary_(summary), carried_(carried) {}

    void Rewind() override {
        summary_.Rewind();
        header_.clear();
        column_ = 0;
        // With read_ empty the scan in Next finds nothing to do, so the first call after the
        // header goes straight on to read a student's row.
        read_.clear();
    }

    // One summary row can give several rows here, so column_ remembers between calls where the
    // scan of read_ stopped. A new student is read only when the columns of the last one are used
    // up; a student without steps gives no row.
    bool Next(std::vector<std::string>& row) override {
        if (header_.empty()) {
            if (!summary_.Next(header_)) return false;
            row.assign(header_.begin(),
                       header_.begin() + static_cast<long>(std::min(carried_, header_.size())));
            row.insert(row.end(), {"figure", "steps"});
            return true;
        }
        for (;;) {
            for (; column_ < header_.size() && column_ < read_.size(); ++column_) {
                const std::string& name = header_[column_];
                // Carried columns are passed over even when their title ends in "_steps", since
                // they belong to the input and not to the answer.
                if (column_ < carried_ || !name.ends_with("_steps") || read_[column_].empty())
                    continue;
                row.assign(read_.begin(),
                           read_.begin() + static_cast<long>(std::min(carried_, read_.size())));
                // Six characters are the length of "_steps": a column "score_steps" gives the
                // figure "score".
                row.push_back(name.substr(0, name.size() - 6));
                // The increment moves past this column before returning; without it the next call
                // would give the same row again.
                row.push_back(read_[column_++]);
                return true;
            }
            if (!summary_.Next(read_)) return false;
            column_ = 0;
        }
    }

  private:
    SheetRows& summary_;
    std::size_t carried_;
    std::vector<std::string> header_;
    std::vector<std::string> read_;
    std::size_t column_ = 0;
};

// The text's last line without its line end.
std::string_view LastLine(std::string_view text) {
    // Only one line end is taken off, so "a\nb\n" gives "b", and a text without any line end is
    // returned whole.
    if (text.ends_with('\n')) text.remove_suffix(1);
    const std::size_t start = text.rfind('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

// Copies until read reports the end with 0. On failure errno still tells of the open, read or
// write that failed, because the caller puts it in its message.
bool CopyFile(const std::string& path, int to) {
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    char block[1 << 16];
    bool done = true;
    for (;;) {
        const ssize_t count = ::read(from, block, sizeof block);
        if (count == 0) break;
        if (count < 0 || !WriteAll(to, std::string_view(block, static_cast<std::size_t>(count)))) {
            done = false;
            break;
        }
    }
    // close may set errno itself, so the value is kept across it.
    const int saved = errno;
    ::close(from);
    errno = saved;
    return done;
}

}  // namespace

int WriteWorkbookOutput(ByteSource& in, std::ostream& err, const EvalOptions& options) {
    std::optional<std::string> read;
    try {
        // A ByteSource can be read through only once, but two runs need the input, so it is held
        // whole and each run gets a MemorySource over the same bytes.
        read = ReadWholeInput(in);
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    if (!read) {
        err << kProgramPrefix
            << "the input is larger than 256 MiB, more than a workbook's output holds\n";
        return 2;
    }
    const std::string& bytes = *read;
    // The inner runs must give plain text to a sink, so the copy has the workbook form and the
    // output file switched off.
    EvalOptions summary = options;
    summary.WorkbookOutput = false;
    summary.OutputFile.reset();
    summary.Output = OutputForm::Summary;
    MemorySource summaryIn(bytes);
    SpillSink summaryOut;
    std::ostringstream said;
    const int status = RunLines(summaryIn, summaryOut, said, summary);
    err << said.str();
    // Without text there is nothing to build from, and a status of 0 becomes 1 so that success is
    // not reported with no workbook written. Another status with text, such as some students
    // refused, goes on.
    if (status == 1 || summaryOut.Held().Empty()) return status == 0 ? 1 : status;
    EvalOptions universities = summary;
    universities.Output = OutputForm::Csv;
    // Reports, where asked for, come from the summary's run; the second run is not to make them
    // again.
    universities.Match.ReportDirectory.reset();
    MemorySource universitiesIn(bytes);
    SpillSink universitiesOut;
    std::ostringstream quiet;  // the summary's run has said it all ...
    const int listed = RunLines(universitiesIn, universitiesOut, quiet, universities);
    // ... unless the lists' run went otherwise: a student answered in the
    // summary but not in the lists (no room for a long reply) would leave
    // the Universities sheet short without a word.
    if (listed == 1 || listed != status || LastLine(quiet.str()) != LastLine(said.str())) {
        err << quiet.str() << kProgramPrefix
            << "the workbook is not written: listing the universities did not "
               "answer the students as the summary did (the last count above)\n";
        return 1;
    }

    CsvRows summaryRows(summaryOut.Held());
    CsvRows universitiesRows(universitiesOut.Held());
    std::string path;
    if (options.OutputFile) {
        // Being in the target's own directory keeps both names on one file system, which rename
        // needs to replace the target in one step.
        path = *options.OutputFile + ".partial";
    } else {
        const char* directory = std::getenv("TMPDIR");
        path = std::string(directory && *directory ? directory : "/tmp") + "/telvaro-eval-XXXXXX";
        // mkstemp writes the chosen name over the X's in path itself. The descriptor is closed at
        // once because the workbook is opened by name.
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            err << kProgramPrefix << "cannot make a temporary file in " << path << ": "
                << std::strerror(errno) << '\n';
            return 1;
        }
        ::close(fd);
    }
    std::optional<std::string> failed;
    try {
        summaryRows.Rewind();
        std::vector<std::string> header;
        summaryRows.Next(header);
        // Everything before "status" was carried over from the input: a header
        // "id,name,status,..." gives 2. Reading the header here costs nothing later, as Sheet
        // rewinds.
        const std::size_t carried = IndexOf(header, "status");
        // The writer lives inside the try, so when a sheet throws, its destructor closes the
        // workbook before the handlers run and before the file is removed below.
        WorkbookSheets writer(path);
        if (!writer.Opened()) {
            failed = "cannot be created";
        } else {
            writer.Sheet("Summary", summaryRows, carried);
            writer.Sheet("Universities", universitiesRows, carried);
            // From here on summaryRows is read through the filter; its Rewind starts the summary
            // over.
            RefusedRows refused(summaryRows, carried);
            writer.Sheet("Refused", refused, carried);
            if (options.Match.Explain) {
                StepsRows steps(summaryRows, carried);
                writer.Sheet("Steps", steps, carried);
            }
            failed = writer.Close();
        }
    } catch (const StreamFailure& failure) {
        failed = failure.what();
    } catch (const SpillFailure& failure) {
        failed = failure.what();
    }
    const std::string shown = options.OutputFile ? *options.OutputFile : "standard output";
    // The target is touched only after Close has succeeded, so an earlier workbook of that name
    // survives a failed run.
    if (!failed && options.OutputFile && ::rename(path.c_str(), options.OutputFile->c_str()) != 0) {
        failed = std::strerror(errno);
    }
    if (!failed && !options.OutputFile &&
        !CopyFile(path, process::StandardDescriptor(STDOUT_FILENO)))
        failed = std::strerror(errno);
    if (failed) ::unlink(path.c_str());
    // The temporary file goes in either case, as standard output has its own copy by now. A named
    // output's partial file is gone after the rename and needs removing only on failure.
    if (!options.OutputFile) ::unlink(path.c_str());
    if (failed) {
        err << kProgramPrefix << "cannot write the workbook to " << shown << ": " << *failed
            << '\n';
        return 1;
    }
    // A written workbook does not hide refused students: the summary's status is still the run's.
    return status;
}

}  // namespace telvaro::eval::run
