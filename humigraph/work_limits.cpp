/*
 * Estimates how many lines and samples a chart configuration would produce and throws a
 * ValidationError when that is too much, before the curves are built. The limits are checked
 * first, then the settings of the families to be drawn; only then is the work counted, because
 * counting divides by steps that must already be positive. Each count travels as a Work record
 * with the setting to blame, so a refusal can name it. Families supply their own checks and counts
 * through their rows, while the saturation line and the zones are counted here.
 */
#include "humigraph/work_limits.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "humigraph/families.hpp"

namespace humigraph {

namespace hc = hygrocalc;

namespace {

[[noreturn]] void refuse(std::string_view record, std::string_view field, std::string message) {
  throw ValidationError(std::string(record), std::string(field), std::move(message));
}

std::string pair_text(Pair pair) {
  return fmt::format("[{}, {}]", pair[0], pair[1]);
}

void require_increasing(std::string_view record, std::string_view field, Pair range,
                        std::string_view what) {
  // The comparison is strict, so equal ends such as [20, 20] are refused; a chart needs a width
  // and a height.
  if (!(std::isfinite(range[0]) && std::isfinite(range[1]) && range[0] < range[1])) {
    refuse(record, field,
           fmt::format("{} is not allowed: {} must be finite numbers, the first below the second",
                       pair_text(range), what));
  }
}

// The range's temperatures are refused by the property library as it would refuse them when
// drawing, only earlier and naming the setting.
void require_library_temperatures(hc::UnitSystem units, Pair range) {
  // The computed pressures are dropped; the calls are made for the exception they throw on a
  // temperature out of range. The range is known to be increasing by now, so testing its two ends
  // covers what lies between.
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

void check_one(const Work& work) {
  // Exactly the maximum still passes, and an infinite count is refused like any other that is too
  // large.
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
    // The blame goes to the setting with the most points, even if it is within its own bounds: 45
    // curves of 51202 points make 2304090, though each curve is under 100000. The list is not
    // empty here, since the total is above zero.
    const Work& largest =
        *std::max_element(works.begin(), works.end(),
                          [](const auto& a, const auto& b) { return a.points() < b.points(); });
    refuse(largest.record, largest.field,
           fmt::format("{} would give the chart {:.0f} points in all ({:.0f} of them on {}); "
                       "at most {:.0f} are allowed",
                       largest.value, total, largest.points(), largest.what, MAX_CHART_POINTS));
  }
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
      // These edges are sampled over the zone's own points_x, which may reach beyond the chart, so
      // that field is named instead of step_temp. From -100 to 200 by 1/512 each edge has 300 *
      // 512 + 1 = 153601 points.
      case ZoneKind::dbt_rh:
        // Two relative-humidity curves over the zone's own dry bulbs.
        works.push_back({ChartParams::record_name, field + ".points_x", work_text(step),
                         "2 relative-humidity edges of the zone", 2,
                         sampled_points(zone.points_x().front(), zone.points_x().back(), step)});
        break;
      default:
        // A saturation line and two relative-humidity curves across the chart.
        works.push_back({ChartLimits::record_name, "step_temp", work_text(step),
                         "3 curves of " + field, 3, chart_points});
    }
  }
}

std::vector<Work> chart_work(const ChartConfig& config, hc::UnitSystem units, double pressure) {
  const ChartParams& params = config.chart_params();
  const double step = config.limits().step_temp();
  // Zero lines marks a single curve: it passes the line bound, and Work::points() still counts it
  // once.
  std::vector<Work> works{{ChartLimits::record_name, "step_temp", work_text(step),
                           "the saturation line", 0,
                           sampled_points(config.dbt_min(), config.dbt_max(), step)}};
  for (const FamilyRow& row : family_rows()) {
    if ((params.*row.wanted)()) {
      row.add_work(config, units, pressure, works);
    }
  }
  add_zone_work(config, works);
  return works;
}

}  // namespace

std::string work_text(double value) {
  return fmt::format("{}", value);
}

double stepped_count(double start, double stop, double step) {
  // The stop value itself is excluded: 0 to 50 by 1 gives 50 values, 0 to 1 by 0.3 gives 4. The
  // count stays a double because a tiny step can give more than an integer holds. A reversed range
  // counts as 0.
  const double count = std::ceil((stop - start) / step);
  return count > 0 ? count : 0;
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
  // Negated so that NaN, for which the comparison is false, is refused as well; both ends, -100
  // and 100, are allowed.
  if (!(std::abs(loc) <= MAX_LABEL_LOC)) {
    refuse(ChartParams::record_name, field,
           fmt::format("{} is not allowed: a label position lies between {} and {}", loc,
                       -MAX_LABEL_LOC, MAX_LABEL_LOC));
  }
}

double sampled_points(double start, double stop, double step) {
  // Moving the stop by one step brings the end of the range in: 0 to 50 by 1 gives 51 points, and
  // 0 to 10.5 by 1 gives 12, the last at 11.
  return stepped_count(start, stop + step, step);
}

void check_chart_work(const ChartConfig& config, hc::UnitSystem units, double pressure) {
  check_limits(config.limits(), units);
  const ChartParams& params = config.chart_params();
  for (const FamilyRow& row : family_rows()) {
    // Settings of families that are not drawn are left unread, so a zero step there does no harm.
    if ((params.*row.wanted)()) {
      row.check_settings(params);
    }
  }
  const std::vector<Work> works = chart_work(config, units, pressure);
  // Single settings come before the total, so one that is too large by itself gets the more
  // specific message.
  for (const Work& work : works) check_one(work);
  check_total(works);
}

}  // namespace humigraph
