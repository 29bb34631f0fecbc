// telvaro-eval's line reader and loop fed arbitrary input (without a
// database: the query is built, not run). Every non-blank line gets exactly one reply, each reply
// is one line of valid JSON of one of the documented forms, and nothing
// crashes or escapes as an exception.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "eval/base/ByteStreams.h"
#include "eval/run/RunLines.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// The lines the command answers: LF, CR LF and a lone CR end a line; blank
// lines get no answer unless they are too long.
std::size_t AnsweredLines(std::string_view input, std::size_t maxLineBytes) {
    std::size_t count = 0;
    while (!input.empty()) {
        const std::size_t end = input.find_first_of("\r\n");
        const std::string_view line = input.substr(0, end);
        if (line.size() > maxLineBytes ||
            line.find_first_not_of(" \t\f\v") != std::string_view::npos) {
            ++count;
        }
        if (end == std::string_view::npos) break;
        const bool crLf = input[end] == '\r' && end + 1 < input.size() && input[end + 1] == '\n';
        input.remove_prefix(end + (crLf ? 2 : 1));
    }
    return count;
}

void RequireDocumentedReply(const std::string& line) {
    const auto reply = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    Require(reply.is_object());
    // A line's own "columns" come first, beside any of the forms.
    const std::size_t own = reply.contains("columns") ? 1 : 0;
    if (own) Require(reply["columns"].is_object());
    if (reply.contains("invalid")) {
        Require(reply.size() == 3 + own && reply["invalid"].is_string());
        Require(reply["column"].is_string() && reply["value"].is_string());
        return;
    }
    // Every answer's reply ends in its warnings: a list of texts.
    Require(reply.contains("warnings") && reply["warnings"].is_array());
    for (const auto& warning : reply["warnings"]) Require(warning.is_string());
    if (reply.contains("error")) {
        Require(reply.size() == 2 + own);
        for (const char* key : {"screen", "message", "focus", "column", "value"})
            Require(reply["error"][key].is_string());
        // The other cells at fault, only where there are any.
        if (reply["error"].contains("also")) Require(reply["error"]["also"].is_string());
    } else {
        Require(reply.size() == 4 + own && reply.contains("profile") && reply.contains("result"));
        const auto& matching = reply.at("matching");
        Require(matching.at("query").is_string());
        Require(!matching.contains("count") && !matching.contains("universities"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    telvaro::eval::run::EvalOptions options;
    options.Match.QueryOnly = true;
    // The last byte picks the kind of target and the conditions, as the
    // command's options would, and now and then a short line limit.
    if (size > 0) {
        const std::uint8_t pick = data[size - 1];
        options.Match.TargetKind =
            telvaro::matching::TargetFromCode(static_cast<telvaro::model::Int16>(1 + pick % 3));
        options.Match.MatchReputation = (pick & 0x10) != 0;
        options.Match.MatchExpenditure = (pick & 0x20) != 0;
        if (pick & 0x40) options.MaxLineBytes = 64 + pick % 64;
    }

    telvaro::eval::MemorySource in(input);
    telvaro::eval::StringSink out;
    std::ostringstream err;
    const int status = telvaro::eval::run::RunLinesSerially(in, out, err, options);
    Require(status == 0 || status == 2);
    // Nothing on standard error but, when some line was refused or invalid,
    // the one line that counts them.
    const std::string said = err.str();
    Require(said.empty() || (said.starts_with("telvaro-eval: ") && said.ends_with(" invalid\n") &&
                             said.find('\n') == said.size() - 1));

    std::size_t replies = 0;
    std::istringstream written(out.Text());
    bool anyInvalid = false;
    for (std::string line; std::getline(written, line); ++replies) {
        RequireDocumentedReply(line);
        anyInvalid = anyInvalid || nlohmann::json::parse(line).contains("invalid");
    }
    Require(replies == AnsweredLines(input, options.MaxLineBytes));
    Require((status == 2) == anyInvalid);
    return 0;
}
