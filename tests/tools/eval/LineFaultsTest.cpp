// Lines that used to pass or fail quietly: NUL bytes, keys given twice, deep
// nesting, long quotes, long lines and lone CRs, through the line handler and
// the run loop (one thread and several).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunTool.h"
#include "eval/base/ByteStreams.h"
#include "eval/run/LineHandler.h"
#include "eval/run/RunLines.h"

namespace telvaro::eval {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

std::string WorkedLine() {
    std::string line =
        test::ReadFile(std::string(TELVARO_TOOLS_CASES_DIR) + "/worked_limits.jsonl");
    line.pop_back();  // the newline
    return line;
}

MatchOptions QueryOnly() {
    MatchOptions options;
    options.QueryOnly = true;
    return options;
}

std::string InvalidText(const run::Reply& reply) {
    EXPECT_EQ(reply.What, run::Reply::Kind::Invalid) << reply.Text;
    return json::parse(reply.Text).value("invalid", std::string());
}

TEST(ToolsLineFaults, LinesTheReaderRefusesAndWhy) {
    const std::string worked = WorkedLine();
    std::string duplicateInStep4 = worked;
    duplicateInStep4.replace(duplicateInStep4.find("\"yesno\""), 7, "\"projects\"");
    std::string duplicateGre = worked;
    duplicateGre.insert(duplicateGre.find("\"step1\""), R"("gre": "No", )");
    const struct {
        const char* name;
        std::string line;
        const char* message;  // a part of the message
    } cases[] = {
        // Once the library took a NUL for the end of the text and answered.
        {"NUL after the object", worked + std::string(1, '\0') + "junk",
         "not valid JSON: a NUL byte at column"},
        {"NUL between members", std::string("{\"profile\": 1,\0}", 16), "a NUL byte at column 15"},
        {"NUL inside a text", std::string("{\"answers\": \"a\0\"}", 17),
         "control character U+0000 (NUL) must be escaped"},
        // Once the last one won.
        {"a key twice in answers", duplicateGre, "answers: duplicate key \"gre\""},
        {"a key twice in step4", duplicateInStep4, "answers.step4: duplicate key \"projects\""},
        {"a line key twice", R"({"profile": {}, "profile": {}})", "duplicate key \"profile\""},
        {"a key twice deep inside", R"({"x": {"a": 1, "a": 2}})", "duplicate key \"a\""},
        {"deeper than the forms", R"({"answers": {"step4": {"yesno": [[]]}}})",
         "nested deeper than 4 levels"},
        // A syntax error before the duplicate still counts first.
        {"syntax error after a duplicate", R"({"profile": 1, "profile": 2,})",
         "not valid JSON: parse error"},
    };
    run::LineHandler handler(QueryOnly());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(InvalidText(handler.Handle(c.line)), HasSubstr(c.message));
    }
}

TEST(ToolsLineFaults, AMessageQuotesOnlyAShortPrefix) {
    run::LineHandler handler(QueryOnly());
    const std::string longText(100000, 'x');
    for (const std::string& line : {
             "{\"answers\": \"" + longText,                           // a text that never ends
             "{\"answers\": 1" + std::string(100000, '0') + "e999}",  // a number too large
             "{\"" + longText + "\": 1}",                             // an unknown field
         }) {
        const std::string message = InvalidText(handler.Handle(line));
        EXPECT_LT(message.size(), 200u) << message.substr(0, 300);
        EXPECT_THAT(message, HasSubstr("...")) << message;
    }
}

// A line longer than the limit is answered without being read whole, the
// run goes on, and CR, CR LF and LF all end lines.
TEST(ToolsLineFaults, LongLinesAndLineEndsOneThreadAndSeveral) {
    const std::string worked = WorkedLine();
    const std::string input = worked + "\r" + worked + "\r\n" + std::string(5000, '[') + "\n" +
                              "\r\n" + std::string(300, ' ') + "\n" + worked;
    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        run::EvalOptions options;
        options.Match = QueryOnly();
        options.Jobs = jobs;
        options.MaxLineBytes = 4096;
        MemorySource in(input);
        StringSink out;
        std::ostringstream err;
        // Lines 4 and 5 are blank (300 blanks are below the limit): no answer.
        EXPECT_EQ(run::RunLines(in, out, err, options), 2);
        std::istringstream written(out.Text());
        std::vector<std::string> lines;
        for (std::string line; std::getline(written, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), 4u) << out.Text().substr(0, 500);
        EXPECT_EQ(lines[0], lines[1]);
        EXPECT_EQ(lines[0], lines[3]);
        EXPECT_EQ(json::parse(lines[2]).at("invalid"), "line 3 is longer than 4096 bytes");
        EXPECT_EQ(err.str(),
                  "telvaro-eval: 4 lines: 3 answered, 0 refused by a screen's check, 1 invalid\n");
    }
}

TEST(ToolsLineFaults, ALineAtTheLimitIsReadALineAboveItIsNot) {
    const std::string worked = WorkedLine();
    for (const bool above : {false, true}) {
        run::EvalOptions options;
        options.Match = QueryOnly();
        options.MaxLineBytes = worked.size() - (above ? 1 : 0);
        const std::string input = worked + "\n";
        MemorySource in(input);
        StringSink out;
        std::ostringstream err;
        EXPECT_EQ(run::RunLines(in, out, err, options), above ? 2 : 0);
        EXPECT_EQ(out.Text().starts_with("{\"invalid\":\"line 1 is longer than"), above);
    }
}

}  // namespace
}  // namespace telvaro::eval
