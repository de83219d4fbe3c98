/*
 * Turns zone definitions into polygons for a psychrometric chart: a builder collects the boundary
 * points of a zone, and zone_outline wraps them in a PsychroCurve with the zone's style.
 * make_zone_curve picks the builder by zone kind. Enthalpy and volume zones need a fixed order: a
 * low enough start temperature, the saturation line, the two delimiting lines, a visibility check,
 * then the RH curves whose crossings with those lines form the corners. Dry-bulb and humidity
 * boxes are clamped to the chart and cut along saturation, while make_over_saturated_zone covers
 * the other side of that line.
 */
#include "humigraph/chartzones.hpp"
#include "humigraph/chartzones_internal.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "humigraph/chart_entities.hpp"
#include "humigraph/chartdata.hpp"
#include "humigraph/log.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

namespace hc = hygrocalc;

namespace {

// Points of a polygon in drawing order; ys[i] belongs to xs[i], so the two lists must stay equal
// in length.
struct Outline {
  std::vector<double> xs;
  std::vector<double> ys;

  void add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  }
  // Copies a sample unchanged and without a range check, so i must be below the curve's sample
  // count.
  void add_sample(const PsychroCurve& curve, std::size_t i) {
    add(curve.x_data[i], curve.y_data[i]);
  }
  // Repeats the first point at the end so that the last edge is drawn; at least one point must
  // have been added before.
  void close() { add(xs.front(), ys.front()); }
};

// The zone's own fields on its outline; an unlabelled zone is told apart by a random value.
PsychroCurve zone_outline(const ChartZone& zone, Outline outline,
                          std::optional<double> internal_value = std::nullopt,
                          bool with_annotation_style = true) {
  // A value given by the caller wins even for an unlabelled zone; the random one is drawn only
  // when both label and value are absent, so two calls for the same unlabelled zone give different
  // values.
  if (!internal_value && !zone.label()) {
    internal_value = random_internal_value();
  }
  return PsychroCurve(
      std::move(outline.xs), std::move(outline.ys), zone.style_ptr(),
      {.type_curve = std::string(zone_kind_name(zone.zone_type())),
       .label = zone.label(),
       .internal_value = internal_value,
       .annotation_style = with_annotation_style ? zone.annotation_style_ptr() : nullptr});
}

// Where the horizontal line at `w` crosses the segment from sample i - 1 to sample i.
double crossing_at_humidity(const PsychroCurve& curve, std::size_t i, double w) {
  // Both lines use the same two dry bulbs, so only the heights differ. i must be at least 1, and
  // the two samples must differ in humidity, because a flat segment is parallel to the line at w
  // and throws.
  const std::vector<double> xs{curve.x_data[i - 1], curve.x_data[i]};
  return _crossing_point_between_rect_lines(xs, {w, w}, xs, {curve.y_data[i - 1], curve.y_data[i]})
      .first;
}

// Index of the first sample whose humidity ratio passes `w` (strictly above, or at or above).
std::size_t first_sample_above(const PsychroCurve& curve, double w, bool or_at) {
  // Yields the sample count when nothing passes w, so callers must rule that out before using the
  // index. The choice of comparison matters when a sample lies exactly on w: the strict form skips
  // it for a lower bound and the other form stops at it for an upper bound, so the crossing point
  // takes its place and it is not added a second time.
  const auto found = std::find_if(curve.y_data.begin(), curve.y_data.end(),
                                  [&](double y) { return or_at ? y >= w : y > w; });
  return static_cast<std::size_t>(found - curve.y_data.begin());
}

// Throws std::invalid_argument with the given message, which is how the builders reject bad bounds
// before computing with them.
void require(bool condition, const char* message) {
  if (!condition) {
    throw std::invalid_argument(message);
  }
}

// Shared search behind the enthalpy and volume variants, which differ only in the property of
// saturated air they pass in.
double adjust_start_temp(Pair range, Pair dbt_range, double step_temp,
                         const std::function<double(double)>& saturated_value) {
  require(range[1] > range[0], "A zone's second bound must lie above its first");
  require(dbt_range[1] > dbt_range[0], "The chart's highest dry bulb must lie above its lowest");
  double temp = dbt_range[0];
  // Walks down two steps at a time, so step_temp must be positive. With a lowest dry bulb of 0, a
  // step of 1, a lower bound of 5 and saturated values of 9, 6 and 3 at 0, -2 and -4, the result
  // is -4. Air at a lower RH holds no more than saturated air, so RH curves sampled from there
  // start at or below the bound, as _cross_rh_curve_with_rect_line needs.
  while (saturated_value(temp) > range[0]) {
    temp -= 2 * step_temp;
  }
  return temp;
}

