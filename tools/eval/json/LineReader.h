#pragma once
// Reads one input line: a JSON object holding either the screens' answers or
// a whole profile. Anything else is an invalid line with a message that names
// what is wrong.

#include <string>
#include <string_view>
#include <vector>

#include "eval/base/Requests.h"

namespace telvaro::eval::json {

ReadResult ReadLine(std::string_view line);
// The names of a line's own "columns", in its order; none when the line has
// none or cannot be read.
std::vector<std::string> ColumnNamesOfLine(std::string_view line);
// The same into `result`, which a caller may keep from line to line.
void ReadLine(std::string_view line, ReadResult& result);

}  // namespace telvaro::eval::json
