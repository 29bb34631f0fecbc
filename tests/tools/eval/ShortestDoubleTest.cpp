// The answers' doubles are written by a shortcut for the common values; it
// must give exactly the text the library gives, and leave every other value
// to the library.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "eval/write/ShortestDouble.h"

namespace telvaro::eval {
namespace {

std::string LibraryText(double value) {
    char buffer[40];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(ToolsShortestDouble, WritesWhatTheLibraryWritesOrNothing) {
    std::vector<double> values = {0.1,
                                  0.5,
                                  77.7,
                                  3.3782608695652177,
                                  0.48000000000000004,
                                  45.38461538461539,
                                  99999.99999999999,
                                  0.30000000000000004,
                                  0.9999999999999999,
                                  9.999999999999998,
                                  1.5,
                                  2.25,
                                  1e5,
                                  0.09};
    // Grades and levels as the evaluation forms them: ratios and sums of
    // entries with few decimals.
    for (int own = 1; own <= 1000; ++own) {
        for (const int top : {7, 85, 92, 99, 100, 997}) {
            values.push_back(own / 10.0 / top * 4);
            values.push_back(own / 10.0);
            values.push_back(own * 0.01 + 0.02);
        }
    }
    // Neighbours of short decimals and of powers of ten, where the fewest
    // digits change.
    for (double base : {0.1, 0.2, 0.7, 1.0, 1.1, 10.0, 45.5, 100.0, 1000.1, 9999.9, 99999.9}) {
        double below = base, above = base;
        for (int step = 0; step < 40; ++step) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
    }
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> exponents(-2.0, 6.0);
    for (int i = 0; i < 300000; ++i) values.push_back(std::pow(10.0, exponents(random)));
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int i = 0; i < 100000; ++i) {
        // Random mantissas across the binades of the range, powers of two included.
        const double value = std::ldexp(1.0 + static_cast<double>(anyBits(random) >> 12) * 0x1p-52,
                                        static_cast<int>(anyBits(random) % 22) - 4);
        values.push_back(value);
        values.push_back(std::ldexp(1.0, static_cast<int>(anyBits(random) % 22) - 4));
    }

    int wrong = 0;
    int written = 0;
    for (const double value : values) {
        for (const double signedValue : {value, -value}) {
            char buffer[40];
            const char* end = write::WriteShortestFraction(buffer, signedValue);
            if (!end) continue;
            ++written;
            const std::string text(static_cast<const char*>(buffer), end);
            if (text != LibraryText(signedValue) && ++wrong <= 10) {
                ADD_FAILURE() << std::hexfloat << signedValue << ": " << text << " against "
                              << LibraryText(signedValue);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(written, 10000);  // the short decimals do take the shortcut
}

TEST(ToolsShortestDouble, LeavesOtherValuesToTheLibrary) {
    for (const double value : {0.0, -0.0, 1.0, 3.0, 100000.0, 0.099, 1e-7, 123456.5, 0.12345,
                               3.3782608695652177, 2.0, 1e300, std::nan(""), HUGE_VAL}) {
        char buffer[40];
        EXPECT_EQ(write::WriteShortestFraction(buffer, value), nullptr) << value;
    }
}

}  // namespace
}  // namespace telvaro::eval