// The two RH curves of an enthalpy or volume zone, on the same grid as its delimiting lines.
PsychroCurves zone_rh_curves(hc::UnitSystem units, const ChartZone& zone, double t_start,
                             double dbt_max, double step_temp, double pressure) {
  // The bounds are cut to whole percents, so 39.8 becomes 39. The lower one must come first, since
  // _zone_between_rh_and_rects reads the curves by position.
  const std::vector<double> rh_values{std::trunc(zone.points_y().front()),
                                      std::trunc(zone.points_y().back())};
  // These curves serve only as geometry, so a default style is enough; the finished outline takes
  // its style from the zone.
  PsychroCurves rh_lines = make_constant_relative_humidity_lines(
      units, t_start, dbt_max, step_temp, pressure, rh_values, std::make_shared<CurveStyle>());
  // Fewer than two curves would leave the zone without its lower or upper edge.
  require(rh_lines.curves.size() == 2,
          "The relative humidities of an enthalpy or volume zone must lie within 0 to 100 %");
  return rh_lines;
}

}  // namespace

std::pair<double, double> _crossing_point_between_rect_lines(
    const std::vector<double>& segment_1_x, const std::vector<double>& segment_1_y,
    const std::vector<double>& segment_2_x, const std::vector<double>& segment_2_y) {
  require(segment_1_x.size() == 2 && segment_1_y.size() == 2 && segment_2_x.size() == 2 &&
              segment_2_y.size() == 2,
          "A straight line is given by two points");
  // The slopes below divide by these differences.
  require(segment_1_x[1] != segment_1_x[0] && segment_2_x[1] != segment_2_x[0],
          "Cannot cross a vertical line");
  const double s_1 = (segment_1_y[1] - segment_1_y[0]) / (segment_1_x[1] - segment_1_x[0]);
  const double s_2 = (segment_2_y[1] - segment_2_y[0]) / (segment_2_x[1] - segment_2_x[0]);
  require(s_1 != s_2, "Parallel lines do not cross");
  const double b_1 = segment_1_y[0] - s_1 * segment_1_x[0];
  const double b_2 = segment_2_y[0] - s_2 * segment_2_x[0];
  // Solves s_1 * x + b_1 = s_2 * x + b_2. For the lines through (0,0), (1,1) and through (0,4),
  // (1,3), the slopes are 1 and -1 and the intercepts 0 and 4, so x = 4 / 2 = 2 and y = 2. That
  // point lies beyond both given segments, which is allowed.
  const double x = (b_2 - b_1) / (s_1 - s_2);
  return {x, s_1 * x + b_1};
}

std::pair<double, double> _cross_rh_curve_with_rect_line(
    hc::UnitSystem units, const PsychroCurve& rh_curve, const PsychroCurve& rect_curve,
    double target_value, const std::function<double(double, double)>& func_dbt_w_to_target) {
  require(rect_curve.x_data.size() == 2, "A straight line is given by two points");
  require(rh_curve.x_data.size() >= 2, "An RH curve needs two samples to be crossed");
  const double f_w = _factor_out_w(units);
  // Starts at the last index so that a curve that never passes the target is prolonged along its
  // final segment.
  std::size_t k = rh_curve.x_data.size() - 1;
  for (std::size_t i = 0; i < rh_curve.x_data.size(); ++i) {
    // The samples hold humidity in chart units, so dividing by f_w brings it back to the unit the
    // property functions expect.
    const double value = func_dbt_w_to_target(rh_curve.x_data[i], rh_curve.y_data[i] / f_w);
    // Only the first sample is checked. Since it lies below the target it can never end the
    // search, which keeps k at 1 or more and k - 1 a valid index.
    require(i > 0 || value < target_value, "The RH curve must start below the zone's bound");
    // Takes the first sample strictly above the target: with values 20, 28 and 36 and a target of
    // 30, k becomes 2 and the segment from sample 1 to sample 2 is crossed.
    if (value > target_value) {
      k = i;
      break;
    }
  }
  // The RH curve is treated as straight between two samples, so a smaller temperature step brings
  // the corner closer to the true curve.
  return _crossing_point_between_rect_lines(rect_curve.x_data, rect_curve.y_data,
                                            {rh_curve.x_data[k - 1], rh_curve.x_data[k]},
                                            {rh_curve.y_data[k - 1], rh_curve.y_data[k]});
}

