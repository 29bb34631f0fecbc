#pragma once
// The message for a line that is not valid JSON: the JSON library's own
// description of the first error (position, cause, what it read last), as
// telvaro-eval has always written it, with the text it quotes cut to a short
// prefix.

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro::eval::json {

// `failedAt` is the byte offset where the line's reading stopped; `nulByte`
// says a NUL byte outside a string stopped it (the library would take that
// byte for the end of the text, so the message is our own).
std::string SyntaxErrorMessage(std::string_view line, bool nulByte, std::size_t failedAt);

// At most a short prefix of `text` for quoting in a message ("..." marks a cut;
// a cut never splits a UTF-8 sequence).
std::string QuotedPrefix(std::string_view text);

}  // namespace telvaro::eval::json
