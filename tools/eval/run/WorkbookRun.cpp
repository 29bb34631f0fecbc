#include "eval/run/WorkbookRun.h"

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
            throw StreamFailure(name_ + ": " + failure.what());
        }
    }

  private:
    std::unique_ptr<ByteSource> rows_;
    std::string name_;
};

}  // namespace

int RunWorkbook(ByteSource& in, ByteSink& out, std::ostream& err, const EvalOptions& options) {
    const std::string name = options.File == "-" ? "standard input" : options.File;
    std::string bytes;
    try {
        char block[1 << 16];
        while (const std::size_t count = in.Read(block, sizeof block)) {
            bytes.append(block, count);
            if (bytes.size() > kMostWorkbookBytes) {
                err << kProgramPrefix << name
                    << ": larger than 256 MiB, far more than any class's workbook\n";
                return 2;
            }
        }
    } catch (const StreamFailure& failure) {
        err << kProgramPrefix << "cannot read the input: " << failure.what() << '\n';
        return 2;
    }
    std::unique_ptr<ByteSource> rows;
    try {
        rows = workbook::OpenWorkbookRows(std::move(bytes), *options.Workbook, options.Sheet);
    } catch (const workbook::WorkbookFault& fault) {
        err << kProgramPrefix << name << ": " << fault.what() << '\n';
        return 2;
    }
    NamedRows named(std::move(rows), name);
    return RunCsv(named, out, err, options);
}

}  // namespace telvaro::eval::run
