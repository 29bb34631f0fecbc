/*
 * Sorts rows by figure, in memory while they fit and by an external merge once they do not. Add
 * gathers rows and, at the size limit, has SpillRows sort them and append them as one run to a
 * single temporary file. Emit either walks the sorted rows directly or merges the runs, with one
 * RunReader holding a buffer for each. Order among equal figures survives because each run is
 * sorted stably and runs are numbered in the order they were filled.
 */
#include "eval/base/FigureOrder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>
#include <utility>

#include "eval/base/SpillBuffer.h"

namespace telvaro::eval {
namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;

// The best figure first, an empty one last; equal ones keep their order.
bool Before(bool highestFirst, bool emptyA, double a, bool emptyB, double b) {
    // Two empty figures give false both ways round, so they tie, as the sort's strict ordering
    // requires.
    if (emptyA || emptyB) return !emptyA && emptyB;
    return highestFirst ? a > b : a < b;
}

// A row in the temporary file: empty flag, figure, the two sizes, then
// the name and the text.
constexpr std::size_t kHeader = 1 + sizeof(double) + 2 * sizeof(std::uint32_t);

// One run read back a buffer at a time.
class RunReader {
  public:
    RunReader(int fd, std::uint64_t offset, std::uint64_t size)
        : fd_(fd), next_(offset), end_(offset + size) {}

    // The next row, or false at the run's end; throws by `fail` when the file fails.
    template <typename Fail>
    bool Next(bool& empty, double& figure, std::string& name, std::string& text, Fail fail) {
        // A run may end only between rows: the buffer is used up and no bytes of the run are left
        // in the file.
        if (at_ == buffer_.size() && next_ == end_) return false;
        char header[kHeader];
        Take(header, kHeader, fail);
        empty = header[0] != 0;
        std::uint32_t nameSize = 0, textSize = 0;
        std::memcpy(&figure, header + 1, sizeof figure);
        std::memcpy(&nameSize, header + 1 + sizeof(double), sizeof nameSize);
        std::memcpy(&textSize, header + 1 + sizeof(double) + sizeof nameSize, sizeof textSize);
        name.resize(nameSize);
        Take(name.data(), nameSize, fail);
        text.resize(textSize);
        Take(text.data(), textSize, fail);
        return true;
    }

  private:
    template <typename Fail>
    void Take(char* into, std::size_t size, Fail fail) {
        while (size > 0) {
            if (at_ == buffer_.size()) {
                // The run ended inside a row. The callable passed in must not return, or the loop
                // would go on with nothing to read.
                if (next_ == end_) fail();
                buffer_.resize(
                    static_cast<std::size_t>(std::min<std::uint64_t>(kReadBuffer, end_ - next_)));
                std::size_t got = 0;
                while (got < buffer_.size()) {
                    // pread takes its own offset and leaves the descriptor's position alone, so
                    // all the readers can share one descriptor.
                    const ssize_t n = ::pread(fd_, buffer_.data() + got, buffer_.size() - got,
                                              static_cast<off_t>(next_ + got));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) fail();
                    got += static_cast<std::size_t>(n);
                }
                next_ += got;
                at_ = 0;
            }
            const std::size_t part = std::min(size, buffer_.size() - at_);
            std::memcpy(into, buffer_.data() + at_, part);
            at_ += part;
            into += part;
            size -= part;
        }
    }

    int fd_;
    std::uint64_t next_, end_;
    std::string buffer_;
    std::size_t at_ = 0;
};

}  // namespace

FigureOrder::FigureOrder(std::string spillDirectory, bool highestFirst, std::size_t runBytes)
    : directory_(std::move(spillDirectory)), highestFirst_(highestFirst), runBytes_(runBytes) {}

FigureOrder::~FigureOrder() {
    if (spill_ >= 0) ::close(spill_);
}

void FigureOrder::Fail(const char* doing) const {
    // A short read or write sets no errno, so callers clear it before they start; a zero here then
    // means the file ended early.
    const std::string cause = errno != 0 ? std::strerror(errno) : "the file came back short";
    throw SpillFailure(directory_, cause, doing);
}

void FigureOrder::Add(std::optional<double> figure, std::string_view name, std::string_view text) {
    // The offset is taken before the bytes are appended: with 10 bytes held, a name of 3 and a
    // text of 5 get offset 10, and the next row gets 18. An offset stays right when the string
    // reallocates, where a pointer would not.
    rows_.push_back({!figure.has_value(), figure.value_or(0.0), bytes_.size(),
                     static_cast<std::uint32_t>(name.size()),
                     static_cast<std::uint32_t>(text.size())});
    bytes_ += name;
    bytes_ += text;
    if (bytes_.size() >= runBytes_) SpillRows();
}

