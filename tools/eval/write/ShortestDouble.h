#pragma once
// A shortcut for the doubles the answers are often made of: percentages and
// grades entered with a few decimals ("77.7", "3.1234"). It gives exactly the
// text std::to_chars gives, the shortest that reads back as the same double.

namespace telvaro::eval::write {

// Writes the shortest text of `value` at `at` (32 bytes are enough) and
// returns its end, when 0.1 <= |value| < 100000, the value is not whole and
// at most four digits after the point read back as it; returns null, writing
// nothing, for every other value.
char* WriteShortestFraction(char* at, double value);

}  // namespace telvaro::eval::write
