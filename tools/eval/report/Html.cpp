#include "eval/report/Html.h"

#include "eval/base/Utf8.h"

namespace telvaro::eval::report {

void AppendHtml(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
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