bool _valid_zone_delimiter_on_plot_limits(const ChartZone& zone,
                                          const std::optional<PsychroCurves>& rect_lines,
                                          double dbt_min, double dbt_max, double w_min,
                                          double w_max) {
  // The presence and count tests come first, so the curves are read only when they exist. One
  // delimiting line inside the chart is enough to keep the zone, and callers may dereference the
  // lines once this is true.
  const bool visible =
      rect_lines && rect_lines->curves.size() == 2 &&
      std::any_of(rect_lines->curves.begin(), rect_lines->curves.end(), [&](const auto& curve) {
        return !curve.outside_limits(dbt_min, dbt_max, w_min, w_max);
      });
  if (!visible) {
    log::info("Zone[%s,%s] outside limits", std::string(zone_kind_name(zone.zone_type())),
              zone.label().value_or("(no label)"));
  }
  return visible;
}

PsychroCurve _zone_between_rh_and_rects(
    hc::UnitSystem units, const ChartZone& zone, const PsychroCurves& rect_lines,
    const PsychroCurves& rh_lines,
    const std::function<double(double, double)>& func_dbt_w_to_target) {
  const PsychroCurve& line_min = rect_lines.curves.at(0);
  const PsychroCurve& line_max = rect_lines.curves.at(1);
  // The targets come from the lines themselves rather than from the zone, so each corner is
  // searched with the value its line was labelled with.
  require(line_min.internal_value && line_max.internal_value,
          "The delimiting lines of a zone need their values");
  const double target_min = *line_min.internal_value;
  const double target_max = *line_max.internal_value;
  const PsychroCurve& lower = rh_lines.curves.at(0);
  const PsychroCurve& upper = rh_lines.curves.at(1);

  // Each corner pairs one RH curve with one line and that line's own target; mixing them up would
  // choose the wrong segment of the RH curve.
  const auto bottom_left =
      _cross_rh_curve_with_rect_line(units, lower, line_min, target_min, func_dbt_w_to_target);
  const auto bottom_right =
      _cross_rh_curve_with_rect_line(units, lower, line_max, target_max, func_dbt_w_to_target);
  const auto top_left =
      _cross_rh_curve_with_rect_line(units, upper, line_min, target_min, func_dbt_w_to_target);
  const auto top_right =
      _cross_rh_curve_with_rect_line(units, upper, line_max, target_max, func_dbt_w_to_target);

  // The polygon runs along the upper curve from left to right, down the higher-value line, back
  // along the lower curve and up the lower-value line. Changing this order would make the edges
  // cross.
  Outline outline;
  outline.add(top_left.first, top_left.second);
  for (std::size_t i = 0; i < upper.y_data.size(); ++i) {
    // Samples are chosen by height, which relies on humidity rising along the curve. The strict
    // comparisons leave out samples level with a corner, as the corners are added separately.
    if (top_left.second < upper.y_data[i] && upper.y_data[i] < top_right.second) {
      outline.add_sample(upper, i);
    }
  }
  outline.add(top_right.first, top_right.second);
  outline.add(bottom_right.first, bottom_right.second);
  // The index is tested before it is lowered, so it runs from the last sample to 0 without
  // wrapping below zero.
  for (std::size_t i = lower.y_data.size(); i-- > 0;) {
    if (bottom_left.second < lower.y_data[i] && lower.y_data[i] < bottom_right.second) {
      outline.add_sample(lower, i);
    }
  }
  outline.add(bottom_left.first, bottom_left.second);
  outline.close();
  return zone_outline(zone, std::move(outline));
}

double _adjust_temp_range_for_enthalpy(hc::UnitSystem units, Pair h_range, Pair dbt_range,
                                       double pressure, double step_temp) {
  // The library's enthalpy is divided by the unit factor to make it comparable with the zone's
  // bounds.
  return adjust_start_temp(h_range, dbt_range, step_temp, [&](double temp) {
    return hc::GetSatAirEnthalpy(units, temp, pressure) / _factor_out_h(units);
  });
}

double _adjust_temp_range_for_volume(hc::UnitSystem units, Pair v_range, Pair dbt_range,
                                     double pressure, double step_temp) {
  // The volume needs a humidity ratio, so that of saturated air is first derived from the
  // saturation vapour pressure at this temperature.
  return adjust_start_temp(v_range, dbt_range, step_temp, [&](double temp) {
    return hc::GetMoistAirVolume(
        units, temp, hc::GetHumRatioFromVapPres(hc::GetSatVapPres(units, temp), pressure),
        pressure);
  });
}

