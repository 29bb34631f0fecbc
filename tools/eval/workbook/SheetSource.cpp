/*
 * Serves a sheet's CSV text on demand. Read copies from text_, and when that is used up Refill
 * unpacks blocks and feeds them to the XML events until their rows yield text. A WorkbookFault on
 * the way leaves Read as a StreamFailure.
 */
#include "eval/workbook/SheetSource.h"

#include <algorithm>
#include <cstring>

namespace telvaro::eval::workbook {
namespace {

constexpr std::size_t kTextBlock = std::size_t{1} << 16;

}  // namespace

// parts_ is declared before stream_, so it already owns the archive when stream_ is opened on
// *parts_.
SheetSource::SheetSource(std::unique_ptr<ZipParts> parts, const std::string& part,
                         std::unique_ptr<SheetEvents> events)
    : parts_(std::move(parts)), stream_(*parts_, part), events_(std::move(events)) {}

void SheetSource::Refill() {
    text_.clear();
    used_ = 0;
    char block[kTextBlock];
    // Taking before testing parsed_ hands out rows left over after the last block; text_ still
    // empty then makes Read return 0.
    while (!events_->Rows().Take(text_, kTextBlock)) {
        if (parsed_) return;
        const std::size_t count = events_->Stopped() ? 0 : stream_.Read(block, sizeof block);
        events_->Feed(std::string_view(block, count), count == 0);
        if (count == 0 || events_->Stopped()) {
            parsed_ = true;
            events_->Finish();
        }
    }
}

std::size_t SheetSource::Read(char* buffer, std::size_t size) {
    try {
        if (used_ == text_.size()) Refill();
    } catch (const WorkbookFault& fault) {
        throw StreamFailure(fault.what());
    }
    const std::size_t count = std::min(size, text_.size() - used_);
    std::memcpy(buffer, text_.data() + used_, count);
    used_ += count;
    return count;
}

}  // namespace telvaro::eval::workbook
