#include "humigraph/process_logic.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "humigraph/chartdata.hpp"
#include "humigraph/chartzones.hpp"
#include "humigraph/family_ranges.hpp"
#include "humigraph/log.hpp"
#include "humigraph/util.hpp"
#include "humigraph/work_limits.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

namespace hc = hygrocalc;

namespace {

constexpr double PA_PER_PSI = 6894.757293168361;
constexpr double M_PER_FT = 0.3048;

template <typename Number>
std::vector<double> as_doubles(const std::vector<Number>& values) {
  return {values.begin(), values.end()};
}

// Where the saturation line crosses the bottom edge, when it starts below it.
std::optional<double> lowest_visible_temperature(const PsychroCurve& saturation, double w_min) {
  if (saturation.y_data.front() >= w_min) {
    return std::nullopt;
  }
  return Interp1D(saturation.y_data, saturation.x_data)(w_min);
}

PsychroCurves dry_bulb_lines(const ChartConfig& config, const HumigraphModel& chart,
                             std::optional<double> dbt_min_seen) {
  const ChartParams& params = config.chart_params();
  std::vector<double> temps =
      stepped_range(config.dbt_min(), config.dbt_max(), params.constant_temp_step());
  if (dbt_min_seen) {
    std::erase_if(temps, [&](double temp) { return temp <= *dbt_min_seen; });
  }
  return make_constant_dry_bulb_v_lines(chart.unit_system(), config.w_min(), chart.pressure, temps,
                                        config.constant_dry_temp_ptr(),
                                        params.constant_temp_label());
}

PsychroCurves humidity_ratio_lines(const ChartConfig& config, const HumigraphModel& chart) {
  const ChartParams& params = config.chart_params();
  const double step = params.constant_humid_step();
  return make_constant_humidity_ratio_h_lines(
      chart.unit_system(), config.dbt_max(), chart.pressure,
      stepped_range(config.w_min() + step, config.w_max() + step / 10, step),
      config.constant_humidity_ptr(), params.constant_humid_label());
}

// The values whose lines carry a label: the configured ones; with label placement "auto", when
// fewer than three configured ones lie within the family's values (a narrow or shifted chart),
// every k-th line so that about seven remain, and placement then keeps the labels that find a
// free place.
std::vector<double> labelled(const ChartParams& params, const std::vector<double>& configured,
                             const std::vector<double>& all) {
  constexpr std::size_t kFewestLabels = 3;
  constexpr std::size_t kMostLabels = 7;
  if (params.label_placement() != Derivation::automatic || all.empty()) {
    return configured;
  }
  const double lowest = *std::min_element(all.begin(), all.end()) - 1e-9;
  const double highest = *std::max_element(all.begin(), all.end()) + 1e-9;
  const auto within = std::count_if(configured.begin(), configured.end(), [&](double value) {
    return lowest <= value && value <= highest;
  });
  if (static_cast<std::size_t>(within) >= kFewestLabels) {
    return configured;
  }
  const std::size_t every = (all.size() + kMostLabels - 1) / kMostLabels;
  std::vector<double> thinned;
  for (std::size_t i = 0; i < all.size(); i += every) {
    thinned.push_back(all[i]);
  }
  return thinned;
}

PsychroCurves relative_humidity_lines(const ChartConfig& config, const HumigraphModel& chart,
                                      std::optional<double> dbt_min_seen) {
  const ChartParams& params = config.chart_params();
  const double step_temp = config.limits().step_temp();
  const RhRange visible =
      get_rh_max_min_in_limits(chart.unit_system(), dbt_min_seen.value_or(config.dbt_min()),
                               config.dbt_max(), config.w_min(), config.w_max(), chart.pressure);
  std::vector<double> rh_values;
  for (const int rh : params.constant_rh_curves()) {
    if (visible.lowest < rh && rh < visible.highest) {
      rh_values.push_back(rh);
    }
  }
  std::sort(rh_values.begin(), rh_values.end());
  // The curves start on a whole step at or just below the saturation line's crossing of the
  // bottom edge.
  const double start =
      dbt_min_seen ? step_temp * std::floor(*dbt_min_seen / step_temp) : config.dbt_min();
  return make_constant_relative_humidity_lines(
      chart.unit_system(), start, config.dbt_max(), step_temp, chart.pressure, rh_values,
      config.constant_rh_ptr(),
      {.label_values = labelled(params, as_doubles(params.constant_rh_labels()), rh_values),
       .label_loc = params.constant_rh_labels_loc(),
       .family_label = params.constant_rh_label(),
       .annotation_style = config.constant_rh_annotation_ptr()});
}

std::optional<PsychroCurves> enthalpy_lines(ChartConfig& config, const HumigraphModel& chart,
                                            std::optional<double> dbt_min_seen) {
  const ChartParams& params = config.chart_params();
  const Pair range_temp = config.limits().range_temp_c();
  const Pair range =
      family_range(DerivedFamily::enthalpy, chart.unit_system(), config, chart.pressure);
  const std::vector<double> values = stepped_range(range[0], range[1], params.constant_h_step());
  return make_constant_enthalpy_lines(
      chart.unit_system(), config.w_min(), chart.pressure, values, chart.saturation,
      config.constant_h_ptr(), range_temp[1] - range_temp[0], dbt_min_seen,
      {.label_values = labelled(params, params.constant_h_labels(), values),
       .label_loc = params.constant_h_labels_loc(),
       .family_label = params.constant_h_label(),
       .annotation_style = config.constant_h_annotation_ptr()});
}

std::optional<PsychroCurves> volume_lines(const ChartConfig& config, const HumigraphModel& chart,
                                          std::optional<double> dbt_min_seen) {
  const ChartParams& params = config.chart_params();
  const Pair range =
      family_range(DerivedFamily::volume, chart.unit_system(), config, chart.pressure);
  const std::vector<double> values = stepped_range(range[0], range[1], params.constant_v_step());
  return make_constant_specific_volume_lines(
      chart.unit_system(), config.w_min(), chart.pressure, values, chart.saturation,
      config.constant_v_ptr(), dbt_min_seen,
      {.label_values = labelled(params, params.constant_v_labels(), values),
       .label_loc = params.constant_v_labels_loc(),
       .family_label = params.constant_v_label(),
       .annotation_style = config.constant_v_annotation_ptr()});
}

std::optional<PsychroCurves> wet_bulb_lines(const ChartConfig& config, const HumigraphModel& chart,
                                            std::optional<double> dbt_min_seen) {
  const ChartParams& params = config.chart_params();
  const Pair range =
      family_range(DerivedFamily::wet_bulb, chart.unit_system(), config, chart.pressure);
  const std::vector<double> values =
      stepped_range(range[0], range[1], params.constant_wet_temp_step());
  return make_constant_wet_bulb_temperature_lines(
      chart.unit_system(), dbt_min_seen.value_or(config.dbt_min()), config.dbt_max(),
      config.w_min(), config.w_max(), chart.pressure, values, config.constant_wet_temp_ptr(),
      {.label_values = labelled(params, params.constant_wet_temp_labels(), values),
       .label_loc = params.constant_wet_temp_labels_loc(),
       .family_label = params.constant_wet_temp_label(),
       .annotation_style = config.constant_wet_temp_annotation_ptr()});
}

// Builds a family when its flag is set; otherwise, or when the builder finds none, the field
// becomes absent.
template <typename Build>
void fill_family(std::optional<PsychroCurves>& field, bool wanted, Build build) {
  if (wanted) {
    field = build();
  } else {
    field.reset();
  }
}

}  // namespace

