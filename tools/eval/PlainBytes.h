#pragma once
// The length of the run of "plain" bytes at the start of a text: printable
// ASCII other than '"' and '\\', the bytes a JSON string holds as they are.
// Both the reader and the writer spend most of their time in such runs, so
// they are measured eight bytes at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace telvaro::eval {

inline bool IsPlainByte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

inline std::size_t PlainRunLength(const char* text, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    std::size_t at = 0;
    while (std::endian::native == std::endian::little && at + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, text + at, 8);
        // Flags the bytes below 0x20, the quotes and backslashes (each a zero
        // byte after an exclusive or) and the bytes of 0x80 and above. A flag
        // may be wrong only above a right one, so the lowest flag is right.
        const std::uint64_t quote = word ^ (kOnes * '"');
        const std::uint64_t backslash = word ^ (kOnes * '\\');
        const std::uint64_t exact = (((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) |
                                     ((backslash - kOnes) & ~backslash) | word) &
                                    kHighs;
        if (exact != 0) return at + static_cast<std::size_t>(__builtin_ctzll(exact) / 8);
        at += 8;
    }
    while (at < size && IsPlainByte(static_cast<unsigned char>(text[at]))) ++at;
    return at;
}

}  // namespace telvaro::eval
