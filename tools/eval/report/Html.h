#pragma once
// Text from a sheet or the database put into HTML: every character that
// could open markup or end an attribute is escaped, so a name of <script>
// or "><img shows as the text it is.

#include <string>
#include <string_view>

namespace telvaro::eval::report {

// Appends `text` escaped for element content and double-quoted attributes.
// Bytes that are not UTF-8 become U+FFFD, as in the JSON output.
void AppendHtml(std::string& out, std::string_view text);

inline std::string Html(std::string_view text) {
    std::string out;
    AppendHtml(out, text);
    return out;
}

}  // namespace telvaro::eval::report
