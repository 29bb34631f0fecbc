#pragma once
// Doubles as both output forms write them: the shortest text that reads back
// the same double (std::to_chars), so 720 is "720" and 0.29 is "0.29". A
// negative zero keeps its point: "-0" would read back as 0.

#include <string>

namespace telvaro::eval {

std::string DoubleText(double value);

}  // namespace telvaro::eval
