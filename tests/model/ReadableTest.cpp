// Figures rounded for reading: the raw doubles the evaluation makes come out
// as a person would write them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "telvaro/model/Readable.h"

namespace telvaro::model {
namespace {

// For Figure::Percent the value is a fraction, so 0.267857 reads as "27 %". Scores and averages
// keep one decimal and drop it when it is zero: 709.04 reads as "709".
struct Case {
    double value;
    Figure kind;
    const char* text;
};

TEST(Readable, RoundsEachKindOfFigure) {
    const Case cases[] = {
        {56.1538461538462, Figure::Score, "56.2"},
        {709, Figure::Score, "709"},
        {709.04, Figure::Score, "709"},
        {78.6666666666667, Figure::Average, "78.7"},
        {-13.04, Figure::Score, "-13"},
        {-0.04, Figure::Score, "0"},  // never "-0"
        {0.267857142857143, Figure::Percent, "27 %"},
        {0.435, Figure::Percent, "44 %"},  // halves away from zero
        {-0.13, Figure::Percent, "-13 %"},
        {-0.004, Figure::Percent, "0 %"},
        {1, Figure::Percent, "100 %"},
        {2.5, Figure::Whole, "3"},
        {3.49, Figure::Whole, "3"},
        {1e20, Figure::Score, "100000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), Figure::Score, "none"},
        {-std::numeric_limits<double>::infinity(), Figure::Percent, "-∞"},
    };
    // The value is streamed because the loop has no test name per case to tell which one failed.
    for (const Case& c : cases) EXPECT_EQ(Readable(c.value, c.kind), c.text) << c.value;
}

// The largest double is about 1.8e308, which takes 309 digits before the point, so the text must
// not be cut short or switch to an exponent.
TEST(Readable, TheLargestDoubleFits) {
    const std::string text = Readable(std::numeric_limits<double>::max());
    EXPECT_EQ(text.size(), 309u);
    EXPECT_EQ(text.find('.'), std::string::npos);
}

}  // namespace
}  // namespace telvaro::model
