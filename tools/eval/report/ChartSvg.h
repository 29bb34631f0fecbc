#pragma once
// The results screen's chart as inline SVG, drawn from the same layout and
// style: the three targets' regions, the axes, and each university a circle
// that carries its name and state as data attributes (data-university,
// data-state: listed, analytical, condition, outside) and its figures as a
// tooltip. Beyond a few thousand points, more than a page can tell apart,
// the chart shows their density instead: squares with the number of each
// kind of point in them (data-state, data-count), so a page stays small
// however large the database.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "telvaro/chart/ChartLayout.h"

namespace telvaro::eval::report {

const char* PointStateName(chart::PointState state);

// Whether a chart of this many points shows their density instead.
bool ShowsDensity(std::size_t points);

// What the chart's description adds when it shows a density ("" when it
// draws a point for each university).
std::string DensityNote(std::size_t points);

// `figures` are those the layout was made of (its points index them).
std::string ChartSvg(const chart::Layout& layout,
                     const std::vector<matching::UniversityFigures>& figures);

// The density's squares for one layout, counted a point at a time as the
// figures are read, so that none of them need be kept.
class DensityGrid {
  public:
    explicit DensityGrid(const chart::Layout& layout);
    void Add(double quantitative, double acceptance, chart::PointState state);

  private:
    friend std::string ChartSvg(const chart::Layout& layout, const DensityGrid& density);
    chart::Mapping map_;
    std::vector<std::array<std::uint32_t, 3>>
        cells_;  // by row, column: listed, turned away, outside
    std::uint32_t most_ = 1;
};

// The chart with the density in place of the layout's points.
std::string ChartSvg(const chart::Layout& layout, const DensityGrid& density);

}  // namespace telvaro::eval::report
