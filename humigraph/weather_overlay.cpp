/*
 * Turns chart points, one per hour, into drawings on an existing chart. The density plot bins the
 * points into a grid, colours the cells by their count relative to the fullest cell, and adds a
 * colour bar on the same scale. Counting hours per zone needs no chart; its result is the input
 * for the legend entries. What is drawn is filed under an id among the chart's annotations.
 */
#include "humigraph/weather_overlay.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "humigraph/artist_item.hpp"

namespace humigraph {

namespace {

// Anchors of the colour map (viridis reversed: light for few hours, dark for many).
constexpr std::array<std::array<double, 3>, 6> kAnchors{{{0.993, 0.906, 0.144},
                                                         {0.478, 0.821, 0.318},
                                                         {0.135, 0.659, 0.518},
                                                         {0.166, 0.473, 0.558},
                                                         {0.253, 0.265, 0.529},
                                                         {0.267, 0.005, 0.329}}};

constexpr int kScaleSteps = 8;

// Needs a non-empty outline with as many y as x values, since j starts at size() - 1; zone_hours
// skips outlines under three points before calling.
bool inside(const PsychroCurve& zone, Pair point) {
  // Even-odd rule over the closed outline.
  bool in = false;
  const auto& xs = zone.x_data;
  const auto& ys = zone.y_data;
  for (std::size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++) {
    // An edge counts when exactly one end lies above the point, so level edges drop out and the
    // division below is never by zero. For (21, 7) in a square from 20 to 26 across and 6 to 12
    // up, the edge at x = 26 flips the result and the one at x = 20 does not, so the point is
    // inside.
    const bool crosses = (ys[i] > point[1]) != (ys[j] > point[1]);
    if (crosses && point[0] < (xs[j] - xs[i]) * (point[1] - ys[i]) / (ys[j] - ys[i]) + xs[i]) {
      in = !in;
    }
  }
  return in;
}

Json cell_color(const HoursGrid& grid, std::size_t count) {
  // One hour maps to 0 and the fullest cell to 1: with max_count 11, a count of 6 gives 5 / 10 =
  // 0.5. If no cell holds more than one hour, the divisor would be zero, so the dark end is used.
  const double t = grid.max_count > 1
                       ? (static_cast<double>(count) - 1) / static_cast<double>(grid.max_count - 1)
                       : 1.0;
  const plotting::Color c = sequential_color(t);
  return Json::array({c[0], c[1], c[2], c[3]});
}

void register_artist(Humigraph& chart, const std::string& gid,
                     std::shared_ptr<plotting::Artist> artist) {
  reg_artist(gid, std::make_shared<ArtistItem>(std::move(artist)), chart.artists().annotations);
}

// A vertical bar of colours in the upper left of the chart, where air is above saturation and
// no hour can lie.
void plot_colour_bar(Humigraph& chart, const HoursGrid& grid) {
  plotting::Axes& ax = chart.axes();
  const ChartConfig& config = chart.config();
  const double x_span = config.dbt_max() - config.dbt_min();
  const double y_span = config.w_max() - config.w_min();
  const double left = config.dbt_min() + 0.03 * x_span, width = 0.025 * x_span;
  const double bottom = config.w_min() + 0.34 * y_span, height = 0.28 * y_span / kScaleSteps;
  const double fontsize = config.figure().fontsize();
  for (int k = 0; k < kScaleSteps; ++k) {
    // Each step shows the colour of a whole hour count near its middle: with max_count 101, k = 0
    // gives t = 0.0625, lround(6.25) = 6 and so 7 hours.
    const double t = (k + 0.5) / kScaleSteps;
    const std::size_t count =
        1 + static_cast<std::size_t>(std::lround(t * static_cast<double>(grid.max_count - 1)));
    register_artist(chart, "weather_hours_scale_" + std::to_string(k),
                    ax.add_rectangle({left, bottom + k * height}, width, height,
                                     {{"facecolor", cell_color(grid, count)}, {"linewidth", 0}}));
  }
  const Json label_options{{"fontsize", fontsize * 0.8}, {"ha", "left"}, {"va", "center"}};
  const std::array<std::size_t, 2> ends{1, grid.max_count};
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const double y = bottom + (k == 0 ? 0.5 : kScaleSteps - 0.5) * height;
    register_artist(chart, "weather_hours_label_" + std::to_string(k),
                    ax.text(left + width * 1.3, y, std::to_string(ends[k]) + " h", label_options));
  }
  register_artist(chart, "weather_hours",
                  ax.text(left, bottom + kScaleSteps * height + 0.02 * y_span, "hours per cell",
                          {{"fontsize", fontsize * 0.8}, {"ha", "left"}, {"va", "bottom"}}));
}

}  // namespace

