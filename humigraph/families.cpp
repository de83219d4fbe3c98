/*
 * Turns the chart configuration into six families of constant-property lines and binds what
 * belongs to each family into one row of a constant table. A row carries three functions used in
 * turn: one checks the settings, one appends estimates of the lines and points to come, and one
 * computes the values and hands them to the matching make_constant function. The estimate and the
 * builder of a family take their range from the same expressions, so a change to one has to be
 * made in the other. Compile-time checks tie the table's order to FamilyKind and to the registry's
 * groups, and the accessors at the end return the rows as they stand, by drawing order or by label
 * turn.
 */
#include "humigraph/families.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "humigraph/chartdata.hpp"
#include "humigraph/family_ranges.hpp"
#include "humigraph/util.hpp"

namespace humigraph {

namespace {

template <typename Number>
std::vector<double> as_doubles(const std::vector<Number>& values) {
  // The braces select the constructor from an iterator pair, since iterators are not numbers; it
  // converts element by element to the doubles that labelled() compares.
  return {values.begin(), values.end()};
}

// The values whose lines carry a label: the configured ones; with label placement "auto", when
// fewer than three configured ones lie within the family's values (a narrow or shifted chart),
// every k-th line so that about seven remain, and placement then keeps the labels that find a
// free place.
std::vector<double> labelled(const ChartParams& params, const std::vector<double>& configured,
                             const std::vector<double>& all) {
  constexpr std::size_t kFewestLabels = 3;
  constexpr std::size_t kMostLabels = 7;
  // The empty case must leave here, because the minimum and maximum below are dereferenced without
  // a further check.
  if (params.label_placement() != Derivation::automatic || all.empty()) {
    return configured;
  }
  // The small margin keeps a configured label that equals the first or last line from being missed
  // when repeated stepping has left that line a rounding error away.
  const double lowest = *std::min_element(all.begin(), all.end()) - 1e-9;
  const double highest = *std::max_element(all.begin(), all.end()) + 1e-9;
  // Counts labels inside the span of the values; whether a line is drawn at exactly that value is
  // not looked at here.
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

// Takes the values by value and moves them on, because callers pass a list made for this one call.
// Style and family label come from the inputs, so they follow the row being built.
LabelledFamilyOptions labelled_options(const FamilyInputs& in, std::vector<double> label_values,
                                       double label_loc) {
  return {.label_values = std::move(label_values),
          .label_loc = label_loc,
          .family_label = in.family_label,
          .annotation_style = in.label_style};
}

// The record name under which step checks and work entries report a parameter of this file. An
// entry about the chart limits must name ChartLimits instead.
constexpr std::string_view kParams = ChartParams::record_name;

void check_dry_bulb(const ChartParams& params) {
  require_step(kParams, "constant_temp_step", params.constant_temp_step());
  // The label step draws no lines in this family, but it sets the ticks that are counted next, so
  // it needs the same check.
  require_step(kParams, "constant_temp_label_step", params.constant_temp_label_step());
}

// Units and pressure go unnamed because the count needs neither; they stay in the signature so
// that the function fits the row's add_work pointer.
void dry_bulb_work(const ChartConfig& config, hygrocalc::UnitSystem, double,
                   std::vector<Work>& works) {
  const ChartParams& p = config.chart_params();
  const double t0 = config.dbt_min();
  const double t1 = config.dbt_max();
  // The last number is the points per counted item: two for a straight line, none for a tick.
  // Lines and ticks are separate entries because each depends on a step of its own.
  works.push_back({kParams, "constant_temp_step", work_text(p.constant_temp_step()),
                   "dry-bulb lines", stepped_count(t0, t1, p.constant_temp_step()), 2});
  works.push_back({kParams, "constant_temp_label_step", work_text(p.constant_temp_label_step()),
                   "dry-bulb ticks", stepped_count(t0, t1, p.constant_temp_label_step()), 0});
}

std::optional<PsychroCurves> dry_bulb_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  std::vector<double> temps =
      stepped_range(config.dbt_min(), config.dbt_max(), config.chart_params().constant_temp_step());
  // Where the saturation line starts below the bottom edge, a vertical line at or left of the
  // crossing would have no height inside the chart. With a crossing at 3.2 °C and a step of 1, the
  // lines up to 3 go and 4 is the first one kept.
  if (in.dbt_min_seen) {
    std::erase_if(temps, [&](double temp) { return temp <= *in.dbt_min_seen; });
  }
  return make_constant_dry_bulb_v_lines(in.chart.unit_system(), config.w_min(), in.chart.pressure,
                                        temps, in.style, in.family_label);
}

void check_humidity_ratio(const ChartParams& params) {
  require_step(kParams, "constant_humid_step", params.constant_humid_step());
  require_step(kParams, "constant_humid_label_step", params.constant_humid_label_step());
}

void humidity_ratio_work(const ChartConfig& config, hygrocalc::UnitSystem, double,
                         std::vector<Work>& works) {
  const ChartParams& p = config.chart_params();
  const double s = p.constant_humid_step();
  // These bounds repeat those in humidity_ratio_lines and have to change with them, or the
  // estimate would no longer describe what is built.
  works.push_back({kParams, "constant_humid_step", work_text(s), "humidity-ratio lines",
                   stepped_count(config.w_min() + s, config.w_max() + s / 10, s), 2});
  works.push_back({kParams, "constant_humid_label_step", work_text(p.constant_humid_label_step()),
                   "humidity-ratio ticks",
                   stepped_count(config.w_min(), config.w_max(), p.constant_humid_label_step()),
                   0});
}

std::optional<PsychroCurves> humidity_ratio_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  const double step = config.chart_params().constant_humid_step();
  // Starts one step up, as a line at the minimum would lie on the bottom edge. The extra tenth of
  // a step lets the line at the top in despite rounding without admitting the next one: for 0 to
  // 40 in steps of 5 the values run from 5 to a limit of 40.5, so 40 is kept and 45 is not.
  return make_constant_humidity_ratio_h_lines(
      in.chart.unit_system(), config.dbt_max(), in.chart.pressure,
      stepped_range(config.w_min() + step, config.w_max() + step / 10, step), in.style,
      in.family_label);
}

void check_relative_humidity(const ChartParams& params) {
  // The curves come from a list, so there is no family step to check. The temperature step they
  // are sampled with belongs to the chart limits, not to these parameters.
  require_label_loc("constant_rh_labels_loc", params.constant_rh_labels_loc());
}

void relative_humidity_work(const ChartConfig& config, hygrocalc::UnitSystem, double,
                            std::vector<Work>& works) {
  const double step = config.limits().step_temp();
  // The curves may start one step left of the chart (on a whole step below saturation).
  const auto curves = static_cast<double>(config.chart_params().constant_rh_curves().size());
  // Two entries, since two settings drive the cost: this one counts the curves under the list's
  // key, the next one their sample points under the temperature step. Both use the full list, an
  // upper bound, because the builder drops values that are not visible.
  works.push_back({kParams, "constant_rh_curves", fmt::format("a list of {:.0f} values", curves),
                   "relative-humidity curves", curves, 0});
  works.push_back({ChartLimits::record_name, "step_temp", work_text(step),
                   fmt::format("{:.0f} relative-humidity curves", curves), curves,
                   sampled_points(config.dbt_min(), config.dbt_max(), step) + 1});
}

std::optional<PsychroCurves> relative_humidity_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  const ChartParams& params = config.chart_params();
  const double step_temp = config.limits().step_temp();
  // The left edge of the visible part is the saturation line's crossing when there is one,
  // otherwise the chart's minimum; the humidity limits are taken over that part.
  const RhRange visible =
      get_rh_max_min_in_limits(in.chart.unit_system(), in.dbt_min_seen.value_or(config.dbt_min()),
                               config.dbt_max(), config.w_min(), config.w_max(), in.chart.pressure);
  std::vector<double> rh_values;
  for (const int rh : params.constant_rh_curves()) {
    // Strict on both sides, so a curve that would merely touch the visible part is left out. With
    // a highest value of 100, a configured 100 is dropped as well; the saturation line has its own
    // place in the model.
    if (visible.lowest < rh && rh < visible.highest) {
      rh_values.push_back(rh);
    }
  }
  // The configured list may be in any order. Thinning in labelled() takes every k-th entry, which
  // spreads the labels evenly only over ascending values.
  std::sort(rh_values.begin(), rh_values.end());
  // The curves start on a whole step at or just below the saturation line's crossing of the
  // bottom edge.
  const double start =
      in.dbt_min_seen ? step_temp * std::floor(*in.dbt_min_seen / step_temp) : config.dbt_min();
  // Rounding down matters left of zero: with a step of 1, a crossing at −7.5 gives a start of −8,
  // while cutting off the fraction would give −7 and begin the curves inside the visible part.
  // Labels are chosen against the filtered values, so thinning picks among curves that are built.
  return make_constant_relative_humidity_lines(
      in.chart.unit_system(), start, config.dbt_max(), step_temp, in.chart.pressure, rh_values,
      in.style,
      labelled_options(in, labelled(params, as_doubles(params.constant_rh_labels()), rh_values),
                       params.constant_rh_labels_loc()));
}

