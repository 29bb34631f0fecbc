/*
 * Turns text into HTML in one pass over its bytes, appending to a string the caller owns.
 * AppendIsolatedHtml wraps what AppendHtml yields and takes its opening tag back when nothing came
 * through, so empty text may be passed freely.
 */
#include "eval/report/Html.h"

#include "eval/base/Utf8.h"

namespace telvaro::eval::report {

namespace {

// U+202A..U+202E are E2 80 AA..AE in UTF-8; U+2066..U+2069 are E2 81 A6..A9.
bool IsBidiControlAt(std::string_view text, std::size_t i) {
    // All three bytes must be there, so a sequence cut off at the end of the text is no match and
    // goes to the UTF-8 repair instead.
    if (i + 2 >= text.size() || text[i] != '\xE2') return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    const auto third = static_cast<unsigned char>(text[i + 2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

}  // namespace

void AppendIsolatedHtml(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out += "<bdi>";
    AppendHtml(out, text);
    // Nothing to isolate: no empty element either.
    if (out.size() == start + 5) {
        // 5 is the length of "<bdi>". Output is measured, not input, so text made only of dropped
        // controls leaves nothing either.
        out.resize(start);
        return;
    }
    out += "</bdi>";
}

void AppendHtml(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // These controls are valid UTF-8 themselves, so they must be caught before the branch for
        // bytes from 0x80 up.
        if (IsBidiControlAt(text, i)) {
            i += 3;
            continue;
        }
        if (c >= 0x80) {
            i += AppendRepairedUtf8(out, text, i);
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '\n':
            case '\t':
                out += static_cast<char>(c);
                break;
            default:
                // Other control characters are not allowed in HTML text.
                if (c < 0x20 || c == 0x7F) {
                    out += "\xEF\xBF\xBD";
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
}

}  // namespace telvaro::eval::report
