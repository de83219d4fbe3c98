#pragma once

// The curve model: sampled polylines in chart coordinates (dry bulb across, humidity ratio
// up), curve families, and the curves of one chart. These records are validated when built
// but not change-tracked: their fields are plain data.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "humigraph/models/base.hpp"
#include "humigraph/models/styles.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

// A curve refers to its style rather than copying it, so that every curve of a family (and
// the configuration it came from) shares one record. A zone style makes the curve a zone.
using CurveStyleRef = std::variant<std::shared_ptr<CurveStyle>, std::shared_ptr<ZoneStyle>>;

// The optional parts of a curve, for designated initialisers:
// PsychroCurve(xs, ys, style, {.type_curve = "saturation", .internal_value = 100.0}).
struct CurveOptions {
  std::optional<std::string> type_curve{};
  std::optional<std::string> label{};
  double label_loc = 0.75;
  std::optional<double> internal_value{};
  std::shared_ptr<AnnotationStyle> annotation_style{};
};

class PsychroCurve : public CurveOptions {
 public:
  static constexpr std::string_view record_name = "PsychroCurve";

  // Checks, in order: a label or an internal value, equal non-empty sample arrays, a style.
  PsychroCurve(std::vector<double> x_data, std::vector<double> y_data, CurveStyleRef style,
               CurveOptions options = {});
  static PsychroCurve from_json(const Json& values);
  Json to_json() const;

  // The internal value in "%g" form with "-" written as "minus", else the label.
  std::string curve_id() const;
  // True when no part of the curve can be seen inside the box; touching the box is inside.
  bool outside_limits(double xmin, double xmax, double ymin, double ymax) const;

  bool is_zone() const { return std::holds_alternative<std::shared_ptr<ZoneStyle>>(style); }
  const CurveStyle* curve_style() const;
  const ZoneStyle* zone_style() const;
  // The line colour of a line, the edge colour of a zone.
  const Color& line_color() const;
  Json style_mapping() const;

  std::vector<double> x_data;
  std::vector<double> y_data;
  CurveStyleRef style;
};

// "<PsychroCurve 51 values (label: RH 50 %)>", "<PsychroZone 17 values (label: Summer)>".
std::string to_string(const PsychroCurve& curve);

// One family of curves, drawn in list order.
class PsychroCurves {
 public:
  static constexpr std::string_view record_name = "PsychroCurves";

  explicit PsychroCurves(std::vector<PsychroCurve> curves,
                         std::optional<std::string> family_label = {});
  static PsychroCurves from_json(const Json& values);
  Json to_json() const;

  std::vector<PsychroCurve> curves;
  std::optional<std::string> family_label;
};

// "<12 PsychroCurves (label: Constant enthalpy)>".
std::string to_string(const PsychroCurves& family);

// The curves of one chart; the chart object builds on it.
class HumigraphModel {
 public:
  static constexpr std::string_view record_name = "HumigraphModel";

  HumigraphModel(bool unit_system_si, int altitude_m, double pressure, PsychroCurve saturation);
  static HumigraphModel from_json(const Json& values);
  Json to_json() const;

  // The system every curve of this chart is computed in, whatever the library has selected.
  hygrocalc::UnitSystem unit_system() const {
    return unit_system_si ? hygrocalc::SI : hygrocalc::IP;
  }

  bool unit_system_si;
  int altitude_m;
  // In the property library's pressure unit (pascals in SI).
  double pressure;
  PsychroCurve saturation;
  std::optional<PsychroCurves> constant_dry_temp_data;
  std::optional<PsychroCurves> constant_humidity_data;
  std::optional<PsychroCurves> constant_rh_data;
  std::optional<PsychroCurves> constant_h_data;
  std::optional<PsychroCurves> constant_v_data;
  std::optional<PsychroCurves> constant_wbt_data;
  std::vector<PsychroCurve> zones;
};

}  // namespace humigraph
