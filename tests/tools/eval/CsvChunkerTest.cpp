// The chunker cuts a spreadsheet into pieces of whole records; each piece,
// read on its own from its first line, must read as the whole file does, and
// a record far over the limit is passed over and reported as too long.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "eval/base/ByteStreams.h"
#include "eval/spreadsheet/CsvChunker.h"
#include "telvaro/csv/Reader.h"

namespace telvaro::eval {
namespace {

using namespace std::string_literals;

// "3: a|b" for a record, "!3: message" for a fault.
void ReadInto(csv::Reader& reader, std::vector<std::string>& out) {
    for (;;) {
        const csv::Reader::Result result = reader.Next();
        if (result == csv::Reader::Result::End) return;
        if (result == csv::Reader::Result::BadRecord) {
            out.push_back("!" + std::to_string(reader.ErrorLine()) + ": " + reader.Error());
            continue;
        }
        std::string text = std::to_string(reader.Current().Line) + ":";
        for (std::size_t i = 0; i < reader.Current().size(); ++i) {
            text += (i == 0 ? " " : "|") + std::string(reader.Current()[i]);
        }
        out.push_back(text);
    }
}

csv::ReaderOptions Options(std::size_t limit, std::int64_t firstLine = 1) {
    csv::ReaderOptions options;
    options.MaxRecordBytes = limit;
    options.FirstLine = firstLine;
    options.SkipByteOrderMark = false;
    return options;
}

// Everything after a header of `headerBytes` bytes, read in pieces.
std::vector<std::string> ReadInPieces(const std::string& text, std::size_t headerBytes,
                                      std::size_t limit, std::size_t step, std::size_t rows) {
    csv::Reader header{std::string_view(text).substr(0, headerBytes), Options(limit)};
    EXPECT_EQ(header.Next(), csv::Reader::Result::Record);
    // A few bytes at a time, so pieces and reads end anywhere.
    MemorySource source(std::string_view(text).substr(headerBytes), step);
    spreadsheet::CsvChunker chunker(source, header.Buffered(), header.Line(), header.AfterCr(),
                                    limit, 8, rows);
    std::vector<std::string> out;
    spreadsheet::CsvPiece piece;
    for (;;) {
        const spreadsheet::CsvChunker::Step next = chunker.Next(piece);
        if (next == spreadsheet::CsvChunker::Step::End) return out;
        if (next == spreadsheet::CsvChunker::Step::NeedInput) {
            chunker.Fill();
            continue;
        }
        csv::Reader reader(piece.Text, Options(limit, piece.FirstLine));
        ReadInto(reader, out);
        if (piece.TooLongLine) {
            out.push_back("!" + std::to_string(*piece.TooLongLine) + ": " +
                          csv::TooLongMessage(limit));
        }
    }
}

TEST(CsvChunker, PiecesReadAsTheWholeFile) {
    const struct {
        const char* Name;
        std::string Text;
        std::size_t HeaderBytes;  // the header's line, its line end (or its CR) included
    } cases[] = {
        {"PlainRows", "h,i\n1,2\n3,4\n5,6\n", 4},
        // The header's CR LF split between the header's read and the rest.
        {"HeaderCrThenLf", "h,i\r\n1,2\r\n\r\n3,4\r5,6", 4},
        {"QuotedBreaksAndQuotes", "h\n\"a\nb\",\"c\"\"\"\n\"x\r\ny\"\nz\n", 2},
        {"FaultsInTheirLines", "h\nab\"c,d\n\"e\"f\ng\n\"open\nh\n", 2},
        {"NulAndEmptyLines", "h\n\n\na\0b\n\nc\n"s, 2},
        // Far over the limit: passed over, then reading goes on.
        {"LongRecordPassedOver", "h\nok\n" + std::string(200, 'x') + "\"\ny\n", 2},
        {"LongRecordAtTheEnd", "h\nok\n\"" + std::string(200, 'x'), 2},
        // Its lone CR read last: whether an LF follows is known only later.
        {"LongRecordEndingInALoneCr", "h\nok\n" + std::string(200, 'x') + "\ry\r", 2},
    };
    const std::size_t limit = 16;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        csv::Reader whole{std::string_view(c.Text), Options(limit)};
        std::vector<std::string> expected;
        ReadInto(whole, expected);
        ASSERT_FALSE(expected.empty());
        expected.erase(expected.begin());  // the header
        for (const std::size_t step : {1, 3, 64}) {
            for (const std::size_t rows : {1, 2, 100}) {
                EXPECT_EQ(ReadInPieces(c.Text, c.HeaderBytes, limit, step, rows), expected)
                    << step << " bytes a read, pieces of " << rows << " rows";
            }
        }
    }
}

}  // namespace
}  // namespace telvaro::eval
