/*
 * Computes the curves of a psychrometric chart as lists of points: the saturation line and the
 * families of constant relative humidity, dry bulb, humidity ratio, enthalpy, specific volume and
 * wet bulb. Properties come from hygrocalc in library units; humidity ratios are multiplied into
 * chart units for drawing and divided back before each library call. Enthalpy and volume lines
 * share one path: filter the requested values, solve for the point where each meets saturation,
 * then build two-point curves. That path reads a saturation curve passed in by the caller, so
 * make_saturation_line has to run first. The working functions take the unit system as an
 * argument, and the overloads at the end fetch hygrocalc's current selection and forward to them.
 */
#include "humigraph/chartdata.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "humigraph/log.hpp"
#include "humigraph/util.hpp"
#include "humigraph/work_limits.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

namespace hc = hygrocalc;

// Asks hygrocalc at each call and keeps no copy, so the overloads without a unit argument follow a
// later change of the selection.
hc::UnitSystem selected_unit_system() {
  return hc::isIP() ? hc::IP : hc::SI;
}

// Multiplier from library humidity ratio (mass per mass) to chart units: grains per pound in IP,
// grams per kilogram in SI. A ratio of 0.010 becomes 70 on an IP chart and 10 on an SI chart.
double _factor_out_w(hc::UnitSystem units) {
  return units == hc::IP ? 7000.0 : 1000.0;
}

// Divisor, not a multiplier like _factor_out_w: 50000 J/kg from the library becomes 50 kJ/kg on an
// SI chart, while IP values pass through unchanged.
double _factor_out_h(hc::UnitSystem units) {
  return units == hc::IP ? 1.0 : 1000.0;
}

// Half-open range: start is included and stop is not, so 0 to 10 by 4 gives ceil(2.5) = 3 values,
// 0, 4 and 8. A caller that wants the end covered has to pass a stop beyond it, as the curve
// makers do by adding one step.
std::vector<double> stepped_range(double start, double stop, double step) {
  const double count = std::ceil((stop - start) / step);
  std::vector<double> values;
  // Written as a negation so that NaN is caught too: a zero step with start equal to stop is 0/0
  // and returns an empty list, as does a step pointing away from stop.
  if (!(count > 0)) {
    return values;
  }
  // The configuration's checks name the setting; this keeps every other caller bounded too.
  if (!(count <= MAX_CURVE_POINTS)) {
    // A zero step with stop above start makes count infinite and ends up here. The check has to
    // come before the casts to size_t, which are undefined for a value that does not fit.
    throw std::invalid_argument(
        fmt::format("A stepped range from {} to {} by {} would give {:.0f} values; at most {:.0f} "
                    "are allowed",
                    start, stop, step, count, MAX_CURVE_POINTS));
  }
  values.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    // Multiplying the index, instead of adding step to a running sum, keeps rounding errors from
    // building up along the range.
    values.push_back(start + static_cast<double>(i) * step);
  }
  return values;
}

namespace {

// Finds the length that a set of element-wise arguments agrees on. Scalars adapt to any length and
// are skipped, so a scalar with two lists of 5 gives 5, lists of 3 and 5 throw, and scalars alone
// give 1.
std::size_t common_size(std::initializer_list<Elementwise> arguments) {
  // Empty until the first list is met, which keeps "no list yet" apart from a list of length 0.
  std::optional<std::size_t> size;
  for (const Elementwise& argument : arguments) {
    if (argument.is_scalar()) {
      continue;
    }
    if (size && *size != argument.size()) {
      throw std::invalid_argument(fmt::sprintf(
          "Element-wise arguments of different lengths: %d, %d", *size, argument.size()));
    }
    size = argument.size();
  }
  return size.value_or(1);
}

// Calls function once per index with the matching element of each argument. It relies on a scalar
// Elementwise answering every index with its one value. The lengths are checked before the first
// call, so a mismatch throws without any partial work. The constraint makes callers convert to
// Elementwise beforehand.
template <typename Function>
std::vector<double> apply_elementwise(Function function, std::same_as<Elementwise> auto... args) {
  const std::size_t size = common_size({args...});
  std::vector<double> results;
  results.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    results.push_back(function(args[i]...));
  }
  return results;
}

// Three decimals, with halves going away from zero. It removes the noise of computed steps before
// values are compared exactly: 0.8500000000000001 becomes the same double as 0.85.
double round3(double value) {
  return std::round(value * 1000.0) / 1000.0;
}

// Exact comparison of doubles, so a value that may carry rounding noise has to go through round3
// first. Without a list nothing counts as listed.
bool listed(const std::optional<std::vector<double>>& values, double value) {
  return values && std::find(values->begin(), values->end(), value) != values->end();
}

// Saturation humidity ratio in chart units.
double saturation_w(hc::UnitSystem units, double dry_temp, double pressure) {
  return _factor_out_w(units) *
         hc::GetHumRatioFromVapPres(hc::GetSatVapPres(units, dry_temp), pressure);
}

}  // namespace

// The lambda fixes the unit system, leaving a function of the element-wise arguments alone.
// Results of the f_vec functions stay in library units; no chart factor is applied.
std::vector<double> f_vec_sat_press(hc::UnitSystem units, Elementwise dry_temps) {
  return apply_elementwise([units](double t) { return hc::GetSatVapPres(units, t); }, dry_temps);
}

