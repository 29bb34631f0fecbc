// The number test and the rounding of typed entries, against two independent
// readings of the same rules: a POSIX regular expression for the shape and
// strtod for the value.

#include <regex.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "telvaro/checks/NumberEntry.h"

namespace {

// Blanks around it (a pasted line break counts as one), an optional sign,
// digits with at most one point (at least one digit), an optional exponent.
constexpr const char* kNumberShape =
    "^[ \t\r\n]*[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?[ \t\r\n]*$";

const regex_t& ShapeExpression() {
    static regex_t expression = [] {
        regex_t compiled;
        if (regcomp(&compiled, kNumberShape, REG_EXTENDED | REG_NOSUB) != 0) std::abort();
        return compiled;
    }();
    return expression;
}

bool LooksLikeNumber(const std::string& text) {
    if (text.find('\0') != std::string::npos) return false;
    return regexec(&ShapeExpression(), text.c_str(), 0, nullptr, 0) == 0;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    using namespace telvaro::checks;

    const bool isNumber = IsNumberText(text);
    Require(isNumber == LooksLikeNumber(text));

    const auto real = RealEntry(text);
    const auto integer = IntegerEntry(text);
    if (!isNumber) {
        Require(!real && !integer);
        return 0;
    }

    // Only a value beyond the largest double is refused as a real.
    const std::string trimmed = text.substr(text.find_first_not_of(" \t\r\n"));
    const double expected = std::strtod(trimmed.c_str(), nullptr);
    if (real) {
        Require(std::isfinite(*real));
        // A value below the smallest normal double may come back as 0.
        const bool belowNormal = std::fabs(expected) < DBL_MIN;
        Require(*real == expected || (belowNormal && *real == 0.0));
    } else {
        Require(std::isinf(expected));
    }

    // The integer is the real rounded half to even, when it fits 16 bits.
    if (integer) {
        Require(real.has_value());
        const double difference = *real - static_cast<double>(*integer);
        Require(std::fabs(difference) <= 0.5);
        if (std::fabs(difference) == 0.5) Require(*integer % 2 == 0);
    }
    const bool outside16Bits = real && (*real >= 32767.5 || *real < -32768.5);
    Require(integer.has_value() == (real.has_value() && !outside16Bits));
    return 0;
}