void check_enthalpy(const ChartParams& params) {
  // The configured range is checked even though the range drawn may be derived from the chart box;
  // a bound that is not finite could not be stepped through.
  require_finite("range_h", params.range_h());
  require_step(kParams, "constant_h_step", params.constant_h_step());
  require_label_loc("constant_h_labels_loc", params.constant_h_labels_loc());
}

// The ranges counted are those drawn: the configured ones, or those derived from the chart box.
void enthalpy_work(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure,
                   std::vector<Work>& works) {
  const double step = config.chart_params().constant_h_step();
  // The same call, with the same arguments, as in enthalpy_lines, so the estimate and the drawn
  // lines cover one range.
  const Pair range = family_range(DerivedFamily::enthalpy, units, config, pressure);
  // Each line and, for a negative label position, its extension: two points each.
  works.push_back({kParams, "constant_h_step", work_text(step), "enthalpy lines",
                   stepped_count(range[0], range[1], step), 4});
}

std::optional<PsychroCurves> enthalpy_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  const ChartParams& params = config.chart_params();
  // Only the width of this range is handed on, not its ends: 0 to 50 and −10 to 40 both pass 50.
  const Pair range_temp = config.limits().range_temp_c();
  const Pair range =
      family_range(DerivedFamily::enthalpy, in.chart.unit_system(), config, in.chart.pressure);
  const std::vector<double> values = stepped_range(range[0], range[1], params.constant_h_step());
  // Reads the saturation line from the chart under construction, so that line has to be in the
  // model before this builder runs. The same holds for volume_lines.
  return make_constant_enthalpy_lines(
      in.chart.unit_system(), config.w_min(), in.chart.pressure, values, in.chart.saturation,
      in.style, range_temp[1] - range_temp[0], in.dbt_min_seen,
      labelled_options(in, labelled(params, params.constant_h_labels(), values),
                       params.constant_h_labels_loc()));
}

