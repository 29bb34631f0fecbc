/*
 * Hands out lines as views into one growing buffer. A caller calls Next until it answers
 * NeedInput, then Fill, then Next again. Next searches from scanned_ on, so a line that arrives
 * over many reads is not searched twice. Fill moves the unread bytes to the front and may replace
 * the buffer, so a view given out earlier is dead after it. An empty read sets ended_, which lets
 * Next return an unfinished last line and then End.
 */
#include "eval/json/LineSplitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace telvaro::eval::json {

LineSplitter::LineSplitter(ByteSource& source, std::size_t maxLineBytes)
    : source_(source), maxLineBytes_(maxLineBytes) {}

LineSplitter::Step LineSplitter::Next(InputLine& line) {
    if (afterCr_) {
        // The byte that tells CR LF from a lone CR has not arrived yet. Going on without it would
        // report the LF as an extra blank line.
        if (begin_ == end_ && !ended_) return Step::NeedInput;
        if (begin_ < end_ && buffer_[begin_] == '\n') scanned_ = ++begin_;
        afterCr_ = false;
    }
    const char* data = buffer_.get();
    std::size_t at = scanned_;
    // memchr finds the LF fast; a CR before it (rare) ends the line earlier.
    const void* lf = at < end_ ? std::memchr(data + at, '\n', end_ - at) : nullptr;
    const std::size_t lfAt =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : end_;
    const void* cr = at < lfAt ? std::memchr(data + at, '\r', lfAt - at) : nullptr;
    const std::size_t stop =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : lfAt;

    if (stop < end_) {
        std::size_t next = stop + 1;
        if (data[stop] == '\r') {
            if (next < end_) {
                if (data[next] == '\n') ++next;
            } else {
                afterCr_ = true;  // an LF may open the next block
            }
        }
        line.Number = ++lineNumber_;
        // passingOver_ covers a line whose start was dropped: the tail now in the buffer may be
        // short, yet the line is still too long.
        line.TooLong = passingOver_ || stop - begin_ > maxLineBytes_;
        line.Text =
            line.TooLong ? std::string_view() : std::string_view(data + begin_, stop - begin_);
        passingOver_ = false;
        begin_ = scanned_ = next;
        return Step::Line;
    }

    scanned_ = end_;
    if (end_ - begin_ > maxLineBytes_) {
        // Too long already: keep nothing of it.
        passingOver_ = true;
        begin_ = scanned_ = end_ = 0;
    }
    if (!ended_) return Step::NeedInput;
    // Input that closes with a line end leaves begin_ equal to end_, so no extra empty line
    // follows.
    if (begin_ < end_ || passingOver_) {
        // The last line has no line end.
        line.Number = ++lineNumber_;
        line.TooLong = passingOver_;
        line.Text =
            line.TooLong ? std::string_view() : std::string_view(data + begin_, end_ - begin_);
        passingOver_ = false;
        begin_ = scanned_ = end_;
        return Step::Line;
    }
    return Step::End;
}

void LineSplitter::Fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        scanned_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ < end_ + kBlockBytes) {
        auto grown = std::make_unique_for_overwrite<char[]>(end_ + kBlockBytes);
        if (end_ > 0) std::memcpy(grown.get(), buffer_.get(), end_);
        buffer_ = std::move(grown);
        capacity_ = end_ + kBlockBytes;
    }
    const std::size_t got = source_.Read(buffer_.get() + end_, kBlockBytes);
    if (got == 0) ended_ = true;
    end_ += got;
}

}  // namespace telvaro::eval::json
