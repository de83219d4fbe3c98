#pragma once

// Bounds on the work one chart may ask for. The configuration is checked before anything is
// allocated, so that a step typed as 1e-9 or a range of a billion degrees ends in a message
// naming the setting instead of an exhausted memory.

#include <cstddef>

#include "humigraph/models/config.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

inline constexpr double MAX_FAMILY_LINES = 10'000;     // lines of one family or tick grid
inline constexpr double MAX_CURVE_POINTS = 100'000;    // samples of one curve
inline constexpr double MAX_CHART_POINTS = 2'000'000;  // samples of all curves and zones
// Label positions are fractions of a curve or of the chart's width; further out is a typo.
inline constexpr double MAX_LABEL_LOC = 100;

// Checks, in this order, the chart limits (increasing finite pairs inside the property
// library's temperature range, a positive step), the steps and label positions of the families
// drawn, and then the number of lines and points they would give. Throws a ValidationError
// naming the record, the setting, its value and what is allowed. `units` is the chart's own
// unit system, `pressure` its pressure (for the ranges derived from the chart box).
void check_chart_work(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure);

}  // namespace humigraph
