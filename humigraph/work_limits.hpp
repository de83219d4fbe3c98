#pragma once

// Bounds on the work one chart may ask for. The configuration is checked before anything is
// allocated, so that a step typed as 1e-9 or a range of a billion degrees ends in a message
// naming the setting instead of an exhausted memory.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "humigraph/models/config.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

inline constexpr double MAX_FAMILY_LINES = 10'000;     // lines of one family or tick grid
inline constexpr double MAX_CURVE_POINTS = 100'000;    // samples of one curve
inline constexpr double MAX_CHART_POINTS = 2'000'000;  // samples of all curves and zones
// Label positions are fractions of a curve or of the chart's width; further out is a typo.
inline constexpr double MAX_LABEL_LOC = 100;

// What one setting makes the chart draw.
struct Work {
  std::string_view record;
  std::string field;
  std::string value;  // the setting's value as the message shows it
  std::string what;   // "the saturation line", "11 relative-humidity curves", ...
  double lines;       // 0 for a single curve
  double points_per_line;

  double points() const { return std::max(lines, 1.0) * points_per_line; }
};

// What the curve families check their own settings and count their work with. The checks
// throw a ValidationError naming the record and the field.
void require_step(std::string_view record, std::string_view field, double step);
// In the chart parameters.
void require_finite(std::string_view field, Pair range);
void require_label_loc(std::string_view field, double loc);
// The values of stepped_range(start, stop, step), counted without building them; a step that
// has already been checked positive. Infinite when the range is.
double stepped_count(double start, double stop, double step);
// Points of a curve sampled by `step` from `start` to `stop` as the saturation line is: up to
// one step beyond `stop`.
double sampled_points(double start, double stop, double step);
// A setting's value as the messages show it.
std::string work_text(double value);

// Checks, in this order, the chart limits (increasing finite pairs inside the property
// library's temperature range, a positive step), the steps and label positions of the families
// drawn (each family's row checks its own), and then the number of lines and points they would
// give. Throws a ValidationError
// naming the record, the setting, its value and what is allowed. `units` is the chart's own
// unit system, `pressure` its pressure (for the ranges derived from the chart box).
void check_chart_work(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure);

}  // namespace humigraph
