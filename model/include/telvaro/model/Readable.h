#pragma once
// Figures as a person reads them: the Why window, the chart's texts, the
// printed report and the report pages show these; the CSV, JSON and
// workbook forms keep the exact doubles. "." is the point whatever the
// locale, and a value that rounds to zero never reads "-0".

#include <string>

namespace telvaro::model {

enum class Figure {
    Score,    // at most one decimal: 56.2, 709
    Average,  // the same rounding as a score: 78.7
    Percent,  // a fraction as a whole percentage with its sign: 0.2679 reads "27 %"
    Whole,    // rounded to a whole number: 3
};

// NaN reads "none"; infinities "∞" and "-∞".
std::string Readable(double value, Figure kind = Figure::Score);

}  // namespace telvaro::model