void check_volume(const ChartParams& params) {
  require_finite("range_vol_m3_kg", params.range_vol_m3_kg());
  require_step(kParams, "constant_v_step", params.constant_v_step());
  require_label_loc("constant_v_labels_loc", params.constant_v_labels_loc());
}

void volume_work(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure,
                 std::vector<Work>& works) {
  const double step = config.chart_params().constant_v_step();
  const Pair range = family_range(DerivedFamily::volume, units, config, pressure);
  // Two points per line, the ends of a straight segment; unlike enthalpy, no extension is counted.
  works.push_back({kParams, "constant_v_step", work_text(step), "specific-volume lines",
                   stepped_count(range[0], range[1], step), 2});
}

std::optional<PsychroCurves> volume_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  const ChartParams& params = config.chart_params();
  const Pair range =
      family_range(DerivedFamily::volume, in.chart.unit_system(), config, in.chart.pressure);
  const std::vector<double> values = stepped_range(range[0], range[1], params.constant_v_step());
  // The crossing is passed on as an optional, so the called function learns whether there is one.
  // The wet-bulb and relative-humidity builders instead settle on a left edge before their call.
  return make_constant_specific_volume_lines(
      in.chart.unit_system(), config.w_min(), in.chart.pressure, values, in.chart.saturation,
      in.style, in.dbt_min_seen,
      labelled_options(in, labelled(params, params.constant_v_labels(), values),
                       params.constant_v_labels_loc()));
}

void check_wet_bulb(const ChartParams& params) {
  require_finite("range_wet_temp", params.range_wet_temp());
  require_step(kParams, "constant_wet_temp_step", params.constant_wet_temp_step());
  require_label_loc("constant_wet_temp_labels_loc", params.constant_wet_temp_labels_loc());
}