void set_unit_system(bool use_unit_system_si) {
  const std::optional<hc::UnitSystem> current = hc::GetUnitSystem();
  if (use_unit_system_si && current != hc::SI) {
    hc::SetUnitSystem(hc::SI);
    log::info("[SI units mode] ENABLED");
  } else if (!use_unit_system_si && current != hc::IP) {
    hc::SetUnitSystem(hc::IP);
    log::info("[IP units mode] ENABLED");
  }
}

double get_pressure_pa(const ChartLimits& limits, bool unit_system_si) {
  set_unit_system(unit_system_si);
  if (limits.pressure_kpa()) {
    const double pascals = *limits.pressure_kpa() * 1000.0;
    return unit_system_si ? pascals : pascals / PA_PER_PSI;
  }
  const double altitude = limits.altitude_m();
  return unit_system_si ? hc::GetStandardAtmPressure(hc::SI, altitude)
                        : hc::GetStandardAtmPressure(hc::IP, altitude / M_PER_FT);
}

void _gen_interior_lines(ChartConfig& config, HumigraphModel& chart) {
  const std::vector<double>& sat_ws = chart.saturation.y_data;
  if (std::none_of(sat_ws.begin(), sat_ws.end(), [&](double w) { return w > config.w_min(); })) {
    throw std::invalid_argument("The chart box lies wholly above the saturation line");
  }
  const std::optional<double> dbt_min_seen =
      lowest_visible_temperature(chart.saturation, config.w_min());
  const ChartParams& params = config.chart_params();

  fill_family(chart.constant_dry_temp_data, params.with_constant_dry_temp(),
              [&] { return dry_bulb_lines(config, chart, dbt_min_seen); });
  fill_family(chart.constant_humidity_data, params.with_constant_humidity(),
              [&] { return humidity_ratio_lines(config, chart); });
  fill_family(chart.constant_rh_data, params.with_constant_rh(),
              [&] { return relative_humidity_lines(config, chart, dbt_min_seen); });
  fill_family(chart.constant_h_data, params.with_constant_h(),
              [&] { return enthalpy_lines(config, chart, dbt_min_seen); });
  fill_family(chart.constant_v_data, params.with_constant_v(),
              [&] { return volume_lines(config, chart, dbt_min_seen); });
  fill_family(chart.constant_wbt_data, params.with_constant_wet_temp(),
              [&] { return wet_bulb_lines(config, chart, dbt_min_seen); });
}

void _gen_chart_zones(ChartConfig& config, HumigraphModel& chart) {
  ChartParams& params = config.chart_params();
  if (params.with_zones() && params.zones().empty()) {
    params.set_zones(DEFAULT_ZONES.zones());
  }
  std::vector<PsychroCurve> outlines;
  for (const ChartZone& zone : params.zones()) {
    std::optional<PsychroCurve> outline =
        make_zone_curve(chart.unit_system(), zone, chart.pressure, config.limits().step_temp(),
                        config.dbt_min(), config.dbt_max(), config.w_min(), config.w_max());
    if (outline) {
      outlines.push_back(std::move(*outline));
    }
  }
  chart.zones = std::move(outlines);
}

void update_humigraph_data(HumigraphModel& current_chart, ChartConfig& config) {
  const ChartLimits& limits = config.limits();
  if (limits.has_changed()) {
    current_chart.altitude_m = limits.altitude_m();
    current_chart.pressure = get_pressure_pa(limits, current_chart.unit_system_si);
  }
  check_chart_work(config, current_chart.unit_system(), current_chart.pressure);
  current_chart.saturation =
      make_saturation_line(current_chart.unit_system(), config.dbt_min(), config.dbt_max(),
                           limits.step_temp(), current_chart.pressure, config.saturation_ptr());
  _gen_interior_lines(config, current_chart);
  _gen_chart_zones(config, current_chart);
  config.commit_changes();
}

}  // namespace humigraph
