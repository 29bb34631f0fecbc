#include "NumberOutput.h"

#include <charconv>
#include <cmath>

namespace telvaro::eval {

void AppendInteger(std::string& out, std::int64_t value) {
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(written.ptr - text));
}

void AppendShortestDouble(std::string& out, double value) {
    if (value == 0.0 && std::signbit(value)) {
        out += "-0.0";
        return;
    }
    // Whole values below 100000 have no shorter form than their digits (from
    // 100000 on, "1e+05" is shorter); most percentages and scores are such.
    if (value > -100000.0 && value < 100000.0 &&
        value == static_cast<double>(static_cast<int>(value))) {
        AppendInteger(out, static_cast<int>(value));
        return;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.append(text, static_cast<std::size_t>(written.ptr - text));
}

}  // namespace telvaro::eval
