// The line handler called directly, without a process.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "RunTool.h"
#include "eval/base/ByteStreams.h"
#include "eval/run/LineHandler.h"
#include "eval/run/RunLines.h"
#include "telvaro/model/Records.h"

using telvaro::model::ApplicantProfile;
using telvaro::model::EvaluationResult;

namespace telvaro::eval {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Every test here but the one on a database that cannot open runs with these options, so none of
// those names a database path.
MatchOptions QueryOnly() {
    MatchOptions options;
    options.QueryOnly = true;
    return options;
}

// The tests that edit this line look for the quoted text "90" and replace its first occurrence,
// which must be the first box of Step 1.
std::string WorkedLine() {
    std::string line =
        test::ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/worked_limits.jsonl");
    // Exactly one character goes, so the case file has to hold a single line ended by a bare '\n';
    // the CR LF test adds its own endings.
    line.pop_back();  // the newline
    return line;
}

TEST(ToolsLineHandler, EachLineStartsFromFreshRecords) {
    run::LineHandler handler(QueryOnly());
    ASSERT_EQ(handler.Handle(WorkedLine()).What, run::Reply::Kind::Answered);
    // The worked line must leave a result that differs from the default one. Otherwise the last
    // check would hold even if the handler carried its records over.
    ASSERT_NE(handler.LastRecords().Result, EvaluationResult{});

    // Stops at Step 2: Step 1 stored its fields, nothing else may be left over.
    const run::Reply reply = handler.Handle(
        R"({"answers": {"gre": "No", "step1": ["90", "96", "72", "5", "60"],)"
        R"( "step2": ["", "", "", "", "", "", ""],)"
        R"( "step4": {"projects": [1, 1], "yesno": ["Yes", "Yes", "Yes", "Yes", "Yes", "Yes"]}}})");
    EXPECT_THAT(reply.Text, HasSubstr(R"("screen":"Form3")"));
    // The whole profile is compared, so a field left over from the worked line fails the test even
    // though it is not named here.
    ApplicantProfile expected;
    expected.ClassTopPercent = 90;
    expected.UniversityTopPercent = 96;
    expected.OwnPercent = 72;
    // Own percentage over the class's, on a scale of 4: 72 / 90 * 4 = 3.2, and 72 / 96 * 4 = 3 for
    // the university. The operands are doubles because 72 / 90 in integers would be 0.
    expected.ClassGrade = 72.0 / 90.0 * 4;
    expected.UniversityGrade = 72.0 / 96.0 * 4;
    expected.ClassRank = 5;
    expected.ClassSize = 60;
    EXPECT_EQ(handler.LastRecords().Profile, expected);
    EXPECT_EQ(handler.LastRecords().Result, EvaluationResult{});
}

// A sound profile line with one field's value replaced by `value`.
std::string Profile(const std::string& field, const std::string& value) {
    std::string line = test::ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/profiles.jsonl");
    line = line.substr(0, line.find('\n'));
    // The field must be in the first line of the file, with exactly one space after its colon. The
    // 4 added below covers the two quotes, the colon and that space: for SubjectScore the value
    // starts 12 + 4 = 16 characters after the key's opening quote.
    const std::size_t key = line.find("\"" + field + "\": ");
    const std::size_t start = key + field.size() + 4;
    // The old value runs to the next comma or closing brace, which suits numbers but not a text or
    // a nested value.
    return line.replace(start, line.find_first_of(",}", start) - start, value);
}

// The invalid cases below replace one value in this same line. This test shows that the line
// around the value is accepted, so a refusal there comes from the value.
TEST(ToolsLineHandler, ASoundProfileLineIsAnswered) {
    run::LineHandler handler(QueryOnly());
    EXPECT_EQ(handler.Handle(Profile("SubjectScore", "700")).What, run::Reply::Kind::Answered);
}

// Each double is written as the shortest text that reads back the same double.
TEST(ToolsLineHandler, DoublesAreWrittenInTheirShortestForm) {
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"132.677946505365", "132.677946505365"},  // not 132.67794650536499
        {"-1.706777165336792e-07", "-1.706777165336792e-07"},
        {"88.0", "88"},
        {"0.00001", "1e-05"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"-0.0", "-0.0"},  // "-0" would read back as 0
    };
    run::LineHandler handler(QueryOnly());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const run::Reply reply = handler.Handle(Profile("ClassGrade", c.given));
        ASSERT_EQ(reply.What, run::Reply::Kind::Answered);
        // The comma closes the match: without it "88" would also be found in "88.0" or "88.5".
        EXPECT_THAT(reply.Text, HasSubstr(std::string(R"("ClassGrade":)") + c.written + ","));
        // This comparison cannot tell -0.0 from 0, since the two compare equal; for that case only
        // the text check above counts.
        EXPECT_EQ(json::parse(reply.Text)["profile"]["ClassGrade"].get<double>(),
                  std::strtod(c.given, nullptr));
    }
}

