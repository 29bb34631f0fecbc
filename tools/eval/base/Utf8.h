#pragma once
// Well-formed UTF-8, as the reader checks it and the writer repairs it:
// no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace telvaro::eval {

// The length of the UTF-8 sequence at `i` when it is well formed, or the
// number of bytes (at least 1) found bad before it broke off.
struct Utf8Step {
    std::size_t Length;
    bool Valid;
};

inline Utf8Step Utf8At(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned char low = 0x80, high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) return {k, false};  // cut off by the end
        const auto byte = static_cast<unsigned char>(text[i + k]);
        const bool fits = k == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        // The byte that broke the sequence is read again on its own.
        if (!fits) return {k, false};
    }
    return {length, true};
}

// How the writers repair a text: appends the well-formed sequence at `i` as
// it is, or one U+FFFD for the bytes found bad; returns how many bytes it read.
inline std::size_t AppendRepairedUtf8(std::string& out, std::string_view text, std::size_t i) {
    const Utf8Step step = Utf8At(text, i);
    if (step.Valid) {
        out.append(text.data() + i, step.Length);
    } else {
        out.append("\xEF\xBF\xBD", 3);
    }
    return step.Length;
}

}  // namespace telvaro::eval
