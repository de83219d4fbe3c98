#include "humigraph/work_limits.hpp"

#include "humigraph/family_ranges.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace humigraph {

namespace hc = hygrocalc;

namespace {

[[noreturn]] void refuse(std::string_view record, std::string_view field, std::string message) {
  throw ValidationError(std::string(record), std::string(field), std::move(message));
}

std::string text(double value) {
  return fmt::format("{}", value);
}

std::string pair_text(Pair pair) {
  return fmt::format("[{}, {}]", pair[0], pair[1]);
}

// The values of stepped_range(start, stop, step), counted without building them; a step that
// has already been checked positive. Infinite when the range is.
double stepped_count(double start, double stop, double step) {
  const double count = std::ceil((stop - start) / step);
  return count > 0 ? count : 0;
}

void require_increasing(std::string_view record, std::string_view field, Pair range,
                        std::string_view what) {
  if (!(std::isfinite(range[0]) && std::isfinite(range[1]) && range[0] < range[1])) {
    refuse(record, field,
           fmt::format("{} is not allowed: {} must be finite numbers, the first below the second",
                       pair_text(range), what));
  }
}

void require_step(std::string_view record, std::string_view field, double step) {
  if (!(std::isfinite(step) && step > 0)) {
    refuse(record, field,
           fmt::format("{} is not allowed: a step must be a positive finite number", step));
  }
}

void require_finite(std::string_view field, Pair range) {
  if (!(std::isfinite(range[0]) && std::isfinite(range[1]))) {
    refuse(ChartParams::record_name, field,
           fmt::format("{} is not allowed: the range must be finite numbers", pair_text(range)));
  }
}

void require_label_loc(std::string_view field, double loc) {
  if (!(std::abs(loc) <= MAX_LABEL_LOC)) {
    refuse(ChartParams::record_name, field,
           fmt::format("{} is not allowed: a label position lies between {} and {}", loc,
                       -MAX_LABEL_LOC, MAX_LABEL_LOC));
  }
}

// The range's temperatures are refused by the property library as it would refuse them when
// drawing, only earlier and naming the setting.
void require_library_temperatures(hc::UnitSystem units, Pair range) {
  try {
    hc::GetSatVapPres(units, range[0]);
    hc::GetSatVapPres(units, range[1]);
  } catch (const hc::InvalidValue& error) {
    refuse(ChartLimits::record_name, "range_temp_c",
           fmt::format("{} is not allowed: {}", pair_text(range), error.what()));
  }
}

void check_limits(const ChartLimits& limits, hc::UnitSystem units) {
  require_increasing(ChartLimits::record_name, "range_temp_c", limits.range_temp_c(),
                     "the left and right dry bulbs");
  require_library_temperatures(units, limits.range_temp_c());
  require_increasing(ChartLimits::record_name, "range_humidity_g_kg", limits.range_humidity_g_kg(),
                     "the bottom and top humidity ratios");
  require_step(ChartLimits::record_name, "step_temp", limits.step_temp());
}

// The steps and label positions of the families that are drawn; others are never read.
void check_family_settings(const ChartParams& params) {
  constexpr std::string_view record = ChartParams::record_name;
  if (params.with_constant_dry_temp()) {
    require_step(record, "constant_temp_step", params.constant_temp_step());
    require_step(record, "constant_temp_label_step", params.constant_temp_label_step());
  }
  if (params.with_constant_humidity()) {
    require_step(record, "constant_humid_step", params.constant_humid_step());
    require_step(record, "constant_humid_label_step", params.constant_humid_label_step());
  }
  if (params.with_constant_rh()) {
    require_label_loc("constant_rh_labels_loc", params.constant_rh_labels_loc());
  }
  if (params.with_constant_h()) {
    require_finite("range_h", params.range_h());
    require_step(record, "constant_h_step", params.constant_h_step());
    require_label_loc("constant_h_labels_loc", params.constant_h_labels_loc());
  }
  if (params.with_constant_v()) {
    require_finite("range_vol_m3_kg", params.range_vol_m3_kg());
    require_step(record, "constant_v_step", params.constant_v_step());
    require_label_loc("constant_v_labels_loc", params.constant_v_labels_loc());
  }
  if (params.with_constant_wet_temp()) {
    require_finite("range_wet_temp", params.range_wet_temp());
    require_step(record, "constant_wet_temp_step", params.constant_wet_temp_step());
    require_label_loc("constant_wet_temp_labels_loc", params.constant_wet_temp_labels_loc());
  }
}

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

void check_one(const Work& work) {
  if (work.lines > MAX_FAMILY_LINES) {
    refuse(work.record, work.field,
           fmt::format("{} would give {:.0f} {}; at most {:.0f} are allowed", work.value,
                       work.lines, work.what, MAX_FAMILY_LINES));
  }
  if (work.points_per_line > MAX_CURVE_POINTS) {
    refuse(work.record, work.field,
           fmt::format("{} would give {:.0f} points on {}{}; at most {:.0f} points a curve are "
                       "allowed",
                       work.value, work.points_per_line, work.lines > 0 ? "each of the " : "",
                       work.what, MAX_CURVE_POINTS));
  }
}

void check_total(const std::vector<Work>& works) {
  double total = 0;
  for (const Work& work : works) total += work.points();
  if (total > MAX_CHART_POINTS) {
    const Work& largest =
        *std::max_element(works.begin(), works.end(),
                          [](const auto& a, const auto& b) { return a.points() < b.points(); });
    refuse(largest.record, largest.field,
           fmt::format("{} would give the chart {:.0f} points in all ({:.0f} of them on {}); "
                       "at most {:.0f} are allowed",
                       largest.value, total, largest.points(), largest.what, MAX_CHART_POINTS));
  }
}

// Points of a curve sampled by `step` from `start` to `stop` as the saturation line is: up to
// one step beyond `stop`.
double sampled_points(double start, double stop, double step) {
  return stepped_count(start, stop + step, step);
}

void add_zone_work(const ChartConfig& config, std::vector<Work>& works) {
  const double step = config.limits().step_temp();
  const std::vector<ChartZone>& zones = config.chart_params().zones();
  const double chart_points = sampled_points(config.dbt_min(), config.dbt_max(), step);
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const ChartZone& zone = zones[i];
    const std::string field = fmt::format("zones[{}]", i);
    switch (zone.zone_type()) {
      case ZoneKind::xy_points:
        break;  // the zone's own points, already in memory
      case ZoneKind::dbt_rh:
        // Two relative-humidity curves over the zone's own dry bulbs.
        works.push_back({ChartParams::record_name, field + ".points_x", text(step),
                         "2 relative-humidity edges of the zone", 2,
                         sampled_points(zone.points_x().front(), zone.points_x().back(), step)});
        break;
      default:
        // A saturation line and two relative-humidity curves across the chart.
        works.push_back({ChartLimits::record_name, "step_temp", text(step), "3 curves of " + field,
                         3, chart_points});
    }
  }
}