HoursGrid bin_hours(const std::vector<Pair>& points, Pair origin, Pair cell) {
  HoursGrid grid{origin, cell, {}, 0};
  for (const Pair& point : points) {
    const double i = std::floor((point[0] - origin[0]) / cell[0]);
    const double j = std::floor((point[1] - origin[1]) / cell[1]);
    // Written as a negation so that a NaN index, which fails these comparisons, is skipped too.
    // The upper bound keeps the casts to int in range.
    if (!(i >= 0 && j >= 0 && i < 1e6 && j < 1e6)) continue;
    const std::size_t count = ++grid.counts[{static_cast<int>(i), static_cast<int>(j)}];
    grid.max_count = std::max(grid.max_count, count);
  }
  return grid;
}

plotting::Color sequential_color(double t) {
  t = std::clamp(t, 0.0, 1.0) * (kAnchors.size() - 1);
  // A t of 0.5 becomes 2.5, halfway between anchors 2 and 3. At t = 1 the position is 5 and low +
  // 1 would run past the array, so low stays at 4 and f becomes 1, which gives the last anchor.
  const std::size_t low = std::min(static_cast<std::size_t>(t), kAnchors.size() - 2);
  const double f = t - static_cast<double>(low);
  const auto mix = [&](std::size_t channel) {
    return kAnchors[low][channel] * (1 - f) + kAnchors[low + 1][channel] * f;
  };
  return plotting::Color{mix(0), mix(1), mix(2), 1};
}

std::vector<ZoneHours> zone_hours(const std::vector<PsychroCurve>& zones,
                                  const std::vector<Pair>& points) {
  std::vector<ZoneHours> result;
  for (const PsychroCurve& zone : zones) {
    if (zone.x_data.size() < 3) continue;
    ZoneHours hours{zone.label.value_or(zone.curve_id()), 0, 0};
    hours.hours = static_cast<std::size_t>(
        std::count_if(points.begin(), points.end(), [&](Pair p) { return inside(zone, p); }));
    // The share is a percentage of the whole list, so 2 of 5 points give 40. Overlapping zones
    // each count a shared point.
    hours.share = points.empty() ? 0 : 100.0 * hours.hours / static_cast<double>(points.size());
    result.push_back(hours);
  }
  return result;
}

HoursGrid plot_hours_density(Humigraph& chart, const std::vector<Pair>& points, Pair cell) {
  plotting::Axes& ax = chart.axes();
  const ChartConfig& config = chart.config();
  HoursGrid grid = bin_hours(points, {config.dbt_min(), config.w_min()}, cell);
  for (const auto& [index, count] : grid.counts) {
    const double x = grid.origin[0] + index.first * cell[0];
    const double y = grid.origin[1] + index.second * cell[1];
    // Cells that start at or beyond the right or top limit are not drawn, but they stay in the
    // returned grid.
    if (x >= config.dbt_max() || y >= config.w_max()) continue;
    register_artist(
        chart, "weather_cell_" + std::to_string(index.first) + "_" + std::to_string(index.second),
        ax.add_rectangle({x, y}, cell[0], cell[1],
                         {{"facecolor", cell_color(grid, count)}, {"linewidth", 0}}));
  }
  // For an empty grid, max_count - 1 inside the colour bar would wrap around to a huge unsigned
  // number.
  if (grid.max_count > 0) plot_colour_bar(chart, grid);
  return grid;
}

void plot_states_scatter(Humigraph& chart, const std::vector<Pair>& points, const Json& style) {
  std::vector<double> xs, ys;
  for (const Pair& p : points) {
    xs.push_back(p[0]);
    ys.push_back(p[1]);
  }
  Json options{{"s", 6}, {"color", "#1f4e79"}, {"alpha", 0.6}, {"linewidth", 0}};
  // The caller's options go in last, so a key in style replaces its default.
  for (const auto& [key, value] : style.items()) options[key] = value;
  register_artist(chart, "weather_states", chart.axes().scatter(xs, ys, options));
}

void add_zone_hours_to_legend(Humigraph& chart, const std::vector<ZoneHours>& hours) {
  plotting::Axes& ax = chart.axes();
  for (const ZoneHours& zone : hours) {
    const std::string text = fmt::format("{}: {} h ({:.1f} %)", zone.label, zone.hours, zone.share);
    // An empty rectangle that only the legend shows.
    register_artist(
        chart, make_item_gid("weather_zone", std::nullopt, zone.label),
        ax.add_rectangle({chart.config().dbt_min(), chart.config().w_min()}, 0, 0,
                         {{"facecolor", "none"}, {"edgecolor", "#555555"}, {"label", text}}));
  }
}

}  // namespace humigraph
