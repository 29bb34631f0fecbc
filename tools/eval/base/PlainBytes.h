#pragma once
// The length of the run of "plain" bytes at the start of a text: printable
// ASCII other than '"' and '\\', the bytes a JSON string holds as they are.
// Both the reader and the writer spend most of their time in such runs, so
// they are measured eight bytes at a time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace telvaro::eval {

inline bool IsPlainByte(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

inline std::size_t PlainRunLength(const char* text, std::size_t size) {
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen at a time where the processor has the vector instructions: a
    // signed comparison below 0x20 flags the control characters and the
    // bytes of 0x80 and above at once.
    const __m128i below = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (at + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i flagged = _mm_or_si128(
            _mm_cmplt_epi8(bytes, below),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(flagged));
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(mask));
        at += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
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