std::vector<Work> chart_work(const ChartConfig& config, hc::UnitSystem units, double pressure) {
  const ChartParams& p = config.chart_params();
  const double t0 = config.dbt_min();
  const double t1 = config.dbt_max();
  const double step = config.limits().step_temp();
  const double curve_points = sampled_points(t0, t1, step);
  std::vector<Work> works{
      {ChartLimits::record_name, "step_temp", text(step), "the saturation line", 0, curve_points}};
  if (p.with_constant_dry_temp()) {
    works.push_back({ChartParams::record_name, "constant_temp_step", text(p.constant_temp_step()),
                     "dry-bulb lines", stepped_count(t0, t1, p.constant_temp_step()), 2});
    works.push_back({ChartParams::record_name, "constant_temp_label_step",
                     text(p.constant_temp_label_step()), "dry-bulb ticks",
                     stepped_count(t0, t1, p.constant_temp_label_step()), 0});
  }
  if (p.with_constant_humidity()) {
    const double s = p.constant_humid_step();
    works.push_back({ChartParams::record_name, "constant_humid_step", text(s),
                     "humidity-ratio lines",
                     stepped_count(config.w_min() + s, config.w_max() + s / 10, s), 2});
    works.push_back({ChartParams::record_name, "constant_humid_label_step",
                     text(p.constant_humid_label_step()), "humidity-ratio ticks",
                     stepped_count(config.w_min(), config.w_max(), p.constant_humid_label_step()),
                     0});
  }
  if (p.with_constant_rh()) {
    // The curves may start one step left of the chart (on a whole step below saturation).
    const auto curves = static_cast<double>(p.constant_rh_curves().size());
    works.push_back({ChartParams::record_name, "constant_rh_curves",
                     fmt::format("a list of {:.0f} values", curves), "relative-humidity curves",
                     curves, 0});
    works.push_back({ChartLimits::record_name, "step_temp", text(step),
                     fmt::format("{:.0f} relative-humidity curves", curves), curves,
                     curve_points + 1});
  }
  // The ranges drawn: the configured ones, or those derived from the chart box.
  const Pair range_h = family_range(DerivedFamily::enthalpy, units, config, pressure);
  const Pair range_v = family_range(DerivedFamily::volume, units, config, pressure);
  const Pair range_wb = family_range(DerivedFamily::wet_bulb, units, config, pressure);
  if (p.with_constant_h()) {
    // Each line and, for a negative label position, its extension: two points each.
    works.push_back({ChartParams::record_name, "constant_h_step", text(p.constant_h_step()),
                     "enthalpy lines", stepped_count(range_h[0], range_h[1], p.constant_h_step()),
                     4});
  }
  if (p.with_constant_v()) {
    works.push_back({ChartParams::record_name, "constant_v_step", text(p.constant_v_step()),
                     "specific-volume lines",
                     stepped_count(range_v[0], range_v[1], p.constant_v_step()), 2});
  }
  if (p.with_constant_wet_temp()) {
    works.push_back({ChartParams::record_name, "constant_wet_temp_step",
                     text(p.constant_wet_temp_step()), "wet-bulb lines",
                     stepped_count(range_wb[0], range_wb[1], p.constant_wet_temp_step()), 2});
  }
  add_zone_work(config, works);
  return works;
}

}  // namespace

void check_chart_work(const ChartConfig& config, hc::UnitSystem units, double pressure) {
  check_limits(config.limits(), units);
  check_family_settings(config.chart_params());
  const std::vector<Work> works = chart_work(config, units, pressure);
  for (const Work& work : works) check_one(work);
  check_total(works);
}

}  // namespace humigraph
