#pragma once
// The results screen's chart as inline SVG, drawn from the same layout and
// style: the three targets' regions, the axes, and each university a circle
// that carries its name and state as data attributes (data-university,
// data-state: listed, analytical, condition, outside) and its figures as a
// tooltip.

#include <string>
#include <vector>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::eval::report {

const char* PointStateName(chart::PointState state);

std::string ChartSvg(const chart::Layout& layout,
                     const std::vector<matching::UniversityFigures>& figures);

}  // namespace telvaro::eval::report
