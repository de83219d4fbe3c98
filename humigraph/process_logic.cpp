/*
 * Turns a chart configuration into the data of a chart model. update_humigraph_data runs the steps
 * in a fixed order: pressure, work check, saturation line, line families, zones. The families read
 * the saturation line and the pressure from the model, so both must be up to date first. The unit
 * system is state held by the calculation library and shared by all its callers.
 */
#include "humigraph/process_logic.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "humigraph/chartdata.hpp"
#include "humigraph/chartzones.hpp"
#include "humigraph/families.hpp"
#include "humigraph/log.hpp"
#include "humigraph/util.hpp"
#include "humigraph/work_limits.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

namespace hc = hygrocalc;

namespace {

constexpr double PA_PER_PSI = 6894.757293168361;
constexpr double M_PER_FT = 0.3048;

// Where the saturation line crosses the bottom edge, when it starts below it.
std::optional<double> lowest_visible_temperature(const PsychroCurve& saturation, double w_min) {
  if (saturation.y_data.front() >= w_min) {
    return std::nullopt;
  }
  // The samples are passed with their axes swapped, to look up a temperature from a humidity
  // ratio.
  return Interp1D(saturation.y_data, saturation.x_data)(w_min);
}

}  // namespace

// Switches and logs only on a change, so repeated calls are quiet. When no system has been set
// yet, the comparison counts as a difference and the first call sets one.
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

// Also switches the library's unit system. A pressure given in the limits wins over the altitude.
// The result is in Pa only for SI; otherwise it is in psi: 101.325 kPa gives 101325 Pa or about
// 14.696 psi.
double get_pressure_pa(const ChartLimits& limits, bool unit_system_si) {
  set_unit_system(unit_system_si);
  if (limits.pressure_kpa()) {
    const double pascals = *limits.pressure_kpa() * 1000.0;
    return unit_system_si ? pascals : pascals / PA_PER_PSI;
  }
  const double altitude = limits.altitude_m();
  // The IP formula takes feet: 1000 m becomes about 3280.84 ft.
  return unit_system_si ? hc::GetStandardAtmPressure(hc::SI, altitude)
                        : hc::GetStandardAtmPressure(hc::IP, altitude / M_PER_FT);
}

void _gen_interior_lines(ChartConfig& config, HumigraphModel& chart) {
  const std::vector<double>& sat_ws = chart.saturation.y_data;
  // At least one sample must lie above the bottom edge; this also ensures that the crossing looked
  // up next falls within the samples.
  if (std::none_of(sat_ws.begin(), sat_ws.end(), [&](double w) { return w > config.w_min(); })) {
    throw std::invalid_argument("The chart box lies wholly above the saturation line");
  }
  const std::optional<double> dbt_min_seen =
      lowest_visible_temperature(chart.saturation, config.w_min());
  const ChartParams& params = config.chart_params();
  for (const FamilyRow& row : family_rows()) {
    std::optional<PsychroCurves>& family = chart.*row.curves;
    // Clears a family left from an earlier update when it is no longer wanted.
    if (!(params.*row.wanted)()) {
      family.reset();
      continue;
    }
    family = row.build({.config = config,
                        .chart = chart,
                        .dbt_min_seen = dbt_min_seen,
                        .style = (config.*row.style)(),
                        .label_style = row.label_style ? (config.*row.label_style)() : nullptr,
                        .family_label = (params.*row.family_label)()});
  }
}

void _gen_chart_zones(ChartConfig& config, HumigraphModel& chart) {
  ChartParams& params = config.chart_params();
  if (params.with_zones() && params.zones().empty()) {
    // The defaults are written into the caller's configuration, so later updates find them there.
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
  // Replaced only once all outlines are built, so an exception leaves the previous zones in place.
  chart.zones = std::move(outlines);
}

void update_humigraph_data(HumigraphModel& current_chart, ChartConfig& config) {
  const ChartLimits& limits = config.limits();
  // The stored pressure is reused while the limits are unchanged.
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
  // Comes last, so it is not reached when an earlier step throws.
  config.commit_changes();
}

}  // namespace humigraph
