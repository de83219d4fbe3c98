/*
 * Declares the records that describe a chart, with their defaults, and the JSON converters for
 * their enumerations. ChartConfig is the root: it holds the figure, limits, styles and parameters
 * as nested records, which are changed in place and flag themselves, so that has_changed() on the
 * root finds the change by walking down. Zones are the exception, being kept in a list that
 * tracking does not enter. Each record is built from its default member values, or from JSON laid
 * over them, and is written back through the same field list. ChartZone alone has no default state
 * and checks its content.
 */
#pragma once

// The chart configuration: figure, limits, family parameters, zones and the styles of every
// curve family. Quantities are in the chart's unit system (SI: °C, g/kg, kJ/kg, m³/kg, m).

#include <optional>
#include <string>
#include <vector>

#include "humigraph/models/base.hpp"
#include "humigraph/models/styles.hpp"

namespace humigraph {

// The figure and its axes.
class ChartFigure : public FieldRecord<ChartFigure> {
 public:
  // Names the record in validation errors, and is one of the three things the JsonRecord concept
  // asks for, beside from_json() and to_json(). Without it the record could not be nested, listed
  // or compared.
  static constexpr std::string_view record_name = "ChartFigure";

  ChartFigure() = default;
  static ChartFigure from_json(const Json& values);
  Json to_json() const;

  // The setters generated here store what they are given without checking it, and they mark the
  // record changed even when the new value equals the old one. The nested fields below work
  // differently: a change made through x_axis() flags the axis style itself, and the figure
  // reports it by looking there.
  HUMIGRAPH_TRACKED_FIELD(Pair, figsize)
  HUMIGRAPH_TRACKED_FIELD(int, dpi)
  HUMIGRAPH_TRACKED_FIELD(int, fontsize)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, title)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, x_label)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, y_label)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, x_axis)
  HUMIGRAPH_NESTED_FIELD(LabelStyle, x_axis_labels)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, y_axis)
  HUMIGRAPH_NESTED_FIELD(LabelStyle, y_axis_labels)
  // Null tick styles leave the ticks as the plotting facility draws them.
  HUMIGRAPH_OPTIONAL_NESTED_FIELD(TickStyle, x_axis_ticks)
  HUMIGRAPH_OPTIONAL_NESTED_FIELD(TickStyle, y_axis_ticks)
  HUMIGRAPH_TRACKED_FIELD(bool, partial_axis)
  // Plotting area as figure fractions: left, bottom, width, height.
  HUMIGRAPH_TRACKED_FIELD(std::vector<double>, position)

 private:
  // visit_fields() hands out the members themselves, past setters and flags, so it stays private
  // and only RecordFields may call it. Its body is in config.cpp, which is therefore the one place
  // where it can be instantiated.
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  Pair figsize_{16, 9};
  int dpi_ = 150;
  int fontsize_ = 10;
  // For the optional fields, null and absence differ in JSON: "title": null removes the title,
  // while leaving the key out keeps this default.
  std::optional<std::string> title_ = "Psychrometric Chart";
  std::optional<std::string> x_label_ = "Dry-bulb temperature, $°C$";
  std::optional<std::string> y_label_ = "Humidity ratio $w, g_w / kg_{da}$";
  // The style converts to its holder implicitly, and each new figure allocates styles of its own,
  // so two figures do not affect one another.
  Nested<CurveStyle> x_axis_ = CurveStyle({0.2, 0.2, 0.2}, 2.0, "-");
  Nested<LabelStyle> x_axis_labels_ = LabelStyle({0.2, 0.2, 0.2}, 9.0);
  Nested<CurveStyle> y_axis_ = CurveStyle({0.3, 0.3, 0.3}, 2.0, "-");
  Nested<LabelStyle> y_axis_labels_ = LabelStyle({0.3, 0.3, 0.3}, 8.0);
  // Ticks are styled by default; getting the null state takes an explicit null in JSON or
  // set_x_axis_ticks(std::nullopt). Once removed, the style is skipped by change tracking, and the
  // removal shows as a change of the figure itself.
  std::optional<Nested<TickStyle>> x_axis_ticks_ = Nested<TickStyle>(TickStyle({0.2, 0.2, 0.2}));
  std::optional<Nested<TickStyle>> y_axis_ticks_ = Nested<TickStyle>(TickStyle({0.3, 0.3, 0.3}));
  bool partial_axis_ = true;
  // Four values are expected. These put the right edge at 0.025 + 0.925 = 0.95 and the top at
  // 0.075 + 0.875 = 0.95, which leaves a margin of 0.05 on both sides.
  std::vector<double> position_{0.025, 0.075, 0.925, 0.875};
};