TEST(ToolsLineHandler, HostileLinesAreInvalidAndNeverThrow) {
    const std::string worked = WorkedLine();
    std::string replacedOwn = worked;
    // The new text is also four bytes: a quote, the 9, the byte 0xFF and a quote. 0xFF never
    // occurs in UTF-8.
    replacedOwn.replace(replacedOwn.find("\"90\""), 4, "\"9\xff\"");
    // The long runs of brackets would exhaust the stack of a parser that recurses once per level.
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit number holds. The line with a
    // NUL is given its length, 15, because a plain C string would end at the NUL.
    const std::string lines[] = {
        std::string("{\"answers\": \xc3\x28}"),  // a broken UTF-8 sequence
        replacedOwn,                             // a byte that is not UTF-8 in a text
        std::string(200000, '['),                // nesting with no end
        std::string(200000, '[') + std::string(200000, ']'),
        R"({"answers": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
        R"({"profile": {"ClassRank": 1e999}})",
        R"({"profile": {"ClassRank": 18446744073709551616}})",
        // Read as a signed number this would wrap round to -1, a valid subject score.
        Profile("SubjectScore", "18446744073709551615"),
        Profile("ClassSize", "-9223372036854775808"),
        R"({"answers": {"gre": "Yes", "step3": [1e30, 1, 1, 1]}})",
        std::string("{\"answers\"\0: 1}", 15),
        "{\"answers\": \"" + std::string(1 << 20, 'x') + "\"}",
        "\xef\xbb\xbf{}",
    };
    run::LineHandler handler(QueryOnly());
    for (const std::string& line : lines) {
        // Some of these lines are hundreds of thousands of bytes long, so a failure shows only the
        // start.
        SCOPED_TRACE(line.substr(0, 60));
        run::Reply reply;
        EXPECT_NO_THROW(reply = handler.Handle(line));
        EXPECT_EQ(reply.What, run::Reply::Kind::Invalid);
        // A reply may repeat part of the bad line. The JSON check also rejects broken UTF-8, so a
        // 0xFF byte copied through as it stands would fail here.
        EXPECT_TRUE(json::accept(reply.Text)) << "the reply itself is sound JSON";
        EXPECT_TRUE(json::parse(reply.Text).contains("invalid"));
    }
}

TEST(ToolsLineHandler, ATextWithANulCharacterIsNoNumber) {
    std::string line = WorkedLine();
    line.replace(line.find("\"90\""), 4, R"("9\u00000")");
    run::LineHandler handler(QueryOnly());
    const run::Reply reply = handler.Handle(line);
    EXPECT_EQ(reply.What, run::Reply::Kind::Answered);
    EXPECT_EQ(
        reply.Text,
        R"x({"error":{"screen":"Form2","message":" Error in score entry (must be a valid number)",)x"
        R"x("focus":"Text1(0)","column":"step1[0]","value":"9\u00000"},"warnings":[]})x");
}

