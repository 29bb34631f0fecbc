#include "eval/json/SyntaxError.h"

#include <nlohmann/json.hpp>

namespace telvaro::eval::json {
namespace {

constexpr std::size_t kQuotedBytes = 40;

// Listens to the library's streaming parser: no tree is built, only the
// first error is kept.
class ErrorListener final : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        message = error.what();
        token = lastToken;
        return false;
    }

    std::string message;
    std::string token;
};

// The library's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(std::string text) {
    if (!text.empty() && text.front() == '[') {
        const std::size_t end = text.find("] ");
        if (end != std::string::npos) text.erase(0, end + 2);
    }
    return text;
}

// The parser sees one line alone and counts it as line 1: "parse error at
// line 1, column 5" becomes "parse error at column 5" (the reply's place in
// the output names the input's line).
std::string WithoutLineNumber(std::string text) {
    const std::size_t at = text.find("at line ");
    if (at == std::string::npos) return text;
    const std::size_t comma = text.find(", column ", at);
    if (comma == std::string::npos) return text;
    text.erase(at + 3, comma + 2 - (at + 3));
    return text;
}

}  // namespace

std::string QuotedPrefix(std::string_view text) {
    if (text.size() <= kQuotedBytes) return std::string(text);
    std::size_t cut = kQuotedBytes;
    // Back to the start of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string SyntaxErrorMessage(std::string_view line, bool nulByte, std::size_t failedAt) {
    if (nulByte) return "not valid JSON: a NUL byte at column " + std::to_string(failedAt + 1);
    ErrorListener listener;
    const bool accepted = nlohmann::json::sax_parse(line.begin(), line.end(), &listener);
    if (accepted || listener.message.empty()) {
        return "not valid JSON at column " + std::to_string(failedAt + 1);
    }
    std::string message = WithoutLineNumber(WithoutExceptionTag(listener.message));
    // The quoted token may be long (a whole unfinished string): keep a prefix.
    if (listener.token.size() > kQuotedBytes) {
        const std::string quoted = "'" + listener.token + "'";
        const std::size_t at = message.find(quoted);
        if (at != std::string::npos) {
            message.replace(at, quoted.size(), "'" + QuotedPrefix(listener.token) + "'");
        }
    }
    return "not valid JSON: " + message;
}

}  // namespace telvaro::eval::json