// The visible ranges and the air pressure.
class ChartLimits : public FieldRecord<ChartLimits> {
 public:
  static constexpr std::string_view record_name = "ChartLimits";

  ChartLimits() = default;
  static ChartLimits from_json(const Json& values);
  Json to_json() const;

  // Each range is a lower limit followed by an upper one; ChartConfig takes them by position and
  // does not sort them.
  HUMIGRAPH_TRACKED_FIELD(Pair, range_temp_c)
  HUMIGRAPH_TRACKED_FIELD(Pair, range_humidity_g_kg)
  HUMIGRAPH_TRACKED_FIELD(int, altitude_m)
  // When given, used instead of the altitude.
  HUMIGRAPH_TRACKED_FIELD(std::optional<double>, pressure_kpa)
  HUMIGRAPH_TRACKED_FIELD(double, step_temp)

 private:
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  Pair range_temp_c_{0, 50};
  Pair range_humidity_g_kg_{0, 40};
  int altitude_m_ = 0;
  // Empty by default, so the altitude counts until a pressure is given. Setting the altitude does
  // not clear a pressure given earlier.
  std::optional<double> pressure_kpa_;
  double step_temp_ = 1.0;
};

// How the points of a zone are read.
enum class ZoneKind { dbt_rh, enthalpy_rh, volume_rh, dbt_wmax, xy_points };

// "dbt-rh", "enthalpy-rh", "volume-rh", "dbt-wmax", "xy-points".
std::string_view zone_kind_name(ZoneKind kind);

// The general JsonValue is only declared, so this specialization has to be visible before any code
// reads or writes a field of this type.
template <>
struct detail::JsonValue<ZoneKind> {
  static ZoneKind read(const Json& value);
  static Json write(ZoneKind kind) { return zone_kind_name(kind); }
};

// One styled zone. Its points are checked against its kind whenever they change.
class ChartZone : public FieldRecord<ChartZone> {
 public:
  static constexpr std::string_view record_name = "ChartZone";

  // Throws ValidationError when the points do not suit the kind, so a zone that exists has passed
  // the check. With the default kind any two lists of equal length, from two points up, will do;
  // the other kinds need exactly two values in each, lower bound first.
  ChartZone(std::vector<double> points_x, std::vector<double> points_y, ZoneStyle style,
            ZoneKind zone_type = ZoneKind::xy_points, std::optional<std::string> label = {},
            AnnotationStyle annotation_style = AnnotationStyle());
  static ChartZone from_json(const Json& values);
  Json to_json() const;

  const std::vector<double>& points_x() const { return points_x_; }
  const std::vector<double>& points_y() const { return points_y_; }
  ZoneKind zone_type() const { return zone_type_; }
  // Each of these checks the points and the kind as they would be after the call, and throws
  // before storing anything if they do not fit. To change both the kind and the number of points,
  // the order of calls matters: widen to xy_points before setting more points, and cut to two
  // points before narrowing.
  void set_points_x(std::vector<double> points_x);
  void set_points_y(std::vector<double> points_y);
  void set_points(std::vector<double> points_x, std::vector<double> points_y);
  void set_zone_type(ZoneKind zone_type);
  // Label and styles play no part in the shape rules, so their setters run no check against the
  // points.
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, label)
  HUMIGRAPH_NESTED_FIELD(ZoneStyle, style)
  HUMIGRAPH_NESTED_FIELD(AnnotationStyle, annotation_style)

 private:
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  std::vector<double> points_x_;
  std::vector<double> points_y_;
  std::optional<std::string> label_;
  // Has no default here, as the constructor always sets it; every later change goes through
  // set_zone_type().
  ZoneKind zone_type_;
  Nested<ZoneStyle> style_;
  Nested<AnnotationStyle> annotation_style_;
};

