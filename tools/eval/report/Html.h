#pragma once
// Text from a sheet or the database put into HTML: every character that
// could open markup or end an attribute is escaped, so a name of <script>
// or "><img shows as the text it is.

#include <string>
#include <string_view>

namespace telvaro::eval::report {

// Appends `text` escaped for element content and double-quoted attributes.
// Bytes that are not UTF-8 become U+FFFD, as in the JSON output. The bidi
// embedding, override and isolate controls (U+202A to U+202E, U+2066 to
// U+2069) are dropped: a name cannot turn the text around it, in a title or
// an SVG label where nothing could isolate it either.
void AppendHtml(std::string& out, std::string_view text);

// The same inside <bdi>, for text from a sheet or the database in a page's
// body: a right-to-left name keeps its own direction and leaves the words
// around it in theirs.
void AppendIsolatedHtml(std::string& out, std::string_view text);

inline std::string Html(std::string_view text) {
    std::string out;
    AppendHtml(out, text);
    return out;
}

}  // namespace telvaro::eval::report