PsychroCurve _make_zone_delimited_by_vertical_dbt_and_rh(hc::UnitSystem units,
                                                         const ChartZone& zone, double pressure,
                                                         double step_temp) {
  const double t_min = zone.points_x().front();
  const double t_max = zone.points_x().back();
  const double rh_min = zone.points_y().front();
  const double rh_max = zone.points_y().back();
  // This kind takes its percents as given, without cutting them to whole numbers as zone_rh_curves
  // does.
  require(rh_min >= 0 && rh_max <= 100, "A zone's relative humidities must lie within 0 to 100 %");
  require(t_min < t_max, "A zone's highest dry bulb must lie above its lowest");

  // Both RH curves are computed on this one grid, so upper[i] and lower[i] share temps[i]. The end
  // passed on lies one step beyond t_max.
  const std::vector<double> temps = stepped_range(t_min, t_max + step_temp, step_temp);
  const std::vector<double> upper =
      gen_points_in_constant_relative_humidity(units, temps, rh_max, pressure);
  const std::vector<double> lower =
      gen_points_in_constant_relative_humidity(units, temps, rh_min, pressure);
  Outline outline;
  // Goes out along the upper curve and returns along the lower one; the jumps between them form
  // the two vertical sides.
  for (std::size_t i = 0; i < temps.size(); ++i) {
    outline.add(temps[i], upper[i]);
  }
  for (std::size_t i = temps.size(); i-- > 0;) {
    outline.add(temps[i], lower[i]);
  }
  outline.close();
  return zone_outline(zone, std::move(outline));
}

std::optional<PsychroCurve> _make_zone_delimited_by_enthalpy_and_rh(
    hc::UnitSystem units, const ChartZone& zone, double pressure, double step_temp, double dbt_min,
    double dbt_max, double w_min, double w_max) {
  const double h_min = zone.points_x().front();
  const double h_max = zone.points_x().back();
  // Everything sampled below begins at this temperature, which may lie left of the chart, so the
  // corners may too.
  const double t_start = _adjust_temp_range_for_enthalpy(units, {h_min, h_max}, {dbt_min, dbt_max},
                                                         pressure, step_temp);
  const PsychroCurve saturation =
      make_saturation_line(units, t_start, dbt_max, step_temp, pressure);
  const auto lines =
      make_constant_enthalpy_lines(units, w_min, pressure, {h_min, h_max}, saturation,
                                   std::make_shared<CurveStyle>(), dbt_max - dbt_min);
  // Checked before the RH curves are built, so a hidden zone skips that work and their checks; it
  // also makes the dereference of lines below valid.
  if (!_valid_zone_delimiter_on_plot_limits(zone, lines, dbt_min, dbt_max, w_min, w_max)) {
    return std::nullopt;
  }
  const PsychroCurves rh_lines = zone_rh_curves(units, zone, t_start, dbt_max, step_temp, pressure);
  // Must give enthalpy in the same unit as the lines' values, hence the same factor as in
  // _adjust_temp_range_for_enthalpy.
  return _zone_between_rh_and_rects(units, zone, *lines, rh_lines, [units](double temp, double w) {
    return hc::GetMoistAirEnthalpy(units, temp, w) / _factor_out_h(units);
  });
}

std::optional<PsychroCurve> _make_zone_delimited_by_volume_and_rh(hc::UnitSystem units,
                                                                  const ChartZone& zone,
                                                                  double pressure, double step_temp,
                                                                  double dbt_min, double dbt_max,
                                                                  double w_min, double w_max) {
  const double v_min = zone.points_x().front();
  const double v_max = zone.points_x().back();
  const double t_start =
      _adjust_temp_range_for_volume(units, {v_min, v_max}, {dbt_min, dbt_max}, pressure, step_temp);
  const PsychroCurve saturation =
      make_saturation_line(units, t_start, dbt_max, step_temp, pressure);
  const auto lines = make_constant_specific_volume_lines(
      units, w_min, pressure, {v_min, v_max}, saturation, std::make_shared<CurveStyle>());
  // As for enthalpy zones, lines may be dereferenced only after this check has passed.
  if (!_valid_zone_delimiter_on_plot_limits(zone, lines, dbt_min, dbt_max, w_min, w_max)) {
    return std::nullopt;
  }
  const PsychroCurves rh_lines = zone_rh_curves(units, zone, t_start, dbt_max, step_temp, pressure);
  return _zone_between_rh_and_rects(units, zone, *lines, rh_lines,
                                    [units, pressure](double temp, double w) {
                                      // Volume is compared as the library returns it, with no unit
                                      // factor, just as in the search for the start temperature.
                                      return hc::GetMoistAirVolume(units, temp, w, pressure);
                                    });
}