// Needs no unit system because the humidity ratio depends only on the proportion of the two
// pressures: they just have to be in the same unit.
std::vector<double> f_vec_hum_ratio_from_vap_press(Elementwise vap_press, Elementwise pressure) {
  return apply_elementwise(hc::GetHumRatioFromVapPres, vap_press, pressure);
}

// Inverse of f_vec_hum_ratio_from_vap_press. The ratios are mass per mass, so chart values must be
// divided by _factor_out_w first.
std::vector<double> f_vec_vap_press_from_hum_ratio(Elementwise hum_ratios, Elementwise pressure) {
  return apply_elementwise(hc::GetVapPresFromHumRatio, hum_ratios, pressure);
}

std::vector<double> f_vec_dew_point_from_vap_press(hc::UnitSystem units, Elementwise dry_temps,
                                                   Elementwise vap_press) {
  return apply_elementwise(
      [units](double t, double p_w) { return hc::GetTDewPointFromVapPres(units, t, p_w); },
      dry_temps, vap_press);
}

// SI results are in J/kg here; the division by _factor_out_h that gives the chart's kJ/kg happens
// in enthalpy_family.
std::vector<double> f_vec_moist_air_enthalpy(hc::UnitSystem units, Elementwise dry_temps,
                                             Elementwise hum_ratios) {
  return apply_elementwise(
      [units](double t, double w) { return hc::GetMoistAirEnthalpy(units, t, w); }, dry_temps,
      hum_ratios);
}

std::vector<double> f_vec_moist_air_volume(hc::UnitSystem units, Elementwise dry_temps,
                                           Elementwise hum_ratios, Elementwise pressure) {
  return apply_elementwise(
      [units](double t, double w, double p) { return hc::GetMoistAirVolume(units, t, w, p); },
      dry_temps, hum_ratios, pressure);
}

// Solves the enthalpy relation for the dry bulb at a given humidity ratio. Both inputs are in
// library units, so an SI enthalpy of 50 kJ/kg has to be passed as 50000.
std::vector<double> f_vec_dry_temp_from_enthalpy(hc::UnitSystem units, Elementwise enthalpies,
                                                 Elementwise hum_ratios) {
  return apply_elementwise(
      [units](double h, double w) { return hc::GetTDryBulbFromEnthalpyAndHumRatio(units, h, w); },
      enthalpies, hum_ratios);
}

std::vector<double> f_vec_dry_temp_from_spec_vol(hc::UnitSystem units, Elementwise volumes,
                                                 Elementwise hum_ratios, Elementwise pressure) {
  return apply_elementwise(
      [units](double v, double w, double p) {
        return hc::GetTDryBulbFromMoistAirVolumeAndHumRatio(units, v, w, p);
      },
      volumes, hum_ratios, pressure);
}

// Unlike the f_vec functions this returns chart units, since saturation_w already applies the
// factor.
std::vector<double> _get_humid_ratio_in_saturation(hc::UnitSystem units,
                                                   std::span<const double> dry_temps,
                                                   double pressure) {
  std::vector<double> ws;
  ws.reserve(dry_temps.size());
  for (const double dry_temp : dry_temps) {
    ws.push_back(saturation_w(units, dry_temp, pressure));
  }
  return ws;
}

// Humidity ratios in chart units along dry_temps, for one relative humidity or for one per
// temperature. A list of percentages with another length than dry_temps throws in common_size.
std::vector<double> gen_points_in_constant_relative_humidity(hc::UnitSystem units,
                                                             std::span<const double> dry_temps,
                                                             Elementwise rh_percentage,
                                                             double pressure) {
  const std::size_t size = common_size({Elementwise(dry_temps), rh_percentage});
  const double f_w = _factor_out_w(units);
  std::vector<double> ws;
  ws.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Percentages outside 0 to 100 are pulled to the nearer bound, so each temperature still gets
    // a point.
    const double rh = std::clamp(rh_percentage[i], 0.0, 100.0);
    // Relative humidity scales the vapour pressure, not the humidity ratio, and the two are not
    // proportional. With a saturation pressure of a tenth of the total, the ratio goes with
    // 0.1/0.9 = 0.111 at saturation but with 0.05/0.95 = 0.0526 at 50 %, which is less than half.
    ws.push_back(f_w * hc::GetHumRatioFromVapPres(
                           hc::GetSatVapPres(units, dry_temps[i]) * rh / 100.0, pressure));
  }
  return ws;
}

// Relative humidity falls with temperature and rises with humidity ratio, so the extremes of the
// chart area sit at two opposite corners. The ratios come in chart units and the result is in
// percent.
RhRange get_rh_max_min_in_limits(hc::UnitSystem units, double dbt_min, double dbt_max,
                                 double w_humidity_ratio_min, double w_humidity_ratio_max,
                                 double pressure) {
  const double f_w = _factor_out_w(units);
  // Hottest and driest corner, at the bottom right.
  const double lowest =
      100.0 * hc::GetRelHumFromHumRatio(units, dbt_max, w_humidity_ratio_min / f_w, pressure);
  // Coldest and most humid corner, at the top left. It often lies above the saturation curve,
  // where the computed value exceeds 100 and is cut back in the return below.
  const double highest =
      100.0 * hc::GetRelHumFromHumRatio(units, dbt_min, w_humidity_ratio_max / f_w, pressure);
  return {std::max(lowest, 0.0), std::min(highest, 100.0)};
}

