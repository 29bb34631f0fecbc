#pragma once
// The results screen's chart as inline SVG, drawn from the same layout and
// style: the three targets' regions, the axes, and each university a circle
// that carries its name and state as data attributes (data-university,
// data-state: listed, analytical, condition, outside) and its figures as a
// tooltip. Beyond a few thousand points, more than a page can tell apart,
// the chart shows their density instead: squares with the number of each
// kind of point in them (data-state, data-count), so a page stays small
// however large the database.

#include <string>
#include <vector>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::eval::report {

const char* PointStateName(chart::PointState state);

// What the chart's description adds when it shows a density ("" when it
// draws a point for each university).
std::string DensityNote(std::size_t points);

std::string ChartSvg(const chart::Layout& layout,
                     const std::vector<matching::UniversityFigures>& figures);

}  // namespace telvaro::eval::report