// A list of zones: the record of a zones file.
class ChartZones : public FieldRecord<ChartZones> {
 public:
  static constexpr std::string_view record_name = "ChartZones";

  // With its default argument this is also the default constructor that RecordFields::read()
  // starts from. Being explicit, it keeps a plain vector of zones from turning into a record
  // unasked.
  explicit ChartZones(std::vector<ChartZone> zones = {});
  static ChartZones from_json(const Json& values);
  Json to_json() const;

  // After editing zones in place, call set_zones() or invalidate() if the change has to be
  // noticed.
  HUMIGRAPH_LIST_FIELD(ChartZone, zones)

 private:
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  std::vector<ChartZone> zones_;
};

// Where the numbered ticks sit: from the lower limit by the label step ("limits"), or on the
// round multiples of the step inside the limits ("round").
enum class TickAlignment { limits, round };
// Whether something stays as configured ("given") or is derived from the chart's limits and
// pressure ("auto"): the value ranges of the volume, enthalpy and wet-bulb families, and where
// the curve labels go.
enum class Derivation { given, automatic };

template <>
struct detail::JsonValue<TickAlignment> {
  static TickAlignment read(const Json& value);
  static Json write(TickAlignment value) {
    return value == TickAlignment::round ? "round" : "limits";
  }
};

template <>
struct detail::JsonValue<Derivation> {
  static Derivation read(const Json& value);
  // The JSON name is "auto", which is a C++ keyword, hence the enumerator `automatic`.
  static Json write(Derivation value) { return value == Derivation::automatic ? "auto" : "given"; }
};

// Which curve families are generated, their labels and spacing, and the zones.
class ChartParams : public FieldRecord<ChartParams> {
 public:
  static constexpr std::string_view record_name = "ChartParams";