// Expects the enthalpy in chart units. %g drops trailing zeros and keeps six significant digits,
// so 50.0 is shown as 50 and small rounding noise disappears from the text.
std::string _make_enthalpy_label(hc::UnitSystem units, double enthalpy) {
  return fmt::sprintf("%g %s", enthalpy, units == hc::IP ? "$Btu/lb_{da}$" : "$kJ/kg_{da}$");
}

std::string _make_vol_label(hc::UnitSystem units, double specific_vol) {
  return fmt::sprintf("%g %s", specific_vol, units == hc::IP ? "$ft³/lb_{da}$" : "$m³/kg_{da}$");
}

std::string _make_temp_label(hc::UnitSystem units, double temperature) {
  return fmt::sprintf("%g %s", temperature, units == hc::IP ? "°F" : "°C");
}

// The saturation line is the 100 % case of gen_points_in_constant_relative_humidity, on an even
// temperature grid.
PsychroCurve make_saturation_line(hc::UnitSystem units, double dbt_min, double dbt_max,
                                  double temp_step, double pressure,
                                  std::shared_ptr<CurveStyle> style) {
  // stepped_range leaves out its stop, so one extra step is added to cover dbt_max. From 0 to 10
  // by 5 the grid is 0, 5, 10; by 4 it is 0, 4, 8, 12 and ends past the limit.
  std::vector<double> temps = stepped_range(dbt_min, dbt_max + temp_step, temp_step);
  std::vector<double> ws = gen_points_in_constant_relative_humidity(units, temps, 100.0, pressure);
  // A null style is replaced by a default one, so that the curve is built with a style object.
  if (!style) {
    style = std::make_shared<CurveStyle>();
  }
  return PsychroCurve(std::move(temps), std::move(ws), std::move(style),
                      {.type_curve = "saturation", .internal_value = 100.0});
}

// One curve per requested percentage over a shared temperature grid, all given the same style
// pointer.
PsychroCurves make_constant_relative_humidity_lines(hc::UnitSystem units, double dbt_min,
                                                    double dbt_max, double temp_step,
                                                    double pressure,
                                                    const std::vector<double>& rh_perc_values,
                                                    std::shared_ptr<CurveStyle> style,
                                                    const LabelledFamilyOptions& options) {
  // Percentages outside 0 to 100 are dropped without a message, unlike in
  // gen_points_in_constant_relative_humidity, which clamps them. Duplicates stay and give
  // duplicate curves.
  std::vector<double> rh_values;
  std::copy_if(rh_perc_values.begin(), rh_perc_values.end(), std::back_inserter(rh_values),
               [](double rh) { return rh >= 0.0 && rh <= 100.0; });
  // The family is ordered by rising humidity, whatever the order of the request.
  std::stable_sort(rh_values.begin(), rh_values.end());

  const std::vector<double> temps = stepped_range(dbt_min, dbt_max + temp_step, temp_step);
  // Every curve of the family shares the grid, so its saturation pressures are computed once.
  const std::vector<double> sat_press = f_vec_sat_press(units, temps);
  const double f_w = _factor_out_w(units);

  std::vector<PsychroCurve> curves;
  curves.reserve(rh_values.size());
  for (const double rh : rh_values) {
    std::vector<double> ws;
    ws.reserve(temps.size());
    for (const double p_ws : sat_press) {
      // Same formula as gen_points_in_constant_relative_humidity; the clamp is not needed because
      // the filter above has already bounded rh.
      ws.push_back(f_w * hc::GetHumRatioFromVapPres(p_ws * rh / 100.0, pressure));
    }
    std::optional<std::string> label;
    // The percentage is compared unrounded, so a label appears only when label_values holds
    // exactly the same double.
    if (listed(options.label_values, rh)) {
      label = fmt::sprintf("RH %g %%", rh);
    }
    curves.emplace_back(temps, std::move(ws), style,
                        CurveOptions{.type_curve = "constant_rh_data",
                                     .label = std::move(label),
                                     .label_loc = options.label_loc,
                                     .internal_value = rh,
                                     .annotation_style = options.annotation_style});
  }
  return PsychroCurves(std::move(curves), options.family_label);
}

// Two points suffice for a vertical line: from the bottom of the chart up to the saturation
// humidity ratio at temp. The minimum is given in chart units, as saturation_w returns them.
PsychroCurve make_constant_dry_bulb_v_line(hc::UnitSystem units, double w_humidity_ratio_min,
                                           double temp, double pressure,
                                           std::shared_ptr<CurveStyle> style,
                                           std::optional<std::string> type_curve, bool reversed,
                                           std::shared_ptr<AnnotationStyle> annotation_style) {
  std::vector<double> ws{w_humidity_ratio_min, saturation_w(units, temp, pressure)};
  // Swapping the ratios alone turns the direction to top-down, since both points have the same
  // temperature.
  if (reversed) {
    std::reverse(ws.begin(), ws.end());
  }
  return PsychroCurve({temp, temp}, std::move(ws), std::move(style),
                      {.type_curve = std::move(type_curve),
                       .internal_value = temp,
                       .annotation_style = std::move(annotation_style)});
}