// The line with every letter and digit of its keys and texts written as a
// \u escape ("gre" becomes "\u0067\u0072\u0065").
std::string EscapeEveryText(const std::string& line) {
    std::string escaped;
    bool inText = false;
    for (const char c : line) {
        if (c == '"') inText = !inText;
        if (inText && std::isalnum(static_cast<unsigned char>(c))) {
            char code[7];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

TEST(ToolsLineHandler, EscapedKeysAndTextsReadAsTheirPlainForms) {
    const std::string plain = WorkedLine();
    const std::string escaped = EscapeEveryText(plain);
    // Without this check an escaper that changed nothing would pass, as the line would be compared
    // with itself.
    ASSERT_NE(escaped.find(R"("\u0061\u006e\u0073)"), std::string::npos);  // "ans..."
    run::LineHandler handler(QueryOnly());
    const run::Reply expected = handler.Handle(plain);
    ASSERT_EQ(expected.What, run::Reply::Kind::Answered);
    EXPECT_EQ(handler.Handle(escaped).Text, expected.Text);
}

// One handler keeps its request and outcome from line to line; no reply may
// depend on the lines before it.
TEST(ToolsLineHandler, EachReplyIsTheSameAfterAnyOtherLine) {
    // The order makes the shared handler switch between answers and profiles, and go on after a
    // line stopped at a screen and after an invalid one.
    const std::string lines[] = {
        WorkedLine(),
        R"({"answers": {"gre": "No", "step1": ["90", "96", "72", "5", "60"],)"
        R"( "step2": ["", "", "", "", "", "", ""],)"
        R"( "step4": {"projects": [1, 1], "yesno": ["Yes", "Yes", "Yes", "Yes", "Yes", "Yes"]}}})",
        Profile("SubjectScore", "700"),
        R"({"profile": 1})",
        EscapeEveryText(WorkedLine()),
        Profile("ClassGrade", "2.5"),
    };
    run::LineHandler shared(QueryOnly());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 60));
        const run::Reply reply = shared.Handle(line);
        // A handler that has seen no other line gives the reply to compare with.
        run::LineHandler fresh(QueryOnly());
        const run::Reply alone = fresh.Handle(line);
        EXPECT_EQ(reply.What, alone.What);
        EXPECT_EQ(reply.Text, alone.Text);
    }
}

TEST(ToolsLineHandler, ADatabaseThatCannotOpenIsReportedOnTheFirstLineThatNeedsIt) {
    MatchOptions options;
    options.DatabasePath = "/nonexistent/telvaro/Uni.dat";
    run::LineHandler handler(options);
    // This line is refused before the database is needed, so neither it nor the constructor
    // reports the bad path.
    EXPECT_EQ(handler.Handle(R"({"profile": {}})").What, run::Reply::Kind::Invalid);
    const run::Reply reply = handler.Handle(WorkedLine());
    EXPECT_EQ(reply.What, run::Reply::Kind::DatabaseFailed);
    EXPECT_THAT(reply.Text, HasSubstr("/nonexistent/telvaro/Uni.dat"));
}

TEST(ToolsLineHandler, RunLinesReadsCrLfLinesAndEndsWithTheWorstStatus) {
    // The blank second line gets no reply and is not counted, hence 3 lines in the closing count
    // and the reply to "[]" in second place.
    const std::string input = WorkedLine() + "\r\n\r\n" + "[]\r\n" + WorkedLine() + "\r\n";
    run::EvalOptions options;
    options.Match = QueryOnly();
    MemorySource in(input);
    StringSink out;
    std::ostringstream err;
    // The last line is answered, yet the status is 2: a later success does not lower what the
    // invalid line set.
    EXPECT_EQ(run::RunLinesSerially(in, out, err, options), 2);
    std::istringstream written(out.Text());
    std::string first, second, third;
    std::getline(written, first);
    std::getline(written, second);
    std::getline(written, third);
    EXPECT_EQ(first, third);
    EXPECT_THAT(first, HasSubstr(R"("OverallScore":62.307692307692314)"));
    EXPECT_EQ(second,
              R"({"invalid":"expected an object with one field, \"answers\" or \"profile\"",)"
              R"("column":"","value":""})");
    // Only because one line was invalid, the count closes the run.
    EXPECT_EQ(err.str(),
              "telvaro-eval: 3 lines: 2 answered, 0 refused by a screen's check, 1 invalid\n");
}

}  // namespace
}  // namespace telvaro::eval
