#pragma once

// The polylines of the psychrometric chart: the saturation line and the six families of
// constant-property lines (relative humidity, dry bulb, humidity ratio, enthalpy, specific
// volume, wet bulb).
//
// Coordinates are chart units: dry bulb across, humidity ratio up in g/kg (IP: grains/lb),
// enthalpy in kJ/kg (IP: Btu/lb), relative humidity in percent. Pressures are in the
// property library's unit (Pa or psi). Every value comes from hygrocalc; its errors pass
// through unchanged. Each function that depends on the unit system comes in two forms: one
// taking the system as its first argument, which never reads the library's selection, and one
// without, which works in the system selected at the time of the call. A chart uses the first
// with its own system, so charts of different systems do not disturb each other.
//
// All curves of one family share the style record passed in (not a copy), so a family drawn
// from a configuration keeps referring to that configuration's style.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "humigraph/models/curves.hpp"
#include "humigraph/models/styles.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

// The property library's current selection; fails as the library does while none is made.
hygrocalc::UnitSystem selected_unit_system();

// Library humidity ratio × this = chart humidity ratio: 1000 (g/kg) in SI, 7000 (grains/lb) in IP.
double _factor_out_w();
double _factor_out_w(hygrocalc::UnitSystem units);
// Library enthalpy / this = chart enthalpy: 1000 (kJ/kg) in SI, 1 (Btu/lb) in IP.
double _factor_out_h();
double _factor_out_h(hygrocalc::UnitSystem units);

// start + i × step for i = 0 … n − 1 with n = ⌈(stop − start) / step⌉; empty when n ≤ 0. The
// stop is excluded unless rounding in that quotient lets one more value in. More than
// MAX_CURVE_POINTS values throw std::invalid_argument.
std::vector<double> stepped_range(double start, double stop, double step);

// An argument of the element-wise forms: a list of values, or one value standing for every
// element. A list is viewed, not copied, so it must outlive the call.
class Elementwise {
 public:
  Elementwise(double value) : scalar_(value) {}                        // NOLINT: implicit
  Elementwise(std::span<const double> values) : values_(values) {}     // NOLINT: implicit
  Elementwise(const std::vector<double>& values) : values_(values) {}  // NOLINT: implicit

  bool is_scalar() const { return !values_.has_value(); }
  std::size_t size() const { return values_ ? values_->size() : 1; }
  double operator[](std::size_t index) const { return values_ ? (*values_)[index] : scalar_; }

 private:
  double scalar_ = 0.0;
  std::optional<std::span<const double>> values_;
};

// The property library's functions applied element by element. The result has the length of
// the list arguments (1 when all are single values); lists of different lengths throw
// std::invalid_argument.
std::vector<double> f_vec_sat_press(Elementwise dry_temps);
std::vector<double> f_vec_sat_press(hygrocalc::UnitSystem units, Elementwise dry_temps);
std::vector<double> f_vec_hum_ratio_from_vap_press(Elementwise vap_press, Elementwise pressure);
std::vector<double> f_vec_vap_press_from_hum_ratio(Elementwise hum_ratios, Elementwise pressure);
std::vector<double> f_vec_dew_point_from_vap_press(Elementwise dry_temps, Elementwise vap_press);
std::vector<double> f_vec_dew_point_from_vap_press(hygrocalc::UnitSystem units,
                                                   Elementwise dry_temps, Elementwise vap_press);
std::vector<double> f_vec_moist_air_enthalpy(Elementwise dry_temps, Elementwise hum_ratios);
std::vector<double> f_vec_moist_air_enthalpy(hygrocalc::UnitSystem units, Elementwise dry_temps,
                                             Elementwise hum_ratios);
std::vector<double> f_vec_moist_air_volume(Elementwise dry_temps, Elementwise hum_ratios,
                                           Elementwise pressure);
std::vector<double> f_vec_moist_air_volume(hygrocalc::UnitSystem units, Elementwise dry_temps,
                                           Elementwise hum_ratios, Elementwise pressure);
std::vector<double> f_vec_dry_temp_from_enthalpy(Elementwise enthalpies, Elementwise hum_ratios);
std::vector<double> f_vec_dry_temp_from_enthalpy(hygrocalc::UnitSystem units,
                                                 Elementwise enthalpies, Elementwise hum_ratios);
std::vector<double> f_vec_dry_temp_from_spec_vol(Elementwise volumes, Elementwise hum_ratios,
                                                 Elementwise pressure);
std::vector<double> f_vec_dry_temp_from_spec_vol(hygrocalc::UnitSystem units, Elementwise volumes,
                                                 Elementwise hum_ratios, Elementwise pressure);