// Keeps the caller's order and filters nothing: each temperature gives a line, whether or not it
// lies within the chart's limits.
PsychroCurves make_constant_dry_bulb_v_lines(hc::UnitSystem units, double w_humidity_ratio_min,
                                             double pressure, const std::vector<double>& temps_vl,
                                             std::shared_ptr<CurveStyle> style,
                                             std::optional<std::string> family_label,
                                             std::shared_ptr<AnnotationStyle> annotation_style) {
  std::vector<PsychroCurve> curves;
  curves.reserve(temps_vl.size());
  for (const double temp : temps_vl) {
    curves.push_back(make_constant_dry_bulb_v_line(units, w_humidity_ratio_min, temp, pressure,
                                                   style, "constant_dry_temp_data", false,
                                                   annotation_style));
  }
  return PsychroCurves(std::move(curves), std::move(family_label));
}

// Each line runs horizontally from the saturation curve to the right edge. Its left end is the dew
// point, the temperature at which air of that humidity ratio is just saturated. No value is
// filtered out.
PsychroCurves make_constant_humidity_ratio_h_lines(
    hc::UnitSystem units, double dbt_max, double pressure, const std::vector<double>& ws_hl,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> family_label,
    std::shared_ptr<AnnotationStyle> annotation_style) {
  const double f_w = _factor_out_w(units);
  std::vector<PsychroCurve> curves;
  curves.reserve(ws_hl.size());
  for (const double w : ws_hl) {
    // The division brings the chart value back to mass per mass: 10 g/kg enters the library as
    // 0.010. The points below keep the chart value.
    const double vap_press = hc::GetVapPresFromHumRatio(w / f_w, pressure);
    const double dew_point = hc::GetTDewPointFromVapPres(units, dbt_max, vap_press);
    curves.emplace_back(std::vector<double>{dew_point, dbt_max}, std::vector<double>{w, w}, style,
                        CurveOptions{.type_curve = "constant_humidity_data",
                                     .internal_value = w,
                                     .annotation_style = annotation_style});
  }
  return PsychroCurves(std::move(curves), std::move(family_label));
}