std::optional<PsychroCurve> _make_zone_delimited_by_dbt_and_wmax(hc::UnitSystem units,
                                                                 const ChartZone& zone,
                                                                 double pressure, double step_temp,
                                                                 double dbt_min, double dbt_max,
                                                                 double w_min, double w_max) {
  double dbt_1 = zone.points_x().front();
  double dbt_2 = zone.points_x().back();
  double w_1 = zone.points_y().front();
  double w_2 = zone.points_y().back();
  // Must precede the clamping: a box wholly outside the chart would otherwise get swapped bounds.
  // A box that only touches the chart's edge passes.
  if (dbt_1 > dbt_max || dbt_2 < dbt_min || w_1 > w_max || w_2 < w_min) {
    return std::nullopt;
  }
  w_1 = std::max(w_1, w_min);
  w_2 = std::min(w_2, w_max);
  dbt_1 = std::max(dbt_1, dbt_min);
  dbt_2 = std::min(dbt_2, dbt_max);

  // Sampled over the clamped dry bulbs, so its first and last samples stand for the left and right
  // sides of the box.
  const PsychroCurve sat = make_saturation_line(units, dbt_1, dbt_2, step_temp, pressure);
  Outline outline;
  if (sat.outside_limits(dbt_min, dbt_max, w_min, w_max)) {
    outline.add(dbt_1, w_1);
    outline.add(dbt_2, w_2);
    return zone_outline(zone, std::move(outline), w_2);
  }
  // Saturation humidity rises with dry bulb, so the last sample is the highest and the first the
  // lowest; comparing these two ends is enough to settle the cases where the line does not cut the
  // box.
  if (sat.y_data.back() <= w_1) {
    return std::nullopt;  // the whole box lies above saturation
  }
  if (sat.y_data.front() >= w_2) {
    // The whole box lies under saturation: nothing cuts it.
    for (const auto& [x, y] : {std::pair{dbt_1, w_1}, {dbt_1, w_2}, {dbt_2, w_2}, {dbt_2, w_1}}) {
      outline.add(x, y);
    }
    outline.close();
    return zone_outline(zone, std::move(outline), w_2);
  }

  // From here the saturation line cuts the box, and i is the first sample the outline follows.
  // With humidities 4, 6, 9, 13 and a box from 5 to 10, i is 1 and the outline starts where the
  // line between 4 and 6 reaches 5.
  std::size_t i = 0;
  if (sat.y_data.front() < w_1) {
    // The last sample is above w_1 at this point, so a sample is found, and the first is below it,
    // so i is at least 1.
    i = first_sample_above(sat, w_1, false);
    outline.add(crossing_at_humidity(sat, i, w_1), w_1);
  } else {
    outline.add(dbt_1, w_1);
    outline.add_sample(sat, 0);
  }
  const std::size_t last = sat.y_data.size() - 1;
  // The line leaves through the right side below the top of the box, so the upper right corner is
  // cut away.
  if (sat.y_data.back() < w_2) {
    for (std::size_t k = i; k <= last; ++k) {
      outline.add_sample(sat, k);
    }
    outline.add_sample(sat, last);
  } else {
    // The line leaves through the top. In the example above j is 3, so samples 1 and 2 are added,
    // then the crossing at 10 between 9 and 13, then the upper right corner. The first sample lies
    // below w_2 here, so j is at least 1.
    const std::size_t j = first_sample_above(sat, w_2, true);
    for (std::size_t k = i; k < j; ++k) {
      outline.add_sample(sat, k);
    }
    outline.add(crossing_at_humidity(sat, j, w_2), w_2);
    outline.add(dbt_2, w_2);
  }
  outline.add(dbt_2, w_1);
  outline.close();
  return zone_outline(zone, std::move(outline), w_2);
}

