// The shared CSV reader: records and their lines, the faults it reports and
// how it goes on after one. Every case is read whole from memory and again
// from a source that hands out a few bytes at a time, so a record, a quote, a
// CR LF or the byte-order mark split across reads reads the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "telvaro/csv/Reader.h"

namespace telvaro::csv {
namespace {

using namespace std::string_literals;

const std::string kNul = "a NUL byte is not text (is the file UTF-16? save it as UTF-8)";

// What a whole reading gives, one entry per call of Next: "3: a|b" for a
// record at line 3, "!5: message" for a bad record.
std::vector<std::string> ReadAll(Reader& reader) {
    std::vector<std::string> out;
    for (;;) {
        const Reader::Result result = reader.Next();
        if (result == Reader::Result::End) return out;
        if (result == Reader::Result::ReadFailed) {
            out.push_back("read failed: " + reader.Error());
            return out;
        }
        if (result == Reader::Result::BadRecord) {
            out.push_back("!" + std::to_string(reader.ErrorLine()) + ": " + reader.Error());
            continue;
        }
        const Record& record = reader.Current();
        std::string text = std::to_string(record.Line) + ":";
        for (std::size_t i = 0; i < record.size(); ++i) {
            text += i == 0 ? " " : "|";
            text += record[i];
        }
        out.push_back(text);
    }
}

Source ChunkSource(const std::string& text, std::size_t chunk) {
    auto offset = std::make_shared<std::size_t>(0);
    return [text, chunk, offset](char* buffer, std::size_t size) {
        const std::size_t count = std::min({chunk, size, text.size() - *offset});
        std::memcpy(buffer, text.data() + *offset, count);
        *offset += count;
        return count;
    };
}

struct ReaderCase {
    const char* Name;
    std::string Input;
    std::vector<std::string> Expected;
    std::size_t MaxRecordBytes = std::size_t{1} << 20;
    bool Comments = false;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.Name;
}

class CsvReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CsvReaderCases, ReadsTheSameWholeAndInPieces) {
    const ReaderCase& c = GetParam();
    ReaderOptions options;
    options.MaxRecordBytes = c.MaxRecordBytes;
    options.CommentsBeforeFirstRecord = c.Comments;
    Reader whole(std::string_view(c.Input), options);
    EXPECT_EQ(ReadAll(whole), c.Expected) << "read whole";
    for (const std::size_t chunk : {1, 2, 3, 5}) {
        options.BlockBytes = 4;
        Reader pieces(ChunkSource(c.Input, chunk), options);
        EXPECT_EQ(ReadAll(pieces), c.Expected) << "read " << chunk << " bytes at a time";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, CsvReaderCases,
    ::testing::Values(ReaderCase{"Plain", "a,b,c\n1,2,3\n", {"1: a|b|c", "2: 1|2|3"}},
                      ReaderCase{"NoFinalLineEnd", "a,b\n1,2", {"1: a|b", "2: 1|2"}},
                      ReaderCase{"EmptyFields", ",a,,\n,\n", {"1: |a||", "2: |"}},
                      ReaderCase{"QuotedCommaQuoteAndBreak",
                                 "\"x, y\",\"say \"\"hi\"\"\",\"two\nlines\"\nnext\n",
                                 {"1: x, y|say \"hi\"|two\nlines", "3: next"}},
                      ReaderCase{"EmptyQuoted", "\"\",\"\"\"\"\n", {"1: |\""}},
                      // LF, CR LF and a lone CR each end one line; inside quotes they stay
                      // in the field and still count as a line.
                      ReaderCase{"LineEnds",
                                 "a\r\nb\rc\nd\r\n\"e\r\nf\rg\",h\ri",
                                 {"1: a", "2: b", "3: c", "4: d", "5: e\r\nf\rg|h", "8: i"}},
                      ReaderCase{"BlankLinesSkipped", "\n\r\na\n\n\r\rb\n\n", {"3: a", "7: b"}},
                      ReaderCase{"ByteOrderMark", "\xEF\xBB\xBFname\n1\n", {"1: name", "2: 1"}},
                      ReaderCase{
                          "MarkOnlyAtTheStart", "a\n\xEF\xBB\xBF\n", {"1: a", "2: \xEF\xBB\xBF"}},
                      ReaderCase{"ShortInputLikeAMark", "\xEF\xBB", {"1: \xEF\xBB"}},
                      ReaderCase{"Comments",
                                 "# a comment\n#another\nname\n#not a comment\n",
                                 {"3: name", "4: #not a comment"},
                                 std::size_t{1} << 20,
                                 true},
                      ReaderCase{"NoCommentsUnlessAsked", "#x,y\n", {"1: #x|y"}},
                      ReaderCase{"BlanksKept", " a , b \n", {"1:  a | b "}}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Faults, CsvReaderCases,
    ::testing::Values(
        // A quoted field left open runs to the end: nothing after it is a record.
        ReaderCase{
            "UnclosedQuote", "a\n\"b,\nc\nd\n", {"1: a", "!2: a quoted field is not closed"}},
        // The faults below lose their own line only.
        ReaderCase{"QuoteInsideUnquoted",
                   "a\nb\"c,d\ne\n",
                   {"1: a",
                    "!2: a quote inside an unquoted field (quote the whole field and double the "
                    "quote)",
                    "3: e"}},
        ReaderCase{"TextAfterClosingQuote",
                   "\"a\"b,c\r\nd\n",
                   {"!1: unexpected text after a closing quote", "2: d"}},
        ReaderCase{"TextAfterQuoteOnALaterLine",
                   "\"a\nb\"x\nc\n",
                   {"!2: unexpected text after a closing quote", "3: c"}},
        ReaderCase{"NulByte", "a\0b,c\n\"d\0\ne\"\nf\n"s, {"!1: " + kNul, "!2: " + kNul, "4: f"}},
        // A record past the limit is read to its end without being kept.
        ReaderCase{"TooLong",
                   "abc,de\nabcdefgh\n\"ab\ncdefgh\",x\nok\n",
                   {"1: abc|de", "!2: the line is longer than 7 bytes",
                    "!3: the line is longer than 7 bytes", "5: ok"},
                   7},
        // Too long wins over any other fault of the record, and the record
        // after it is counted from its own start.
        ReaderCase{
            "TooLongAndAStrayQuote",
            "abcdefgh\"x\nab\n\"abcdefgh\nij\nok\n",
            {"!1: the line is longer than 7 bytes", "2: ab", "!3: the line is longer than 7 bytes"},
            7}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CsvReader, ReportsASourceThatFails) {
    int calls = 0;
    Reader reader([&calls](char* buffer, std::size_t size) -> std::size_t {
        if (++calls > 1) throw ReadFailure("Input/output error");
        const std::string text = "a,b\nc";
        std::memcpy(buffer, text.data(), std::min(size, text.size()));
        return std::min(size, text.size());
    });
    EXPECT_EQ(ReadAll(reader),
              (std::vector<std::string>{"1: a|b", "read failed: Input/output error"}));
    EXPECT_EQ(reader.Next(), Reader::Result::ReadFailed);
}

TEST(CsvReader, KeepsTheLeadingCommentsWithinTheLimit) {
    ReaderOptions options;
    options.CommentsBeforeFirstRecord = true;
    Reader reader(std::string_view("# First\n#second\n\n#  third \nname\n# not\n"), options);
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"5: name", "6: # not"}));
    EXPECT_EQ(reader.LeadingComments(), (std::vector<std::string>{"First", "second", " third "}));

    // Each kept byte and each line's end counts.
    options.MaxRecordBytes = 8;
    const std::string flooding = "#abc\n#def\n#gh\nx\n";
    Reader flood{std::string_view(flooding), options};
    EXPECT_EQ(
        ReadAll(flood),
        (std::vector<std::string>{
            "!3: the comment lines before the header are longer than 8 bytes in all", "4: x"}));
    const std::string withNul = "#a\0b\nx\n"s;
    Reader nul{std::string_view(withNul), options};
    EXPECT_EQ(ReadAll(nul), (std::vector<std::string>{"!1: " + kNul, "2: x"}));
}

TEST(CsvReader, TellsWhetherTheInputHadAByteOrderMark) {
    Reader marked(std::string_view("\xEF\xBB\xBFx\n"));
    Reader plain(std::string_view("x\n"));
    ASSERT_EQ(marked.Next(), Reader::Result::Record);
    ASSERT_EQ(plain.Next(), Reader::Result::Record);
    EXPECT_TRUE(marked.HadByteOrderMark());
    EXPECT_FALSE(plain.HadByteOrderMark());
}

}  // namespace
}  // namespace telvaro::csv