namespace {

// The warning of a family whose values all lie outside its bounds: `outside_format` takes the
// count, the first and last value and the two bounds. An empty list has no first and last
// value to name, so it gets a line of its own.
void warn_all_outside(const char* family_name, const char* outside_format,
                      const std::vector<double>& values, double low, double high) {
  if (values.empty()) {
    log::warning("No %s values given (limits [%g, %g])", family_name, low, high);
    return;
  }
  log::warning(outside_format, static_cast<int>(values.size()), values.front(), values.back(), low,
               high);
}

// What tells the enthalpy and the volume families apart. `property` maps a dry bulb and a
// humidity ratio in library units to the family's value in chart units; `dry_temp_at` is its
// inverse in the dry bulb.
struct SaturationBoundedFamily {
  const char* name;
  const char* type_curve;
  // Tells solve_curves_with_iteration which family it is solving. It is a view, so the text has to
  // outlive this object.
  std::string_view solver_family;
  // Format for warn_all_outside, with one %d followed by four %g in the order that function passes
  // its arguments.
  const char* outside_warning;
  std::function<double(double, double)> property;
  std::function<double(double, double)> dry_temp_at;
  // Takes the value in chart units, like the result of property.
  std::function<std::string(double)> make_label;
};

// One line of a family, from (t_sat, w_sat) on the saturation curve to (t_bottom, w_min) at the
// bottom of the chart. value is the requested one, not rounded, and w_sat is in chart units.
struct SolvedLine {
  double value;
  double t_sat;
  double w_sat;
  double t_bottom;
};

// Lines of the family from the saturation curve down to w_min, or none when no value lies
// strictly between the property at the bottom-left and at the saturation curve's last point.
std::optional<std::vector<SolvedLine>> solve_saturation_bounded_lines(
    hc::UnitSystem units, const SaturationBoundedFamily& family, double w_min, double pressure,
    const std::vector<double>& values, const PsychroCurve& saturation_curve,
    std::optional<double> dbt_min_seen) {
  const double f_w = _factor_out_w(units);
  const std::vector<double>& sat_temps = saturation_curve.x_data;
  // Tabulates the property along the saturation curve, which serves both the upper bound and the
  // interpolation below. The curve must have at least one point and must have been made in the
  // same unit system, because its ratios are divided by that system's factor.
  std::vector<double> sat_values;
  sat_values.reserve(sat_temps.size());
  for (std::size_t i = 0; i < sat_temps.size(); ++i) {
    sat_values.push_back(family.property(sat_temps[i], saturation_curve.y_data[i] / f_w));
  }
  // The bottom-left corner of the chart. The left edge is dbt_min_seen when given, otherwise the
  // first temperature of the saturation curve.
  const double low = family.property(dbt_min_seen.value_or(sat_temps.front()), w_min / f_w);
  const double high = sat_values.back();

  std::vector<double> targets;
  // Both comparisons are strict: with bounds 0 and 100, a request of 0, 50, 100 keeps only 50.
  std::copy_if(values.begin(), values.end(), std::back_inserter(targets),
               [&](double value) { return low < value && value < high; });
  if (targets.empty()) {
    warn_all_outside(family.name, family.outside_warning, values, low, high);
    return std::nullopt;
  }

  // The lower end of each line: the dry bulb that yields the target at the minimum humidity ratio.
  std::vector<double> bottom_temps;
  bottom_temps.reserve(targets.size());
  for (const double target : targets) {
    bottom_temps.push_back(family.dry_temp_at(target, w_min / f_w));
  }

  // The roles are swapped: property values serve as abscissa and temperatures as ordinate, so a
  // target looks up its saturation temperature. sat_values is moved away here, which is why high
  // was copied out before.
  const Interp1D temp_at_saturation(std::move(sat_values), sat_temps);
  // The interpolation follows straight chords between curve points and gives only an estimate. The
  // second function computes the property of saturated air exactly at a temperature, so the
  // solution is not tied to the spacing of the curve.
  const std::vector<double> solved = solve_curves_with_iteration(
      family.solver_family, targets, [&](double target) { return temp_at_saturation(target); },
      [&](double temp) {
        return family.property(
            temp, hc::GetHumRatioFromVapPres(hc::GetSatVapPres(units, temp), pressure));
      });

  std::vector<SolvedLine> lines;
  lines.reserve(solved.size());
  // Pairs by index: solved[i], targets[i] and bottom_temps[i] describe the same line, so the
  // solver has to return its temperatures in the order of the targets.
  for (std::size_t i = 0; i < solved.size(); ++i) {
    // The saturation ratio is computed afresh at the solved temperature instead of being
    // interpolated, which puts the end of the line on the true curve and not on a chord.
    lines.push_back(
        {targets[i], solved[i], saturation_w(units, solved[i], pressure), bottom_temps[i]});
  }
  return lines;
}

// Builds exactly one curve per solved line, in the same order. make_constant_enthalpy_lines
// depends on that to match curves with lines by index.
std::vector<PsychroCurve> saturation_bounded_curves(const SaturationBoundedFamily& family,
                                                    double w_min,
                                                    const std::vector<SolvedLine>& lines,
                                                    const std::shared_ptr<CurveStyle>& style,
                                                    const LabelledFamilyOptions& options) {
  std::vector<PsychroCurve> curves;
  curves.reserve(lines.size());
  for (const SolvedLine& line : lines) {
    // Requested values may come from computed steps, so they are rounded before the exact search
    // in label_values. 0.8500000000000001 thus finds its label 0.85, and the rounded value also
    // identifies the curve.
    const double rounded = round3(line.value);
    std::optional<std::string> label;
    if (listed(options.label_values, rounded)) {
      label = family.make_label(line.value);
    }
    // The saturated end comes first and the bottom end second.
    curves.emplace_back(std::vector<double>{line.t_sat, line.t_bottom},
                        std::vector<double>{line.w_sat, w_min}, style,
                        CurveOptions{.type_curve = family.type_curve,
                                     .label = std::move(label),
                                     .label_loc = options.label_loc,
                                     .internal_value = rounded,
                                     .annotation_style = options.annotation_style});
  }
  return curves;
}

// property divides by the enthalpy factor and dry_temp_at multiplies by it. The two must stay
// mirrored, or the bottom end of a line would belong to another enthalpy than its top end.
SaturationBoundedFamily enthalpy_family(hc::UnitSystem units) {
  return {
      .name = "enthalpy",
      .type_curve = "constant_h_data",
      .solver_family = ENTHALPY_FAMILY,
      .outside_warning = "All %d enthalpy curves are outside limits(%g->%g not inside [%g, %g])",
      .property =
          [units](double temp, double w) {
            return hc::GetMoistAirEnthalpy(units, temp, w) / _factor_out_h(units);
          },
      .dry_temp_at =
          [units](double enthalpy, double w) {
            return hc::GetTDryBulbFromEnthalpyAndHumRatio(units, enthalpy * _factor_out_h(units),
                                                          w);
          },
      .make_label = [units](double enthalpy) { return _make_enthalpy_label(units, enthalpy); },
  };
}

// Specific volume depends on pressure as well, so the lambdas carry it along and both families
// keep the same two-argument signature. Volumes need no factor: library and chart use the same
// unit.
SaturationBoundedFamily volume_family(hc::UnitSystem units, double pressure) {
  return {
      .name = "constant-volume",
      .type_curve = "constant_v_data",
      .solver_family = CONSTANT_VOLUME_FAMILY,
      .outside_warning =
          "All %d constant-volume curves are outside limits (%g->%g not inside [%g, %g])",
      .property = [units, pressure](
                      double temp,
                      double w) { return hc::GetMoistAirVolume(units, temp, w, pressure); },
      .dry_temp_at =
          [units, pressure](double volume, double w) {
            return hc::GetTDryBulbFromMoistAirVolumeAndHumRatio(units, volume, w, pressure);
          },
      .make_label = [units](double volume) { return _make_vol_label(units, volume); },
  };
}

// The dashed prolongation of a labelled enthalpy line beyond its saturation point, up to its
// label standing left of it.
PsychroCurve enthalpy_label_extension(const SolvedLine& line, double w_min, double delta_t,
                                      double label_loc, std::shared_ptr<CurveStyle> style) {
  // Negative for a negative label_loc and a positive delta_t, which moves the far end to the left.
  // With delta_t 50 and label_loc -0.1 it is -5.
  const double dt = delta_t * label_loc;
  // Continuing the line's own slope keeps the extension straight. From (10, 8) down to (30, 0) the
  // slope is -0.4, so 5 degrees to the left the humidity ratio is 8 + 2 = 10. The two temperatures
  // must differ, as their difference is the divisor.
  const double slope = (w_min - line.w_sat) / (line.t_bottom - line.t_sat);
  // The extension carries the type and value of its main line but no label of its own.
  return PsychroCurve({line.t_sat + dt, line.t_sat}, {line.w_sat + dt * slope, line.w_sat},
                      std::move(style),
                      {.type_curve = "constant_h_data", .internal_value = round3(line.value)});
}

}  // namespace

