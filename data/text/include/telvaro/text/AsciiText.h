#pragma once
// Case folding and trimming for the names and keys the data layer and
// telvaro-makedb read (column names, settings keys, the connection string's
// key). ASCII only, byte by byte, and never through the C locale: Qt sets the
// process locale from the environment, and a name must fold the same way
// whatever LANG says. A byte of a UTF-8 name never folds.

#include <string>
#include <string_view>

namespace telvaro::text {

constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Space, tab, line feed, vertical tab, form feed and carriage return: the
// blanks of the "C" locale, fixed.
constexpr bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string Lower(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// The text without the characters at either end for which isBlank holds.
template <typename BlankTest>
std::string Trim(std::string_view text, BlankTest isBlank) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace telvaro::text