void wet_bulb_work(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure,
                   std::vector<Work>& works) {
  const double step = config.chart_params().constant_wet_temp_step();
  const Pair range = family_range(DerivedFamily::wet_bulb, units, config, pressure);
  // The estimate takes each wet-bulb line as a straight segment of two points, whatever the
  // temperature step of the chart limits is.
  works.push_back({kParams, "constant_wet_temp_step", work_text(step), "wet-bulb lines",
                   stepped_count(range[0], range[1], step), 2});
}

std::optional<PsychroCurves> wet_bulb_lines(const FamilyInputs& in) {
  const ChartConfig& config = in.config;
  const ChartParams& params = config.chart_params();
  const Pair range =
      family_range(DerivedFamily::wet_bulb, in.chart.unit_system(), config, in.chart.pressure);
  const std::vector<double> values =
      stepped_range(range[0], range[1], params.constant_wet_temp_step());
  // Takes the four edges of the chart box and not the saturation line that enthalpy and volume
  // use. The left edge moves to the saturation crossing when there is one, so nothing is asked for
  // left of the visible part.
  return make_constant_wet_bulb_temperature_lines(
      in.chart.unit_system(), in.dbt_min_seen.value_or(config.dbt_min()), config.dbt_max(),
      config.w_min(), config.w_max(), in.chart.pressure, values, in.style,
      labelled_options(in, labelled(params, params.constant_wet_temp_labels(), values),
                       params.constant_wet_temp_labels_loc()));
}

using Kind = FamilyKind;
using Params = ChartParams;
using Config = ChartConfig;
using Model = HumigraphModel;
using Registry = ChartRegistry;

// Automatic labels: relative humidity near the upper right of the visible part, enthalpy and
// wet bulb near saturation, volume near the bottom.
constexpr std::array kRows{
    FamilyRow{.kind = Kind::dry_bulb,
              .group = "constant_dry_temp",
              .model_field = "constant_dry_temp_data",
              .curves = &Model::constant_dry_temp_data,
              .items = &Registry::constant_dry_temp,
              .wanted = &Params::with_constant_dry_temp,
              .family_label = &Params::constant_temp_label,
              .style = &Config::constant_dry_temp_ptr,
              .drawing_order = 0,
              .check_settings = check_dry_bulb,
              .add_work = dry_bulb_work,
              .build = dry_bulb_lines},
    FamilyRow{.kind = Kind::humidity_ratio,
              .group = "constant_humidity",
              .model_field = "constant_humidity_data",
              .curves = &Model::constant_humidity_data,
              .items = &Registry::constant_humidity,
              .wanted = &Params::with_constant_humidity,
              .family_label = &Params::constant_humid_label,
              .style = &Config::constant_humidity_ptr,
              .drawing_order = 1,
              .check_settings = check_humidity_ratio,
              .add_work = humidity_ratio_work,
              .build = humidity_ratio_lines},
    FamilyRow{.kind = Kind::relative_humidity,
              .group = "constant_rh",
              .model_field = "constant_rh_data",
              .curves = &Model::constant_rh_data,
              .items = &Registry::constant_rh,
              .wanted = &Params::with_constant_rh,
              .family_label = &Params::constant_rh_label,
              .style = &Config::constant_rh_ptr,
              .label_style = &Config::constant_rh_annotation_ptr,
              .drawing_order = 4,
              .auto_labels = AutoLabels{AutoLabels::Start::high_x, 0},
              .check_settings = check_relative_humidity,
              .add_work = relative_humidity_work,
              .build = relative_humidity_lines},
    FamilyRow{.kind = Kind::enthalpy,
              .group = "constant_h",
              .model_field = "constant_h_data",
              .curves = &Model::constant_h_data,
              .items = &Registry::constant_h,
              .wanted = &Params::with_constant_h,
              .family_label = &Params::constant_h_label,
              .style = &Config::constant_h_ptr,
              .label_style = &Config::constant_h_annotation_ptr,
              .drawing_order = 2,
              .auto_labels = AutoLabels{AutoLabels::Start::high_y, 1},
              .check_settings = check_enthalpy,
              .add_work = enthalpy_work,
              .build = enthalpy_lines},
    FamilyRow{.kind = Kind::volume,
              .group = "constant_v",
              .model_field = "constant_v_data",
              .curves = &Model::constant_v_data,
              .items = &Registry::constant_v,
              .wanted = &Params::with_constant_v,
              .family_label = &Params::constant_v_label,
              .style = &Config::constant_v_ptr,
              .label_style = &Config::constant_v_annotation_ptr,
              .drawing_order = 3,
              .auto_labels = AutoLabels{AutoLabels::Start::low_y, 3},
              .check_settings = check_volume,
              .add_work = volume_work,
              .build = volume_lines},
    FamilyRow{.kind = Kind::wet_bulb,
              .group = "constant_wbt",
              .model_field = "constant_wbt_data",
              .curves = &Model::constant_wbt_data,
              .items = &Registry::constant_wbt,
              .wanted = &Params::with_constant_wet_temp,
              .family_label = &Params::constant_wet_temp_label,
              .style = &Config::constant_wet_temp_ptr,
              .label_style = &Config::constant_wet_temp_annotation_ptr,
              .drawing_order = 5,
              .auto_labels = AutoLabels{AutoLabels::Start::high_y, 2},
              .check_settings = check_wet_bulb,
              .add_work = wet_bulb_work,
              .build = wet_bulb_lines},
};