std::optional<PsychroCurves> make_constant_enthalpy_lines(
    hc::UnitSystem units, double w_humidity_ratio_min, double pressure,
    const std::vector<double>& enthalpy_values, const PsychroCurve& saturation_curve,
    std::shared_ptr<CurveStyle> style, double delta_t, std::optional<double> dbt_min_seen,
    const LabelledFamilyOptions& options) {
  const SaturationBoundedFamily family = enthalpy_family(units);
  const auto lines =
      solve_saturation_bounded_lines(units, family, w_humidity_ratio_min, pressure, enthalpy_values,
                                     saturation_curve, dbt_min_seen);
  // No requested value was within bounds; the solver has already logged the warning.
  if (!lines) {
    return std::nullopt;
  }
  std::vector<PsychroCurve> curves =
      saturation_bounded_curves(family, w_humidity_ratio_min, *lines, style, options);
  // A negative position puts the label beyond the saturated end of the line, where the chart has
  // no line yet, so each labelled curve gets an extension.
  if (options.label_loc < 0) {
    style->set_linestyle("--");
    // Fixed before the loop because the loop appends to curves. Testing the growing size would run
    // on into the extensions, which have no counterpart in lines.
    const std::size_t main_count = curves.size();
    for (std::size_t i = 0; i < main_count; ++i) {
      if (curves[i].label) {
        curves.push_back(enthalpy_label_extension((*lines)[i], w_humidity_ratio_min, delta_t,
                                                  options.label_loc, style));
      }
    }
  }
  return PsychroCurves(std::move(curves), options.family_label);
}

// Follows the same path as the enthalpy lines but adds no extensions, whatever the sign of
// label_loc.
std::optional<PsychroCurves> make_constant_specific_volume_lines(
    hc::UnitSystem units, double w_humidity_ratio_min, double pressure,
    const std::vector<double>& vol_values, const PsychroCurve& saturation_curve,
    std::shared_ptr<CurveStyle> style, std::optional<double> dbt_min_seen,
    const LabelledFamilyOptions& options) {
  const SaturationBoundedFamily family = volume_family(units, pressure);
  const auto lines = solve_saturation_bounded_lines(units, family, w_humidity_ratio_min, pressure,
                                                    vol_values, saturation_curve, dbt_min_seen);
  if (!lines) {
    return std::nullopt;
  }
  return PsychroCurves(
      saturation_bounded_curves(family, w_humidity_ratio_min, *lines, style, options),
      options.family_label);
}

namespace {

// Humidity ratios up to this value are treated as zero when looking for a usable second point of a
// wet-bulb line.
constexpr double MIN_VISIBLE_W = 0.01;  // chart units
// Bounds the search for a wet bulb whose saturation ratio is itself no higher than MIN_VISIBLE_W,
// where moving closer cannot help. After 60 halvings the remaining distance is 2^-60 of the first
// one, too small to matter at ordinary temperatures.
constexpr int MAX_WET_BULB_HALVINGS = 60;

// Right end of a wet-bulb line that starts at (wbt, w_left) and is colder than dry air at the
// right edge: halve the way back towards the wet bulb until the line has a humidity ratio that
// can be told from zero, then prolong it to the zero-humidity axis. None when the halvings run
// out first.
std::optional<XY> wet_bulb_end_on_dry_axis(hc::UnitSystem units, double wbt, double w_left,
                                           double dbt_max, double pressure) {
  const double f_w = _factor_out_w(units);
  double temp = dbt_max;
  double w_right = f_w * hc::GetHumRatioFromTWetBulb(units, temp, wbt, pressure);
  // Still visibly humid at the right edge, so the line simply ends there.
  if (w_right > MIN_VISIBLE_W) {
    return XY{dbt_max, w_right};
  }
  for (int halvings = 0; halvings < MAX_WET_BULB_HALVINGS; ++halvings) {
    // Halves the distance to the wet bulb: from 50 towards 10 the temperatures tried are 30, 20,
    // 15 and so on. The humidity ratio climbs towards w_left on the way.
    temp -= 0.5 * (temp - wbt);
    w_right = f_w * hc::GetHumRatioFromTWetBulb(units, temp, wbt, pressure);
    if (w_right > MIN_VISIBLE_W) {
      // Temperature per unit of humidity ratio, the inverse of the usual slope, because the
      // unknown is the temperature at ratio zero. From (10, 8) through (20, 4) it is -2.5, which
      // puts the end at 10 + 2.5 * 8 = 30.
      const double slope = (temp - wbt) / (w_right - w_left);
      return XY{wbt - slope * w_left, 0.0};
    }
  }
  return std::nullopt;
}

}  // namespace

