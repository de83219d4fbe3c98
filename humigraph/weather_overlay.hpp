#pragma once

// Many states on a chart: the hours of a weather year as a density of cells with a colour bar,
// a scatter of states, and the hours that fall inside each zone. Points are in chart units:
// dry bulb across, humidity ratio up (g/kg, or gr/lb in IP).
//
// Ids in SVG: every non-empty cell is a rectangle "weather_cell_<i>_<j>", counted from the
// chart's lower limits (i across, j up), so a year gives some hundreds of small elements
// (about 60 KB) instead of one embedded image that a style sheet could not address. The colour
// bar is "weather_hours" (its title), "weather_hours_scale_<k>" and "weather_hours_label_<k>";
// the scatter "weather_states"; the zone entries of the legend "weather_zone_<slug>".

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "humigraph/chart.hpp"

namespace humigraph {

// Hours counted per cell of a grid that starts at the origin.
struct HoursGrid {
  Pair origin{};
  Pair cell{1, 1};
  std::map<std::pair<int, int>, std::size_t> counts;  // non-empty cells by (i, j)
  std::size_t max_count = 0;
};

// Counts the points per cell; points below the origin are left out.
HoursGrid bin_hours(const std::vector<Pair>& points, Pair origin, Pair cell);

// A sequential colour map from pale yellow (0) to dark blue (1), perceptually ordered.
plotting::Color sequential_color(double t);

// The hours of the points inside a zone of the chart, and their share of all points.
struct ZoneHours {
  std::string label;
  std::size_t hours = 0;
  double share = 0;
};
std::vector<ZoneHours> zone_hours(const std::vector<PsychroCurve>& zones,
                                  const std::vector<Pair>& points);

// Draws the cells of 1 °C × 1 g/kg (or the given cell) with a colour bar in hours.
HoursGrid plot_hours_density(Humigraph& chart, const std::vector<Pair>& points, Pair cell = {1, 1});

// Draws the points as one scatter artist with the given scatter options.
void plot_states_scatter(Humigraph& chart, const std::vector<Pair>& points,
                         const Json& style = Json::object());

// Adds one legend entry per zone: "<label>: <hours> h (<share> %)".
void add_zone_hours_to_legend(Humigraph& chart, const std::vector<ZoneHours>& hours);

}  // namespace humigraph