// Saturation humidity ratio (chart units) at each temperature.
std::vector<double> _get_humid_ratio_in_saturation(std::span<const double> dry_temps,
                                                   double pressure);
std::vector<double> _get_humid_ratio_in_saturation(hygrocalc::UnitSystem units,
                                                   std::span<const double> dry_temps,
                                                   double pressure);

// Humidity ratio (chart units) at each temperature for a relative humidity in percent, one for
// all temperatures or one per temperature, each clamped to [0, 100] first.
std::vector<double> gen_points_in_constant_relative_humidity(std::span<const double> dry_temps,
                                                             Elementwise rh_percentage,
                                                             double pressure);
std::vector<double> gen_points_in_constant_relative_humidity(hygrocalc::UnitSystem units,
                                                             std::span<const double> dry_temps,
                                                             Elementwise rh_percentage,
                                                             double pressure);

struct RhRange {
  double lowest;   // at the bottom-right corner, raised to 0
  double highest;  // at the top-left corner, lowered to 100
};

// The relative humidities (percent) visible in the chart box.
RhRange get_rh_max_min_in_limits(double dbt_min, double dbt_max, double w_humidity_ratio_min,
                                 double w_humidity_ratio_max, double pressure);
RhRange get_rh_max_min_in_limits(hygrocalc::UnitSystem units, double dbt_min, double dbt_max,
                                 double w_humidity_ratio_min, double w_humidity_ratio_max,
                                 double pressure);

// "{value:g} $kJ/kg_{da}$" (IP "$Btu/lb_{da}$").
std::string _make_enthalpy_label(double enthalpy);
std::string _make_enthalpy_label(hygrocalc::UnitSystem units, double enthalpy);
// "{value:g} $m³/kg_{da}$" (IP "$ft³/lb_{da}$").
std::string _make_vol_label(double specific_vol);
std::string _make_vol_label(hygrocalc::UnitSystem units, double specific_vol);
// "{value:g} °C" (IP "°F").
std::string _make_temp_label(double temperature);
std::string _make_temp_label(hygrocalc::UnitSystem units, double temperature);

// The saturation line over stepped_range(dbt_min, dbt_max + temp_step, temp_step): it may end
// up to one step beyond dbt_max. Without a style it gets a default CurveStyle.
PsychroCurve make_saturation_line(double dbt_min, double dbt_max, double temp_step, double pressure,
                                  std::shared_ptr<CurveStyle> style = nullptr);
PsychroCurve make_saturation_line(hygrocalc::UnitSystem units, double dbt_min, double dbt_max,
                                  double temp_step, double pressure,
                                  std::shared_ptr<CurveStyle> style = nullptr);

// Label settings of a labelled family. A curve is labelled when its value (rounded to 3
// decimals for enthalpy, volume and wet bulb) is one of `label_values`; absent means none.
struct LabelledFamilyOptions {
  std::optional<std::vector<double>> label_values{};
  double label_loc = 0.0;
  std::optional<std::string> family_label{};
  std::shared_ptr<AnnotationStyle> annotation_style{};
};

// One curve per relative humidity of `rh_perc_values` within [0, 100], ascending (duplicates
// kept), all over one grid stepped_range(dbt_min, dbt_max + temp_step, temp_step); labels read
// "RH {rh:g} %". No value left makes the family record reject the empty family.
PsychroCurves make_constant_relative_humidity_lines(double dbt_min, double dbt_max,
                                                    double temp_step, double pressure,
                                                    const std::vector<double>& rh_perc_values,
                                                    std::shared_ptr<CurveStyle> style,
                                                    const LabelledFamilyOptions& options = {});
PsychroCurves make_constant_relative_humidity_lines(hygrocalc::UnitSystem units, double dbt_min,
                                                    double dbt_max, double temp_step,
                                                    double pressure,
                                                    const std::vector<double>& rh_perc_values,
                                                    std::shared_ptr<CurveStyle> style,
                                                    const LabelledFamilyOptions& options = {});

// The vertical line at `temp` from w_min up to saturation (top-down when `reversed`).
PsychroCurve make_constant_dry_bulb_v_line(
    double w_humidity_ratio_min, double temp, double pressure, std::shared_ptr<CurveStyle> style,
    std::optional<std::string> type_curve = std::nullopt, bool reversed = false,
    std::shared_ptr<AnnotationStyle> annotation_style = nullptr);
PsychroCurve make_constant_dry_bulb_v_line(
    hygrocalc::UnitSystem units, double w_humidity_ratio_min, double temp, double pressure,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> type_curve = std::nullopt,
    bool reversed = false, std::shared_ptr<AnnotationStyle> annotation_style = nullptr);

