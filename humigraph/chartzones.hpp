#pragma once

// Outlines of the chart's zones and of the over-saturated region, as closed PsychroCurves with
// a ZoneStyle, in chart units (dry bulb across, humidity ratio up). Pressures are in the
// property library's unit. Each function that depends on the unit system also takes it as its
// first argument, as in chartdata.
//
// Zone kinds: "dbt-rh" (between two RH curves over a dry-bulb span, never cut), "enthalpy-rh"
// and "volume-rh" (between two RH curves and two constant-enthalpy or constant-volume lines;
// dropped with an info line when those lines miss the chart), "dbt-wmax" (a box cut from above
// by the saturation line, clamped to the chart; dropped silently when it misses it) and
// "xy-points" (the given polygon as it stands).

#include <optional>
#include <utility>
#include <vector>

#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

// The outline of one configured zone, or none when it is not shown. `step_temp` samples the
// curves that bound it; the chart box decides visibility and clamping. Unlabelled zones get
// a random internal value; "dbt-wmax" always carries its clamped highest humidity ratio.
std::optional<PsychroCurve> make_zone_curve(const ChartZone& zone_conf, double pressure,
                                            double step_temp, double dbt_min, double dbt_max,
                                            double w_min, double w_max);
std::optional<PsychroCurve> make_zone_curve(hygrocalc::UnitSystem units, const ChartZone& zone_conf,
                                            double pressure, double step_temp, double dbt_min,
                                            double dbt_max, double w_min, double w_max);

// The part of the chart box above and left of the saturation line, filled with `color_fill`
// (a colour text or a list of numbers); none when the saturation line misses the box.
std::optional<PsychroCurve> make_over_saturated_zone(const PsychroCurve& saturation, double dbt_min,
                                                     double dbt_max, double w_min, double w_max,
                                                     const Json& color_fill = "#0C92F6FF");
}  // namespace humigraph