// Draws each wet bulb as a straight line from its saturation point, where dry and wet bulb are
// equal, to the right edge or the zero-humidity axis. Humidity limits come in chart units and are
// divided by f_w for the library.
std::optional<PsychroCurves> make_constant_wet_bulb_temperature_lines(
    hc::UnitSystem units, double dry_bulb_temp_min, double dry_bulb_temp_max,
    double w_humidity_ratio_min, double w_humidity_ratio_max, double pressure,
    const std::vector<double>& wbt_values, std::shared_ptr<CurveStyle> style,
    const LabelledFamilyOptions& options) {
  const double f_w = _factor_out_w(units);
  double wt_min =
      hc::GetTWetBulbFromHumRatio(units, dry_bulb_temp_min, w_humidity_ratio_min / f_w, pressure);
  // A lower bound just under zero is raised to zero. As the filter below is strict, a requested
  // wet bulb of exactly 0 is then left out too.
  if (-0.75 < wt_min && wt_min < 0.0) {
    wt_min = 0.0;
  }
  // Wet bulb of completely dry air at the right edge. It separates the lines that leave through
  // that edge from those that reach the zero-humidity axis first.
  const double wt_bottom_right =
      hc::GetTWetBulbFromHumRatio(units, dry_bulb_temp_max, 0.0, pressure);
  // The top-right corner may lie above the saturation curve, so the lower of the chart's top and
  // the saturation ratio is used. Both are in library units here.
  const double w_top_right =
      std::min(w_humidity_ratio_max / f_w,
               hc::GetHumRatioFromVapPres(hc::GetSatVapPres(units, dry_bulb_temp_max), pressure));
  const double wt_top_right =
      hc::GetTWetBulbFromHumRatio(units, dry_bulb_temp_max, w_top_right, pressure);

  std::vector<double> targets;
  std::copy_if(wbt_values.begin(), wbt_values.end(), std::back_inserter(targets),
               [&](double wbt) { return wt_min < wbt && wbt < wt_top_right; });
  if (targets.empty()) {
    warn_all_outside("wetbulb-temp",
                     "All %d wetbulb-temp curves are outside limits (%g->%g not inside [%g, %g])",
                     wbt_values, wt_min, wt_top_right);
    return std::nullopt;
  }

  std::vector<PsychroCurve> curves;
  curves.reserve(targets.size());
  for (const double wbt : targets) {
    const double w_left = saturation_w(units, wbt, pressure);
    std::optional<XY> right_end;
    // At least as warm as the bottom-right corner, so the line meets the right edge at or above
    // zero humidity and its ratio there can be taken directly.
    if (wbt >= wt_bottom_right) {
      right_end = XY{dry_bulb_temp_max,
                     f_w * hc::GetHumRatioFromTWetBulb(units, dry_bulb_temp_max, wbt, pressure)};
    } else {
      right_end = wet_bulb_end_on_dry_axis(units, wbt, w_left, dry_bulb_temp_max, pressure);
    }
    // One line without a usable end is skipped with a warning, and the others are still drawn.
    if (!right_end) {
      log::warning("Wet bulb %g never rises above the zero-humidity axis: line left out", wbt);
      continue;
    }
    std::optional<std::string> label;
    // Rounding is used only to find the label; the curve keeps the unrounded wet bulb as its
    // internal value.
    if (listed(options.label_values, round3(wbt))) {
      label = _make_temp_label(units, wbt);
    }
    curves.emplace_back(std::vector<double>{wbt, (*right_end)[0]},
                        std::vector<double>{w_left, (*right_end)[1]}, style,
                        CurveOptions{.type_curve = "constant_wbt_data",
                                     .label = std::move(label),
                                     .label_loc = options.label_loc,
                                     .internal_value = wbt,
                                     .annotation_style = options.annotation_style});
  }
  // Values passed the filter but each line was left out. The caller gets the same empty result as
  // when no value is in range.
  if (curves.empty()) {
    return std::nullopt;
  }
  return PsychroCurves(std::move(curves), options.family_label);
}

// The forms of the current selection.

double _factor_out_w() {
  return _factor_out_w(selected_unit_system());
}

double _factor_out_h() {
  return _factor_out_h(selected_unit_system());
}

// This overload and those below read the selection once on entry and pass it down, so a whole
// result is computed in one unit system.
std::vector<double> f_vec_sat_press(Elementwise dry_temps) {
  return f_vec_sat_press(selected_unit_system(), dry_temps);
}

std::vector<double> f_vec_dew_point_from_vap_press(Elementwise dry_temps, Elementwise vap_press) {
  return f_vec_dew_point_from_vap_press(selected_unit_system(), dry_temps, vap_press);
}

std::vector<double> f_vec_moist_air_enthalpy(Elementwise dry_temps, Elementwise hum_ratios) {
  return f_vec_moist_air_enthalpy(selected_unit_system(), dry_temps, hum_ratios);
}

std::vector<double> f_vec_moist_air_volume(Elementwise dry_temps, Elementwise hum_ratios,
                                           Elementwise pressure) {
  return f_vec_moist_air_volume(selected_unit_system(), dry_temps, hum_ratios, pressure);
}

std::vector<double> f_vec_dry_temp_from_enthalpy(Elementwise enthalpies, Elementwise hum_ratios) {
  return f_vec_dry_temp_from_enthalpy(selected_unit_system(), enthalpies, hum_ratios);
}

std::vector<double> f_vec_dry_temp_from_spec_vol(Elementwise volumes, Elementwise hum_ratios,
                                                 Elementwise pressure) {
  return f_vec_dry_temp_from_spec_vol(selected_unit_system(), volumes, hum_ratios, pressure);
}

// Returns chart units of the current selection, as the overload it calls does.
std::vector<double> _get_humid_ratio_in_saturation(std::span<const double> dry_temps,
                                                   double pressure) {
  return _get_humid_ratio_in_saturation(selected_unit_system(), dry_temps, pressure);
}