// The registry lists the families' groups, in the table's order, after the saturation group.
constexpr bool rows_match_registry() {
  // Group 0 belongs to saturation, hence the shift by one: row 0, dry bulb, must match group 1.
  // Comparing the kind with its position is what lets family_row index the table directly.
  for (std::size_t position = 0; position < kRows.size(); ++position) {
    if (static_cast<std::size_t>(kRows[position].kind) != position ||
        ChartRegistry::GROUP_NAMES[position + 1] != kRows[position].group) {
      return false;
    }
  }
  // The group right after the last row must be the zones, here index 7 after six rows. A family
  // group added to the registry without a row of its own breaks this.
  return ChartRegistry::GROUP_NAMES[kRows.size() + 1] == "zones";
}
// Evaluated by the compiler, so a reordered enumerator, row or group stops the build instead of
// filing curves under the wrong group.
static_assert(rows_match_registry(), "family rows, FamilyKind and registry groups disagree");

// A row left without a key, a check or a builder would fail only when it is reached.
constexpr bool rows_are_complete() {
  return std::all_of(kRows.begin(), kRows.end(), [](const FamilyRow& row) {
    // The label style and the automatic labels are left out of this test on purpose: dry bulb and
    // humidity ratio have neither, and their empty values are valid.
    return row.curves && row.items && row.wanted && row.family_label && row.style &&
           row.check_settings && row.add_work && row.build;
  });
}
static_assert(rows_are_complete(), "every family row needs its keys, checks and builder");

// Returns pointers into the constant table, which lives as long as the program, so callers may
// keep them; the vector itself is a new one for each call.
template <typename Key>
std::vector<const FamilyRow*> rows_sorted_by(Key key) {
  std::vector<const FamilyRow*> rows;
  for (const FamilyRow& row : kRows) {
    rows.push_back(&row);
  }
  // A stable sort leaves rows with equal keys in table order. That matters for label turns, where
  // the rows without labels share one key.
  std::stable_sort(rows.begin(), rows.end(), [&](const FamilyRow* left, const FamilyRow* right) {
    return key(*left) < key(*right);
  });
  return rows;
}

}  // namespace

std::span<const FamilyRow> family_rows() {
  // A view of the table without a copy; it stays valid because the table has static storage.
  return kRows;
}

const FamilyRow& family_row(FamilyKind kind) {
  // The enumerator's number is the row's index, which the check against the registry guarantees.
  // The index is not tested here, so the argument has to be one of the named kinds.
  return kRows[static_cast<std::size_t>(kind)];
}

std::vector<const FamilyRow*> rows_in_drawing_order() {
  // Gives dry bulb, humidity ratio, enthalpy, volume, relative humidity, wet bulb. This differs
  // from the table's order, where relative humidity stands third.
  return rows_sorted_by([](const FamilyRow& row) { return row.drawing_order; });
}

std::vector<const FamilyRow*> rows_in_label_turns() {
  // The −1 spares the key from reading an empty optional; it sorts rows without automatic labels
  // to the front, and the next statement removes them. What remains is relative humidity,
  // enthalpy, wet bulb and volume, in turns 0 to 3.
  std::vector<const FamilyRow*> rows = rows_sorted_by(
      [](const FamilyRow& row) { return row.auto_labels ? row.auto_labels->turn : -1; });
  std::erase_if(rows, [](const FamilyRow* row) { return !row->auto_labels; });
  return rows;
}

}  // namespace humigraph
