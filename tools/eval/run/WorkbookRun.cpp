/*
 * Feeds a workbook's sheet into the CSV run. The input is read whole, opened as rows of text, and
 * those rows pass through NamedRows, which puts the workbook's name before any fault, and
 * FirstThenRest, which hands back the piece that was read ahead. Faults found before the run
 * starts end with status 2 and a message; after that the status is whatever RunCsv gives.
 */
#include "eval/run/WorkbookRun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "eval/run/CsvRun.h"
#include "eval/run/RunLines.h"
#include "eval/workbook/WorkbookRows.h"
#include "eval/workbook/ZipParts.h"

namespace telvaro::eval::run {
namespace {

// The rows' faults name the workbook, as the ones found on opening it do.
class NamedRows final : public ByteSource {
  public:
    NamedRows(std::unique_ptr<ByteSource> rows, std::string name)
        : rows_(std::move(rows)), name_(std::move(name)) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        try {
            return rows_->Read(buffer, size);
        } catch (const StreamFailure& failure) {
            // Only the message is carried over, now as "name: fault".
            throw StreamFailure(name_ + ": " + failure.what());
        }
    }

  private:
    std::unique_ptr<ByteSource> rows_;
    std::string name_;
};

// What was read ahead, then the rest.
class FirstThenRest final : public ByteSource {
  public:
    // Keeps a reference to the rest, which must outlive this object.
    FirstThenRest(std::string first, ByteSource& rest) : first_(std::move(first)), rest_(rest) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        // A read never joins the two parts: it may come back short at the end of the first piece,
        // and the next one goes on with the rest. The end, a count of 0, is thus reported by the
        // rest alone, even when the first piece is empty.
        if (used_ == first_.size()) return rest_.Read(buffer, size);
        const std::size_t count = std::min(size, first_.size() - used_);
        std::memcpy(buffer, first_.data() + used_, count);
        used_ += count;
        return count;
    }

  private:
    std::string first_;
    std::size_t used_ = 0;
    ByteSource& rest_;
};

}  // namespace

std::optional<std::string> ReadWholeInput(ByteSource& in) {
    std::string bytes;
    char block[1 << 16];
    while (const std::size_t count = in.Read(block, sizeof block)) {
        bytes.append(block, count);
        // Tested after each block, so exactly 256 MiB still pass and at most one block of 64 KiB
        // is held beyond the limit before giving up.
        if (bytes.size() > kMostWorkbookBytes) return std::nullopt;
    }
    return bytes;
}

int RunWorkbook(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    const std::string name = options.File == "-" ? "standard input" : options.File;
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeInput(in);
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    if (!bytes) {
        err << kProgramPrefix << name
            << ": larger than 256 MiB, far more than any class's workbook\n";
        return 2;
    }
    std::unique_ptr<ByteSource> rows;
    try {
        // options.Workbook must be set, as it is dereferenced unchecked. The bytes are moved, not
        // copied, so up to 256 MiB are not held twice, and bytes must not be used afterwards.
        rows = workbook::OpenWorkbookRows(std::move(*bytes), *options.Workbook, options.Sheet);
    } catch (const workbook::WorkbookFault& fault) {
        err << kProgramPrefix << name << ": " << fault.what() << '\n';
        return 2;
    }
    NamedRows named(std::move(rows), name);
    // The first rows are read before the run: a fault the sheet shows at
    // once (no sheet of that name in an .ods) is the workbook's, as above.
    std::string first(std::size_t{1} << 16, '\0');
    try {
        // The string is cut to what was read; otherwise the run would see the unused zeros as
        // input.
        first.resize(named.Read(first.data(), first.size()));
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << failure.what() << '\n';
        return 2;
    }
    // The source refers to named, so both stay in this scope until RunCsv returns.
    FirstThenRest source(std::move(first), named);
    return RunCsv(source, out, err, options);
}

}  // namespace telvaro::eval::run
