#pragma once
// Case folding and trimming for the names and keys the data layer reads
// (column names, settings keys, the connection string's key). ASCII only:
// these names are ASCII, and a byte of a UTF-8 name never folds.

#include <cctype>
#include <string>
#include <string_view>

namespace telvaro::data::text {

inline char LowerAscii(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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

}  // namespace telvaro::data::text