  ChartParams() = default;
  static ChartParams from_json(const Json& values);
  Json to_json() const;

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_rh)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_rh_label)
  HUMIGRAPH_TRACKED_FIELD(std::vector<int>, constant_rh_curves)
  HUMIGRAPH_TRACKED_FIELD(std::vector<int>, constant_rh_labels)
  HUMIGRAPH_TRACKED_FIELD(double, constant_rh_labels_loc)

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_v)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_v_label)
  HUMIGRAPH_TRACKED_FIELD(double, constant_v_step)
  HUMIGRAPH_TRACKED_FIELD(Pair, range_vol_m3_kg)
  HUMIGRAPH_TRACKED_FIELD(std::vector<double>, constant_v_labels)
  HUMIGRAPH_TRACKED_FIELD(double, constant_v_labels_loc)

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_h)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_h_label)
  HUMIGRAPH_TRACKED_FIELD(double, constant_h_step)
  HUMIGRAPH_TRACKED_FIELD(Pair, range_h)
  HUMIGRAPH_TRACKED_FIELD(std::vector<double>, constant_h_labels)
  HUMIGRAPH_TRACKED_FIELD(double, constant_h_labels_loc)

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_wet_temp)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_wet_temp_label)
  HUMIGRAPH_TRACKED_FIELD(double, constant_wet_temp_step)
  HUMIGRAPH_TRACKED_FIELD(Pair, range_wet_temp)
  HUMIGRAPH_TRACKED_FIELD(std::vector<double>, constant_wet_temp_labels)
  HUMIGRAPH_TRACKED_FIELD(double, constant_wet_temp_labels_loc)

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_dry_temp)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_temp_label)
  HUMIGRAPH_TRACKED_FIELD(double, constant_temp_step)
  HUMIGRAPH_TRACKED_FIELD(double, constant_temp_label_step)
  HUMIGRAPH_TRACKED_FIELD(bool, constant_temp_label_include_limits)

  HUMIGRAPH_TRACKED_FIELD(bool, with_constant_humidity)
  HUMIGRAPH_TRACKED_FIELD(std::optional<std::string>, constant_humid_label)
  HUMIGRAPH_TRACKED_FIELD(double, constant_humid_step)
  HUMIGRAPH_TRACKED_FIELD(double, constant_humid_label_step)
  HUMIGRAPH_TRACKED_FIELD(bool, constant_humid_label_include_limits)

  // Opt-in rules beside the ones the records' defaults keep.
  HUMIGRAPH_TRACKED_FIELD(TickAlignment, tick_alignment)
  HUMIGRAPH_TRACKED_FIELD(Derivation, family_ranges)
  HUMIGRAPH_TRACKED_FIELD(Derivation, label_placement)

  // With no zones listed, the pipeline fills in the built-in ones when this is true.
  HUMIGRAPH_TRACKED_FIELD(bool, with_zones)
  HUMIGRAPH_LIST_FIELD(ChartZone, zones)

 private:
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  bool with_constant_rh_ = true;
  std::optional<std::string> constant_rh_label_ = "Constant relative humidity";
  // A list given in JSON replaces this one as a whole; the values are not merged.
  std::vector<int> constant_rh_curves_{10, 20, 30, 40, 45, 50, 55, 60, 70, 80, 90};
  // A selection from the curves above: with these defaults 10, 45, 55 and 90 have no label.
  std::vector<int> constant_rh_labels_{20, 30, 40, 50, 60, 70, 80};
  double constant_rh_labels_loc_ = 0.85;

  bool with_constant_v_ = true;
  std::optional<std::string> constant_v_label_ = "Constant specific volume";
  double constant_v_step_ = 0.02;
  Pair range_vol_m3_kg_{0.78, 0.98};
  // The labelled values lie on the grid of range and step: counted from 0.78 in steps of 0.02,
  // they are steps 1, 6 and 9. Changing the range or the step calls for a look at this list, which
  // does not follow by itself.
  std::vector<double> constant_v_labels_{0.8, 0.9, 0.96};
  double constant_v_labels_loc_ = 1.0;

  bool with_constant_h_ = true;
  std::optional<std::string> constant_h_label_ = "Constant enthalpy";
  double constant_h_step_ = 5.0;
  Pair range_h_{5, 155};
  std::vector<double> constant_h_labels_{5.0, 25.0, 50.0, 75.0, 100.0, 125.0};
  double constant_h_labels_loc_ = 1.0;

  bool with_constant_wet_temp_ = true;
  std::optional<std::string> constant_wet_temp_label_ = "Constant wet bulb temperature";
  double constant_wet_temp_step_ = 5.0;
  Pair range_wet_temp_{-10, 40};
  // Within -10 to 40 in steps of 5, these leave out -10, -5 and 40.
  std::vector<double> constant_wet_temp_labels_{0.0, 5.0, 10.0, 15.0, 20.0, 25.0, 30.0, 35.0};
  double constant_wet_temp_labels_loc_ = 0.05;

  bool with_constant_dry_temp_ = true;
  std::optional<std::string> constant_temp_label_ = "Dry bulb temperature";
  double constant_temp_step_ = 1.0;
  // Five times the step of the curves, so one in five carries a number; for humidity below, 2.0
  // against 1.0 makes it one in two.
  double constant_temp_label_step_ = 5.0;
  bool constant_temp_label_include_limits_ = true;

  bool with_constant_humidity_ = true;
  std::optional<std::string> constant_humid_label_ = "Absolute humidity";
  double constant_humid_step_ = 1.0;
  double constant_humid_label_step_ = 2.0;
  bool constant_humid_label_include_limits_ = true;

  // With a lower limit of 2 and a label step of 5, `limits` counts 2, 7, 12, whereas `round` gives
  // 5, 10, 15. The two agree when the lower limit is itself a multiple of the step, as with the
  // default limits.
  TickAlignment tick_alignment_ = TickAlignment::limits;
  Derivation family_ranges_ = Derivation::given;
  Derivation label_placement_ = Derivation::given;

  bool with_zones_ = true;
  // Empty by default, and DEFAULT_ZONES is not copied in here, so a default configuration is
  // written to JSON with an empty list.
  std::vector<ChartZone> zones_;
};