std::optional<PsychroCurve> make_zone_curve(hc::UnitSystem units, const ChartZone& zone_conf,
                                            double pressure, double step_temp, double dbt_min,
                                            double dbt_max, double w_min, double w_max) {
  // The switch has no default, so a value outside the listed kinds falls through to the throw
  // below.
  switch (zone_conf.zone_type()) {
    case ZoneKind::dbt_rh:
      // The chart limits are not passed on, which is why this kind is neither clamped nor dropped.
      return _make_zone_delimited_by_vertical_dbt_and_rh(units, zone_conf, pressure, step_temp);
    case ZoneKind::enthalpy_rh:
      return _make_zone_delimited_by_enthalpy_and_rh(units, zone_conf, pressure, step_temp, dbt_min,
                                                     dbt_max, w_min, w_max);
    case ZoneKind::volume_rh:
      return _make_zone_delimited_by_volume_and_rh(units, zone_conf, pressure, step_temp, dbt_min,
                                                   dbt_max, w_min, w_max);
    case ZoneKind::dbt_wmax:
      return _make_zone_delimited_by_dbt_and_wmax(units, zone_conf, pressure, step_temp, dbt_min,
                                                  dbt_max, w_min, w_max);
    case ZoneKind::xy_points:
      // The points are used in their given order without repeating the first one, and the
      // annotation style is left out.
      return zone_outline(zone_conf, {zone_conf.points_x(), zone_conf.points_y()}, std::nullopt,
                          false);
  }
  throw std::invalid_argument("Unknown zone kind");
}

std::optional<PsychroCurve> make_over_saturated_zone(const PsychroCurve& saturation, double dbt_min,
                                                     double dbt_max, double w_min, double w_max,
                                                     const Json& color_fill) {
  // The samples are used as given afterwards and are not cut at dbt_min or dbt_max, so the line
  // should span the chart's width.
  if (saturation.outside_limits(dbt_min, dbt_max, w_min, w_max)) {
    return std::nullopt;
  }
  const std::size_t count = saturation.y_data.size();
  // i is the first sample inside the box from below and j the first at or above its top. For
  // humidities 2, 6, 11 and a box from 3 to 10, i is 1 and j is 2.
  const std::size_t i =
      saturation.y_data.front() < w_min ? first_sample_above(saturation, w_min, false) : 0;
  const std::size_t j = first_sample_above(saturation, w_max, true);
  if (i == count || j == 0) {
    return std::nullopt;  // saturation only touches the bottom, or starts above the top
  }
  Outline outline;
  // When the line enters through the bottom, the outline needs the lower left corner as well;
  // otherwise it begins on the line's first sample.
  if (i > 0) {
    outline.add(crossing_at_humidity(saturation, i, w_min), w_min);
    outline.add(dbt_min, w_min);
  } else {
    outline.add_sample(saturation, 0);
  }
  outline.add(dbt_min, w_max);
  const std::size_t last = count - 1;
  std::size_t back_from = last;
  // If the line ends below the top, the region reaches the upper right corner; otherwise it stops
  // where the line crosses the top, and sample j, at or above it, is left out.
  if (saturation.y_data.back() < w_max) {
    outline.add(dbt_max, w_max);
    outline.add_sample(saturation, last);
  } else {
    outline.add(crossing_at_humidity(saturation, j, w_max), w_max);
    back_from = j - 1;
  }
  // Walks back down the saturation line from back_from to i, both included; starting one higher
  // lets the loop end at i = 0 without wrapping.
  for (std::size_t k = back_from + 1; k-- > i;) {
    outline.add_sample(saturation, k);
  }
  // A transparent edge of zero width leaves only the fill visible, so no border is drawn over the
  // saturation line.
  const Json style = {{"edgecolor", {0, 0, 0, 0}},
                      {"facecolor", color_fill},
                      {"linewidth", 0},
                      {"linestyle", "none"}};
  return PsychroCurve(std::move(outline.xs), std::move(outline.ys),
                      std::make_shared<ZoneStyle>(ZoneStyle::from_json(style)),
                      {.type_curve = "over_saturated", .internal_value = 0.0});
}

// The forms of the current selection.

std::optional<PsychroCurve> make_zone_curve(const ChartZone& zone_conf, double pressure,
                                            double step_temp, double dbt_min, double dbt_max,
                                            double w_min, double w_max) {
  // The selection is read once here and handed down, so all steps of one zone use the same units.
  return make_zone_curve(selected_unit_system(), zone_conf, pressure, step_temp, dbt_min, dbt_max,
                         w_min, w_max);
}

}  // namespace humigraph
