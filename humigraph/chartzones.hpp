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

#include <functional>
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

// The kind builders behind make_zone_curve.
PsychroCurve _make_zone_delimited_by_vertical_dbt_and_rh(const ChartZone& zone, double pressure,
                                                         double step_temp);
PsychroCurve _make_zone_delimited_by_vertical_dbt_and_rh(hygrocalc::UnitSystem units,
                                                         const ChartZone& zone, double pressure,
                                                         double step_temp);
std::optional<PsychroCurve> _make_zone_delimited_by_enthalpy_and_rh(const ChartZone& zone,
                                                                    double pressure,
                                                                    double step_temp,
                                                                    double dbt_min, double dbt_max,
                                                                    double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_enthalpy_and_rh(
    hygrocalc::UnitSystem units, const ChartZone& zone, double pressure, double step_temp,
    double dbt_min, double dbt_max, double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_volume_and_rh(const ChartZone& zone,
                                                                  double pressure, double step_temp,
                                                                  double dbt_min, double dbt_max,
                                                                  double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_volume_and_rh(hygrocalc::UnitSystem units,
                                                                  const ChartZone& zone,
                                                                  double pressure, double step_temp,
                                                                  double dbt_min, double dbt_max,
                                                                  double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_dbt_and_wmax(const ChartZone& zone,
                                                                 double pressure, double step_temp,
                                                                 double dbt_min, double dbt_max,
                                                                 double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_dbt_and_wmax(hygrocalc::UnitSystem units,
                                                                 const ChartZone& zone,
                                                                 double pressure, double step_temp,
                                                                 double dbt_min, double dbt_max,
                                                                 double w_min, double w_max);

// Start temperature of the sampled curves of an enthalpy (volume) zone: the chart's lowest dry
// bulb, lowered by 2 × step_temp while saturated air there still lies above the zone's lower
// bound. Both ranges must increase strictly.
double _adjust_temp_range_for_enthalpy(Pair h_range, Pair dbt_range, double pressure,
                                       double step_temp);
double _adjust_temp_range_for_enthalpy(hygrocalc::UnitSystem units, Pair h_range, Pair dbt_range,
                                       double pressure, double step_temp);
double _adjust_temp_range_for_volume(Pair v_range, Pair dbt_range, double pressure,
                                     double step_temp);
double _adjust_temp_range_for_volume(hygrocalc::UnitSystem units, Pair v_range, Pair dbt_range,
                                     double pressure, double step_temp);

// Crossing of two unbounded straight lines, each given by two points (x values, y values).
// Vertical or parallel lines throw std::invalid_argument.
std::pair<double, double> _crossing_point_between_rect_lines(
    const std::vector<double>& segment_1_x, const std::vector<double>& segment_1_y,
    const std::vector<double>& segment_2_x, const std::vector<double>& segment_2_y);

// Where a straight two-point line of constant `target_value` crosses an RH curve:
// `func_dbt_w_to_target` maps (dry bulb, humidity ratio in library units) to the property the
// line keeps. The curve must start below the target; past its end its last segment is
// prolonged.
std::pair<double, double> _cross_rh_curve_with_rect_line(
    const PsychroCurve& rh_curve, const PsychroCurve& rect_curve, double target_value,
    const std::function<double(double, double)>& func_dbt_w_to_target);
std::pair<double, double> _cross_rh_curve_with_rect_line(
    hygrocalc::UnitSystem units, const PsychroCurve& rh_curve, const PsychroCurve& rect_curve,
    double target_value, const std::function<double(double, double)>& func_dbt_w_to_target);

// False, with the info line "Zone[kind,label] outside limits", when the delimiting lines are
// absent, not exactly two, or all outside the chart box.
bool _valid_zone_delimiter_on_plot_limits(const ChartZone& zone,
                                          const std::optional<PsychroCurves>& rect_lines,
                                          double dbt_min, double dbt_max, double w_min,
                                          double w_max);

// The closed outline between the lower and upper RH curve (`rh_lines`, in that order) and the
// lower- and higher-value straight line (`rect_lines`, in that order).
PsychroCurve _zone_between_rh_and_rects(
    const ChartZone& zone, const PsychroCurves& rect_lines, const PsychroCurves& rh_lines,
    const std::function<double(double, double)>& func_dbt_w_to_target);
PsychroCurve _zone_between_rh_and_rects(
    hygrocalc::UnitSystem units, const ChartZone& zone, const PsychroCurves& rect_lines,
    const PsychroCurves& rh_lines,
    const std::function<double(double, double)>& func_dbt_w_to_target);

}  // namespace humigraph
