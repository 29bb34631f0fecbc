#pragma once
// Numbers as both output forms write them: at a place in a buffer (32 bytes
// are always enough; the end is returned) or appended to a text.

#include <charconv>
#include <cstdint>
#include <string>

namespace telvaro::eval::write {

// Inline: the records write some forty of them a line.
inline char* WriteInteger(char* at, std::int64_t value) {
    return std::to_chars(at, at + 24, value).ptr;
}

// A finite double in the shortest text that reads back the same double
// (std::to_chars), so 720 is "720" and 0.29 is "0.29". A negative zero keeps
// its point, as "-0" would read back as 0.
char* WriteShortestDouble(char* at, double value);

void AppendInteger(std::string& out, std::int64_t value);

// A text's numbers with a decimal comma: only a point between two digits
// changes ("0.08" but not "rank 5. Next"), so rule texts keep their others.
std::string WithDecimalComma(std::string text);
void AppendShortestDouble(std::string& out, double value);

}  // namespace telvaro::eval::write