std::vector<double> gen_points_in_constant_relative_humidity(std::span<const double> dry_temps,
                                                             Elementwise rh_percentage,
                                                             double pressure) {
  return gen_points_in_constant_relative_humidity(selected_unit_system(), dry_temps, rh_percentage,
                                                  pressure);
}

RhRange get_rh_max_min_in_limits(double dbt_min, double dbt_max, double w_humidity_ratio_min,
                                 double w_humidity_ratio_max, double pressure) {
  return get_rh_max_min_in_limits(selected_unit_system(), dbt_min, dbt_max, w_humidity_ratio_min,
                                  w_humidity_ratio_max, pressure);
}

// The enthalpy is taken to be in chart units already; the selection decides only the unit text,
// and no conversion takes place.
std::string _make_enthalpy_label(double enthalpy) {
  return _make_enthalpy_label(selected_unit_system(), enthalpy);
}

std::string _make_vol_label(double specific_vol) {
  return _make_vol_label(selected_unit_system(), specific_vol);
}

std::string _make_temp_label(double temperature) {
  return _make_temp_label(selected_unit_system(), temperature);
}

// A null style may be passed here as well, since the overload it calls supplies the default.
PsychroCurve make_saturation_line(double dbt_min, double dbt_max, double temp_step, double pressure,
                                  std::shared_ptr<CurveStyle> style) {
  return make_saturation_line(selected_unit_system(), dbt_min, dbt_max, temp_step, pressure, style);
}

PsychroCurves make_constant_relative_humidity_lines(double dbt_min, double dbt_max,
                                                    double temp_step, double pressure,
                                                    const std::vector<double>& rh_perc_values,
                                                    std::shared_ptr<CurveStyle> style,
                                                    const LabelledFamilyOptions& options) {
  return make_constant_relative_humidity_lines(selected_unit_system(), dbt_min, dbt_max, temp_step,
                                               pressure, rh_perc_values, style, options);
}

PsychroCurve make_constant_dry_bulb_v_line(double w_humidity_ratio_min, double temp,
                                           double pressure, std::shared_ptr<CurveStyle> style,
                                           std::optional<std::string> type_curve, bool reversed,
                                           std::shared_ptr<AnnotationStyle> annotation_style) {
  return make_constant_dry_bulb_v_line(selected_unit_system(), w_humidity_ratio_min, temp, pressure,
                                       style, type_curve, reversed, annotation_style);
}

PsychroCurves make_constant_dry_bulb_v_lines(double w_humidity_ratio_min, double pressure,
                                             const std::vector<double>& temps_vl,
                                             std::shared_ptr<CurveStyle> style,
                                             std::optional<std::string> family_label,
                                             std::shared_ptr<AnnotationStyle> annotation_style) {
  return make_constant_dry_bulb_v_lines(selected_unit_system(), w_humidity_ratio_min, pressure,
                                        temps_vl, style, family_label, annotation_style);
}

PsychroCurves make_constant_humidity_ratio_h_lines(
    double dbt_max, double pressure, const std::vector<double>& ws_hl,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> family_label,
    std::shared_ptr<AnnotationStyle> annotation_style) {
  return make_constant_humidity_ratio_h_lines(selected_unit_system(), dbt_max, pressure, ws_hl,
                                              style, family_label, annotation_style);
}

// saturation_curve has to come from the same selection that is active now. Its humidity ratios are
// divided by the current factor, so an SI curve read under IP would be scaled by 7000 instead of
// 1000.
std::optional<PsychroCurves> make_constant_enthalpy_lines(
    double w_humidity_ratio_min, double pressure, const std::vector<double>& enthalpy_values,
    const PsychroCurve& saturation_curve, std::shared_ptr<CurveStyle> style, double delta_t,
    std::optional<double> dbt_min_seen, const LabelledFamilyOptions& options) {
  return make_constant_enthalpy_lines(selected_unit_system(), w_humidity_ratio_min, pressure,
                                      enthalpy_values, saturation_curve, style, delta_t,
                                      dbt_min_seen, options);
}

// As with the enthalpy lines, the saturation curve must match the current selection. It should
// also be made at the same pressure, because the volume bounds are computed from its points with
// the pressure given here.
std::optional<PsychroCurves> make_constant_specific_volume_lines(
    double w_humidity_ratio_min, double pressure, const std::vector<double>& vol_values,
    const PsychroCurve& saturation_curve, std::shared_ptr<CurveStyle> style,
    std::optional<double> dbt_min_seen, const LabelledFamilyOptions& options) {
  return make_constant_specific_volume_lines(selected_unit_system(), w_humidity_ratio_min, pressure,
                                             vol_values, saturation_curve, style, dbt_min_seen,
                                             options);
}

// Needs no saturation curve, unlike the enthalpy and volume overloads: the starting points are
// computed directly from each wet bulb.
std::optional<PsychroCurves> make_constant_wet_bulb_temperature_lines(
    double dry_bulb_temp_min, double dry_bulb_temp_max, double w_humidity_ratio_min,
    double w_humidity_ratio_max, double pressure, const std::vector<double>& wbt_values,
    std::shared_ptr<CurveStyle> style, const LabelledFamilyOptions& options) {
  return make_constant_wet_bulb_temperature_lines(
      selected_unit_system(), dry_bulb_temp_min, dry_bulb_temp_max, w_humidity_ratio_min,
      w_humidity_ratio_max, pressure, wbt_values, style, options);
}

}  // namespace humigraph