void FigureOrder::SortRows() {
    std::stable_sort(rows_.begin(), rows_.end(), [this](const Row& a, const Row& b) {
        return Before(highestFirst_, a.Empty, a.Figure, b.Empty, b.Figure);
    });
}

void FigureOrder::SpillRows() {
    if (rows_.empty()) return;
    if (spill_ < 0) {
        // mkstemp fills in the X's in place, so the path names the real file when it is unlinked.
        // From then on the open descriptor alone keeps the file alive.
        std::string path = directory_ + "/.telvaro-sort-XXXXXX";
        errno = 0;
        spill_ = ::mkstemp(path.data());
        if (spill_ < 0) Fail("make");
        ::unlink(path.c_str());
    }
    SortRows();
    std::string out;
    // Noted before any flush, since flush moves spilled_ forward; the difference at the end is the
    // run's size.
    const std::uint64_t start = spilled_;
    const auto flush = [&] {
        std::string_view rest = out;
        while (!rest.empty()) {
            errno = 0;
            const ssize_t n =
                ::pwrite(spill_, rest.data(), rest.size(), static_cast<off_t>(spilled_));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Fail("write");
            spilled_ += static_cast<std::uint64_t>(n);
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        out.clear();
    };
    for (const Row& row : rows_) {
        char header[kHeader];
        header[0] = row.Empty ? 1 : 0;
        std::memcpy(header + 1, &row.Figure, sizeof row.Figure);
        std::memcpy(header + 1 + sizeof(double), &row.NameSize, sizeof row.NameSize);
        std::memcpy(header + 1 + sizeof(double) + sizeof row.NameSize, &row.TextSize,
                    sizeof row.TextSize);
        out.append(header, kHeader);
        // Name and text lie side by side, so one append copies both.
        out.append(bytes_, row.Offset, std::size_t{row.NameSize} + row.TextSize);
        if (out.size() >= kReadBuffer) flush();
    }
    flush();
    runs_.push_back({start, spilled_ - start});
    rows_.clear();
    bytes_.clear();
}

void FigureOrder::Emit(
    const std::function<void(std::string_view name, std::string_view text)>& each) {
    // Nothing was spilled, so the rows are handed out straight from memory. The views point into
    // bytes_ and last only until it is cleared below.
    if (runs_.empty()) {
        SortRows();
        for (const Row& row : rows_) {
            const std::string_view all(bytes_.data() + row.Offset,
                                       std::size_t{row.NameSize} + row.TextSize);
            each(all.substr(0, row.NameSize), all.substr(row.NameSize));
        }
        rows_.clear();
        bytes_.clear();
        return;
    }
    // The rows still in memory become the last run, so the merge reads from one kind of source and
    // these latest rows lose ties to earlier ones.
    SpillRows();
    // Merge the runs: the best head first; on a tie the earlier run, whose
    // rows were read first.
    struct Head {
        bool Empty;
        double Figure;
        std::size_t Run;
        std::string Name, Text;
    };
    std::vector<RunReader> readers;
    std::vector<Head> heads(runs_.size());
    const auto fail = [this] { Fail("read"); };
    // The priority queue keeps its greatest element on top, so this says whether a comes out after
    // b. With figures 9 in run 0, 9 in run 1 and 7 in run 2, highest first, the order is run 0,
    // run 1, run 2.
    const auto later = [&](std::size_t a, std::size_t b) {
        const Head& x = heads[a];
        const Head& y = heads[b];
        if (Before(highestFirst_, x.Empty, x.Figure, y.Empty, y.Figure)) return false;
        if (Before(highestFirst_, y.Empty, y.Figure, x.Empty, x.Figure)) return true;
        return x.Run > y.Run;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> queue(later);
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        readers.emplace_back(spill_, runs_[r].Offset, runs_[r].Size);
        heads[r].Run = r;
        errno = 0;
        if (readers[r].Next(heads[r].Empty, heads[r].Figure, heads[r].Name, heads[r].Text, fail))
            queue.push(r);
    }
    // The queue holds run numbers and compares through heads, so a head may change only while its
    // number is out of the queue: pop, hand out, refill, then push again. A run with no more rows
    // is not pushed back.
    while (!queue.empty()) {
        const std::size_t r = queue.top();
        queue.pop();
        each(heads[r].Name, heads[r].Text);
        errno = 0;
        if (readers[r].Next(heads[r].Empty, heads[r].Figure, heads[r].Name, heads[r].Text, fail))
            queue.push(r);
    }
    runs_.clear();
    ::close(spill_);
    spill_ = -1;
    // A later spill makes a new file, whose first run must start at offset 0.
    spilled_ = 0;
}

}  // namespace telvaro::eval
