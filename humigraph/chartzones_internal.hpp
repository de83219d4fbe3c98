#pragma once

// The zone builders behind make_zone_curve and their geometry, for chartzones and its tests
// only: not installed.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

// The kind builders behind make_zone_curve.
PsychroCurve _make_zone_delimited_by_vertical_dbt_and_rh(hygrocalc::UnitSystem units,
                                                         const ChartZone& zone, double pressure,
                                                         double step_temp);
std::optional<PsychroCurve> _make_zone_delimited_by_enthalpy_and_rh(
    hygrocalc::UnitSystem units, const ChartZone& zone, double pressure, double step_temp,
    double dbt_min, double dbt_max, double w_min, double w_max);
std::optional<PsychroCurve> _make_zone_delimited_by_volume_and_rh(hygrocalc::UnitSystem units,
                                                                  const ChartZone& zone,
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
double _adjust_temp_range_for_enthalpy(hygrocalc::UnitSystem units, Pair h_range, Pair dbt_range,
                                       double pressure, double step_temp);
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
    hygrocalc::UnitSystem units, const ChartZone& zone, const PsychroCurves& rect_lines,
    const PsychroCurves& rh_lines,
    const std::function<double(double, double)>& func_dbt_w_to_target);

}  // namespace humigraph