// The whole configuration of one chart.
class ChartConfig : public FieldRecord<ChartConfig> {
 public:
  static constexpr std::string_view record_name = "ChartConfig";

  ChartConfig() = default;
  static ChartConfig from_json(const Json& values);
  Json to_json() const;

  // A set_ call on any of these puts a new record in place of the old one. Pointers obtained
  // earlier from a _ptr() call keep the old record alive and no longer see the configuration's
  // changes, so they must be fetched again; assigning a whole configuration has the same effect.
  // Changes made in place through the getter keep such pointers current.
  HUMIGRAPH_NESTED_FIELD(ChartFigure, figure)
  HUMIGRAPH_NESTED_FIELD(ChartLimits, limits)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, saturation)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_rh)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_v)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_h)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_wet_temp)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_dry_temp)
  HUMIGRAPH_NESTED_FIELD(CurveStyle, constant_humidity)
  HUMIGRAPH_NESTED_FIELD(AnnotationStyle, constant_v_annotation)
  HUMIGRAPH_NESTED_FIELD(AnnotationStyle, constant_h_annotation)
  HUMIGRAPH_NESTED_FIELD(AnnotationStyle, constant_wet_temp_annotation)
  HUMIGRAPH_NESTED_FIELD(AnnotationStyle, constant_rh_annotation)
  HUMIGRAPH_NESTED_FIELD(ChartParams, chart_params)

  // Read from the limits on every call.
  double dbt_min() const { return limits().range_temp_c()[0]; }
  // The second element of the pair, taken as the maximum without comparing it with the first.
  double dbt_max() const { return limits().range_temp_c()[1]; }
  double w_min() const { return limits().range_humidity_g_kg()[0]; }
  double w_max() const { return limits().range_humidity_g_kg()[1]; }

 private:
  friend struct detail::RecordFields;
  template <typename Self, typename Visit>
  static void visit_fields(Self& self, Visit&& visit);

  Nested<ChartFigure> figure_ = ChartFigure();
  Nested<ChartLimits> limits_ = ChartLimits();
  // These style defaults apply only while the key is absent from the JSON. A style that is present
  // is built by CurveStyle alone, which does not see the value here, so an input that gives only
  // some keys of "saturation" does not inherit this colour or width.
  Nested<CurveStyle> saturation_ = CurveStyle({0.855, 0.004, 0.278}, 3.0, "-");
  Nested<CurveStyle> constant_rh_ = CurveStyle({0.0, 0.498, 1.0}, 1.0, "-.");
  Nested<CurveStyle> constant_v_ = CurveStyle({0.0, 0.502, 0.337}, 1.0, "--");
  Nested<CurveStyle> constant_h_ = CurveStyle({0.251, 0.0, 0.502}, 1.0, "--");
  Nested<CurveStyle> constant_wet_temp_ = CurveStyle({0.498, 0.875, 1.0}, 1.0, "-.");
  Nested<CurveStyle> constant_dry_temp_ = CurveStyle({0.855, 0.145, 0.114}, 0.75, ":");
  Nested<CurveStyle> constant_humidity_ = CurveStyle({0.0, 0.125, 0.376}, 0.75, ":");
  Nested<AnnotationStyle> constant_v_annotation_ = AnnotationStyle(10.0);
  Nested<AnnotationStyle> constant_h_annotation_ = AnnotationStyle(10.0);
  Nested<AnnotationStyle> constant_wet_temp_annotation_ = AnnotationStyle(10.0);
  Nested<AnnotationStyle> constant_rh_annotation_ = AnnotationStyle(10.0);
  Nested<ChartParams> chart_params_ = ChartParams();
};

// The body of nested_records() is in config.cpp. These lines tell other source files to use the
// instantiations made there instead of attempting their own.
extern template class FieldRecord<ChartFigure>;
extern template class FieldRecord<ChartLimits>;
extern template class FieldRecord<ChartZone>;
extern template class FieldRecord<ChartZones>;
extern template class FieldRecord<ChartParams>;
extern template class FieldRecord<ChartConfig>;

// The built-in comfort zones "Summer" and "Winter".
extern const ChartZones DEFAULT_ZONES;

}  // namespace humigraph
