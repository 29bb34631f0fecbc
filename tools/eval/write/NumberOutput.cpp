/*
 * Formats numbers into a caller's buffer or onto a string, trying the cheapest exact form first,
 * and swaps decimal points for commas in finished text.
 */
#include "eval/write/NumberOutput.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "eval/write/ShortestDouble.h"

namespace telvaro::eval::write {

char* WriteShortestDouble(char* at, double value) {
    // Must come before the whole-number case, where the cast to int would drop the sign and give
    // "0".
    if (value == 0.0 && std::signbit(value)) {
        std::memcpy(at, "-0.0", 4);
        return at + 4;
    }
    // Whole values below 100000 have no shorter form than their digits (from
    // 100000 on, "1e+05" is shorter); most percentages and scores are such.
    if (value > -100000.0 && value < 100000.0 &&
        value == static_cast<double>(static_cast<int>(value))) {
        return WriteInteger(at, static_cast<int>(value));
    }
    // A null return has written nothing, so the library can still start at the same place; 100000
    // goes that way and becomes "1e+05".
    if (char* end = WriteShortestFraction(at, value)) return end;
    return std::to_chars(at, at + 32, value).ptr;
}

void AppendInteger(std::string& out, std::int64_t value) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteInteger(text, value) - text));
}

void AppendShortestDouble(std::string& out, double value) {
    char text[32];
    out.append(text, static_cast<std::size_t>(WriteShortestDouble(text, value) - text));
}

std::string WithDecimalComma(std::string text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Both ends are skipped so each point tested has two neighbours; i + 1 also keeps an empty
    // text from wrapping the unsigned size.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '.' && digit(text[i - 1]) && digit(text[i + 1])) text[i] = ',';
    }
    return text;
}

}  // namespace telvaro::eval::write
