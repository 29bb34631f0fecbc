#include "eval/spreadsheet/CsvChunker.h"

#include <algorithm>
#include <cstring>

namespace telvaro::eval::spreadsheet {
namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 18;

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

CsvChunker::CsvChunker(ByteSource& source, std::string_view buffered, std::int64_t line,
                       bool afterCr, std::size_t maxRecordBytes, std::size_t pieceBytes,
                       std::size_t pieceRows, char separator)
    : source_(source),
      separator_(separator),
      // Well past the limit, so whatever is passed over the reader would
      // refuse as too long too.
      passOverBytes_(2 * maxRecordBytes + 64),
      pieceBytes_(pieceBytes),
      pieceRows_(pieceRows),
      buffer_(buffered),
      end_(buffered.size()),
      beginLine_(line),
      cutLine_(line),
      line_(line),
      previousWasCr_(afterCr) {
    // The LF of the header's CR LF belongs to the header.
    if (afterCr && !buffered.empty() && buffered.front() == '\n') {
        begin_ = cut_ = scanned_ = 1;
        previousWasCr_ = false;
    }
    dropLf_ = afterCr && buffered.empty();
}

void CsvChunker::Fill() {
    // Keep what is not handed out yet at the front.
    if (cut_ < begin_) {  // passing over: nothing before begin_ is kept
        cut_ = begin_;
        cutLine_ = beginLine_;
    }
    recordStart_ = std::max(recordStart_, begin_);
    if (begin_ > 0) {
        buffer_.erase(0, begin_);
        cut_ -= begin_;
        scanned_ -= begin_;
        end_ -= begin_;
        recordStart_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < end_ + kReadBytes) buffer_.resize(end_ + kReadBytes);
    const std::size_t count = source_.Read(buffer_.data() + end_, kReadBytes);
    if (count == 0) ended_ = true;
    end_ += count;
}

// Most bytes change nothing (in a quoted field also a comma): passes over
// them at once; false when the next byte is one that counts. A field's
// commas need no stop either: whether a quote opens a field is told by the
// byte before it.
bool CsvChunker::SkipQuietRun() {
    const bool quiet = (state_ == State::Plain && inRecord_) || state_ == State::Quoted ||
                       state_ == State::RestOfLine;
    if (!quiet) return false;
    const char* const from = buffer_.data() + scanned_;
    const char* const to = buffer_.data() + end_;
    const char* stop = from;
    if (state_ == State::RestOfLine) {
        while (stop != to && !IsLineEnd(*stop)) ++stop;
    } else {
        while (stop != to && *stop != '"' && !IsLineEnd(*stop)) ++stop;
    }
    if (stop == from) return false;
    scanned_ += static_cast<std::size_t>(stop - from);
    previousByte_ = stop[-1];
    previousWasCr_ = false;
    return true;
}

// The record grew past what is ever read whole: from here on it is passed over.
bool CsvChunker::StartsPassingOver() {
    if (passingOver_ || scanned_ - recordStart_ <= passOverBytes_) return false;
    passingOver_ = true;
    return true;
}

// Between records: the pieces may end here.
void CsvChunker::CutHere() {
    if (cut_ == scanned_) return;
    cut_ = scanned_;
    cutLine_ = line_;
    cutRows_ = endedRows_;
}

// One byte through the quoting states; true when it ends a record.
bool CsvChunker::ReadByte(char c) {
    switch (state_) {
        case State::Plain:
            if (c == '"') {
                // At a field's start it opens a quoted field; inside one
                // the reader refuses the record to its line's end.
                state_ = previousByte_ == separator_ ? State::Quoted : State::RestOfLine;
                return false;
            }
            return IsLineEnd(c);
        case State::Quoted:
            if (c == '"') state_ = State::AfterQuote;
            return false;
        case State::AfterQuote:
            if (c == '"') {
                state_ = State::Quoted;  // a doubled quote
            } else if (c == separator_) {
                state_ = State::Plain;
            } else if (IsLineEnd(c)) {
                return true;
            } else {
                state_ = State::RestOfLine;
            }
            return false;
        case State::RestOfLine:
            return IsLineEnd(c);
    }
    return false;
}

CsvChunker::Found CsvChunker::Scan() {
    while (scanned_ < end_) {
        if (SkipQuietRun()) {
            if (StartsPassingOver()) return Found::StartPassingOver;
            continue;
        }
        const char c = buffer_[scanned_];
        if (dropLf_) {
            dropLf_ = false;
            if (c == '\n') {
                begin_ = cut_ = ++scanned_;
                previousWasCr_ = false;
                continue;
            }
        }
        // Between records, unless this is the LF of a CR LF.
        if (state_ == State::Plain && !inRecord_ && !(previousWasCr_ && c == '\n')) {
            CutHere();
            if (passingOver_) return Found::PassedOver;
            if (cut_ - begin_ >= pieceBytes_ || rows_ >= pieceRows_) return Found::PieceFull;
        }
        if (!inRecord_ && !IsLineEnd(c)) {
            inRecord_ = true;
            recordStart_ = scanned_;
            recordLine_ = line_;
            previousByte_ = separator_;  // a record starts with a field, as after a separator
        }
        if (ReadByte(c)) {
            if (inRecord_) {
                ++rows_;
                ++endedRows_;
            }
            state_ = State::Plain;
            inRecord_ = false;
        }
        // CR LF is one line end, counted at the CR.
        if (c == '\r' || (c == '\n' && !previousWasCr_)) ++line_;
        previousWasCr_ = c == '\r';
        previousByte_ = c;
        ++scanned_;
        if (inRecord_ && StartsPassingOver()) return Found::StartPassingOver;
    }
    // All that is held is scanned: its end is a cut when it falls between
    // records and no LF may still pair with a CR.
    if (state_ == State::Plain && !inRecord_ && (!previousWasCr_ || ended_)) {
        CutHere();
        if (passingOver_) return Found::PassedOver;
    }
    return ended_ ? Found::AtEnd : Found::NeedMore;
}

CsvChunker::Step CsvChunker::HandOut(CsvPiece& piece, std::size_t end, std::int64_t endLine) {
    piece.Text = std::string_view(buffer_).substr(begin_, end - begin_);
    piece.FirstLine = beginLine_;
    piece.FirstRow = beginRows_;
    piece.TooLongLine.reset();
    begin_ = end;
    beginLine_ = endLine;
    beginRows_ = end == cut_ ? cutRows_ : endedRows_;
    rows_ = 0;
    return Step::Piece;
}

CsvChunker::Step CsvChunker::Next(CsvPiece& piece) {
    for (;;) {
        switch (Scan()) {
            case Found::PieceFull:
                return HandOut(piece, cut_, cutLine_);
            case Found::StartPassingOver:
                // The records before go out first; the long one is not kept.
                if (cut_ > begin_) return HandOut(piece, cut_, cutLine_);
                continue;
            case Found::PassedOver:
                passingOver_ = false;
                piece.Text = {};
                piece.FirstLine = cutLine_;
                piece.FirstRow = beginRows_;
                piece.TooLongLine = recordLine_;
                begin_ = cut_;
                beginLine_ = cutLine_;
                beginRows_ = cutRows_;
                rows_ = 0;
                return Step::Piece;
            case Found::NeedMore:
                if (passingOver_) {
                    begin_ = scanned_;  // nothing of the long record is kept
                    beginLine_ = line_;
                    return Step::NeedInput;
                }
                if (cut_ > begin_) return HandOut(piece, cut_, cutLine_);
                return Step::NeedInput;
            case Found::AtEnd:
                if (passingOver_) {
                    passingOver_ = false;
                    piece.Text = {};
                    piece.FirstLine = line_;
                    piece.FirstRow = beginRows_;
                    piece.TooLongLine = recordLine_;
                    begin_ = end_;
                    return Step::Piece;
                }
                if (end_ > begin_) return HandOut(piece, end_, line_);
                return Step::End;
        }
    }
}

}  // namespace telvaro::eval::spreadsheet
