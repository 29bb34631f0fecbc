#pragma once
// Cuts a spreadsheet's rows into pieces of whole records, so that workers can
// read them apart. It follows the CSV reader's rules for where a record ends
// (a line end outside quotes; a quote out of place makes the rest of its line
// part of the faulty record) without reading the fields, and never cuts a CR
// LF in two, so each piece reads exactly as it would in the whole file from
// the line it starts on. A record far longer than the reader's limit is
// passed over without being held: the reader would only refuse it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "eval/base/ByteStreams.h"

namespace telvaro::eval::spreadsheet {

struct CsvPiece {
    std::string_view Text;  // whole records; valid until the next call
    std::int64_t FirstLine = 1;
    // The records before Text's first, the header aside: a sheet's row
    // number counts records, not lines (a note may hold line breaks).
    std::int64_t FirstRow = 0;
    // After Text: a record that was passed over, starting on this line.
    std::optional<std::int64_t> TooLongLine;
};

class CsvChunker {
  public:
    // Goes on where a reader stopped after the header: the bytes it holds
    // unused, its line, and whether its last byte was a CR.
    // A piece is handed out once it holds pieceBytes or pieceRows records,
    // and before every read.
    CsvChunker(ByteSource& source, std::string_view buffered, std::int64_t line, bool afterCr,
               std::size_t maxRecordBytes, std::size_t pieceBytes, std::size_t pieceRows,
               char separator = ',');

    enum class Step { Piece, NeedInput, End };
    // Piece: `piece` holds the next piece. NeedInput: call Fill (the caller
    // may first hand on what it has, as the read may wait).
    Step Next(CsvPiece& piece);
    void Fill();  // StreamFailure from the source passes through
    // Pieces of at most `rows` records from the next one on.
    void SetPieceRows(std::size_t rows) { pieceRows_ = rows; }

  private:
    // Plain: a field's start or an unquoted field (told apart by the byte
    // before, when a quote comes).
    enum class State : unsigned char { Plain, Quoted, AfterQuote, RestOfLine };
    enum class Found { PieceFull, StartPassingOver, PassedOver, NeedMore, AtEnd };

    Found Scan();
    bool SkipQuietRun();
    bool StartsPassingOver();
    void CutHere();
    bool ReadByte(char c);
    Step HandOut(CsvPiece& piece, std::size_t end, std::int64_t endLine);

    ByteSource& source_;
    char separator_;
    std::size_t passOverBytes_;
    std::size_t pieceBytes_;
    std::size_t pieceRows_;
    std::size_t rows_ = 0;  // records ended since begin_
    std::string buffer_;
    std::size_t begin_ = 0;    // the next piece's first byte
    std::size_t cut_ = 0;      // the end of the last whole record seen
    std::size_t scanned_ = 0;  // scanned up to here
    std::size_t end_ = 0;      // bytes held up to here
    std::size_t recordStart_ = 0;
    std::int64_t beginLine_;  // the line at begin_
    std::int64_t cutLine_;    // the line at cut_
    std::int64_t line_;       // the line at scanned_
    std::int64_t recordLine_ = 0;
    std::int64_t endedRows_ = 0;  // records ended so far
    std::int64_t cutRows_ = 0;    // records ended before cut_
    std::int64_t beginRows_ = 0;  // records ended before begin_
    State state_ = State::Plain;
    char previousByte_ = '\0';
    bool inRecord_ = false;  // a record has begun after the last cut
    bool previousWasCr_;
    bool passingOver_ = false;
    bool dropLf_ = false;  // the first byte may be the LF of the header's CR LF
    bool ended_ = false;
};

}  // namespace telvaro::eval::spreadsheet