// One vertical line per temperature, from w_min to saturation, not cut at the chart's top.
PsychroCurves make_constant_dry_bulb_v_lines(
    double w_humidity_ratio_min, double pressure, const std::vector<double>& temps_vl,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> family_label = std::nullopt,
    std::shared_ptr<AnnotationStyle> annotation_style = nullptr);
PsychroCurves make_constant_dry_bulb_v_lines(
    hygrocalc::UnitSystem units, double w_humidity_ratio_min, double pressure,
    const std::vector<double>& temps_vl, std::shared_ptr<CurveStyle> style,
    std::optional<std::string> family_label = std::nullopt,
    std::shared_ptr<AnnotationStyle> annotation_style = nullptr);

// One horizontal line per humidity ratio (chart units), from its dew point to dbt_max; above
// saturation at dbt_max the line has zero length.
PsychroCurves make_constant_humidity_ratio_h_lines(
    double dbt_max, double pressure, const std::vector<double>& ws_hl,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> family_label = std::nullopt,
    std::shared_ptr<AnnotationStyle> annotation_style = nullptr);
PsychroCurves make_constant_humidity_ratio_h_lines(
    hygrocalc::UnitSystem units, double dbt_max, double pressure, const std::vector<double>& ws_hl,
    std::shared_ptr<CurveStyle> style, std::optional<std::string> family_label = std::nullopt,
    std::shared_ptr<AnnotationStyle> annotation_style = nullptr);

// Straight lines from the saturation curve down to w_min, for the enthalpies strictly between
// the enthalpy at (dbt_min_seen or the curve's first temperature, w_min) and the saturation
// enthalpy at the curve's last point. None (and one warning) when no value lies inside.
// A negative label_loc sets the shared style's line style to "--" and appends, for every
// labelled line, a segment reaching delta_t × |label_loc| left of its saturation point.
std::optional<PsychroCurves> make_constant_enthalpy_lines(
    double w_humidity_ratio_min, double pressure, const std::vector<double>& enthalpy_values,
    const PsychroCurve& saturation_curve, std::shared_ptr<CurveStyle> style, double delta_t,
    std::optional<double> dbt_min_seen = std::nullopt, const LabelledFamilyOptions& options = {});
std::optional<PsychroCurves> make_constant_enthalpy_lines(
    hygrocalc::UnitSystem units, double w_humidity_ratio_min, double pressure,
    const std::vector<double>& enthalpy_values, const PsychroCurve& saturation_curve,
    std::shared_ptr<CurveStyle> style, double delta_t,
    std::optional<double> dbt_min_seen = std::nullopt, const LabelledFamilyOptions& options = {});

// As the enthalpy lines, for specific volumes, without extension segments.
std::optional<PsychroCurves> make_constant_specific_volume_lines(
    double w_humidity_ratio_min, double pressure, const std::vector<double>& vol_values,
    const PsychroCurve& saturation_curve, std::shared_ptr<CurveStyle> style,
    std::optional<double> dbt_min_seen = std::nullopt, const LabelledFamilyOptions& options = {});
std::optional<PsychroCurves> make_constant_specific_volume_lines(
    hygrocalc::UnitSystem units, double w_humidity_ratio_min, double pressure,
    const std::vector<double>& vol_values, const PsychroCurve& saturation_curve,
    std::shared_ptr<CurveStyle> style, std::optional<double> dbt_min_seen = std::nullopt,
    const LabelledFamilyOptions& options = {});

// Lines from the saturation point of each wet bulb to the right edge of the chart, or to the
// zero-humidity axis where they reach it first. None (and one warning) when no value lies
// strictly between the wet bulb at (dry_bulb_temp_min, w_min) and the one at the top-right
// corner or at saturation there. A line whose walk towards the axis finds no humidity ratio
// above 0.01 within 60 halvings is left out with a warning.
std::optional<PsychroCurves> make_constant_wet_bulb_temperature_lines(
    double dry_bulb_temp_min, double dry_bulb_temp_max, double w_humidity_ratio_min,
    double w_humidity_ratio_max, double pressure, const std::vector<double>& wbt_values,
    std::shared_ptr<CurveStyle> style, const LabelledFamilyOptions& options = {});
std::optional<PsychroCurves> make_constant_wet_bulb_temperature_lines(
    hygrocalc::UnitSystem units, double dry_bulb_temp_min, double dry_bulb_temp_max,
    double w_humidity_ratio_min, double w_humidity_ratio_max, double pressure,
    const std::vector<double>& wbt_values, std::shared_ptr<CurveStyle> style,
    const LabelledFamilyOptions& options = {});

}  // namespace humigraph
