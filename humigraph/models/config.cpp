/*
 * Implements the reading, writing, checking and change tracking of the chart records. Each record
 * names its fields in a visit_fields() template, and detail::RecordFields walks that list to fill
 * a record from JSON, to write it back and to find its nested records. ChartZone is read by hand
 * instead, because it cannot exist without points and a style, and its constructor and point
 * setters share one shape check. The visit_fields() templates are defined here alone, so the
 * tracking code that depends on them is instantiated here too, at the end.
 */
#include "humigraph/models/config.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace humigraph {

namespace {

// Both directions search this table: zone_kind_name() by kind and the JSON reader by text. A new
// ZoneKind therefore needs a row here, along with a larger array size.
constexpr std::array<std::pair<ZoneKind, std::string_view>, 5> kZoneKindNames{{
    {ZoneKind::dbt_rh, "dbt-rh"},
    {ZoneKind::enthalpy_rh, "enthalpy-rh"},
    {ZoneKind::volume_rh, "volume-rh"},
    {ZoneKind::dbt_wmax, "dbt-wmax"},
    {ZoneKind::xy_points, "xy-points"},
}};

// The shape rules of a zone: at least two points of each coordinate, as many of one as of
// the other, and for every kind but "xy-points" exactly two ordered bounds.
void check_zone_shape(ZoneKind kind, const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::string record(ChartZone::record_name);
  // The error names no field, since the fault lies in how the two lists fit together. Three x
  // values with two y values give "Invalid shape: (3, 2)".
  if (xs.size() < 2 || ys.size() < 2 || xs.size() != ys.size()) {
    throw ValidationError(record, "", fmt::format("Invalid shape: ({}, {})", xs.size(), ys.size()));
  }
  if (kind == ZoneKind::xy_points) {
    return;
  }
  // The lists have equal length by now, so testing xs alone settles both, and it comes first so
  // that index 1 exists when the bounds are compared. Equal bounds pass: {23, 23} is accepted,
  // {25, 23} is not. The message shows the sizes even when the order is at fault, so reversed
  // bounds are reported as (2, 2).
  if (xs.size() != 2 || xs[1] < xs[0] || ys[1] < ys[0]) {
    throw ValidationError(
        record, "",
        fmt::format("Invalid shape for {}: ({}, {})", zone_kind_name(kind), xs.size(), ys.size()));
  }
}

}  // namespace

template <typename Derived>
std::vector<const BaseConfig*> FieldRecord<Derived>::nested_records() const {
  // The cast relies on each record passing itself as Derived, as ChartFigure does with
  // FieldRecord<ChartFigure>. The pointers returned refer to records the fields own, so they last
  // only as long as those fields keep them.
  return detail::RecordFields::nested(static_cast<const Derived&>(*this));
}

std::string_view zone_kind_name(ZoneKind kind) {
  const auto found = std::find_if(kZoneKindNames.begin(), kZoneKindNames.end(),
                                  [kind](const auto& entry) { return entry.first == kind; });
  return found->second;
}

// Goes through the text reader first, so a number or null fails as a wrong type rather than as an
// unknown name. Matching is exact, including case.
ZoneKind detail::JsonValue<ZoneKind>::read(const Json& value) {
  const std::string text = detail::JsonValue<std::string>::read(value);
  for (const auto& [kind, name] : kZoneKindNames) {
    if (name == text) {
      return kind;
    }
  }
  // The accepted names are spelled out in this message and do not follow kZoneKindNames by
  // themselves. FieldReader catches the exception and adds the record and field.
  throw std::invalid_argument(
      fmt::format("Input should be 'dbt-rh', 'enthalpy-rh', 'volume-rh', 'dbt-wmax' or "
                  "'xy-points', got '{}'",
                  text));
}

// ChartFigure

template <typename Self, typename Visit>
void ChartFigure::visit_fields(Self& self, Visit&& visit) {
  // The text is the JSON key and the order is the order of validation. Self is deduced as const
  // when writing or tracking and as mutable when reading, so one list serves all three. A member
  // left out of it would be neither read nor written, would be ignored by operator==, and, if
  // nested, would not be tracked.
  visit("figsize", self.figsize_);
  visit("dpi", self.dpi_);
  visit("fontsize", self.fontsize_);
  visit("title", self.title_);
  visit("x_label", self.x_label_);
  visit("y_label", self.y_label_);
  visit("x_axis", self.x_axis_);
  visit("x_axis_labels", self.x_axis_labels_);
  visit("y_axis", self.y_axis_);
  visit("y_axis_labels", self.y_axis_labels_);
  visit("x_axis_ticks", self.x_axis_ticks_);
  visit("y_axis_ticks", self.y_axis_ticks_);
  visit("partial_axis", self.partial_axis_);
  visit("position", self.position_);
}

// Starts from a default record and overwrites the keys that are present, so {"dpi": 100} keeps the
// default title and axes. Keys that match no field are dropped without an error.
ChartFigure ChartFigure::from_json(const Json& values) {
  return detail::RecordFields::read<ChartFigure>(values);
}

// An absent optional is written as null, not left out. Without that, a chart whose title was
// removed would get the default title back when read again.
Json ChartFigure::to_json() const {
  return detail::RecordFields::write(*this);
}

// ChartLimits

template <typename Self, typename Visit>
void ChartLimits::visit_fields(Self& self, Visit&& visit) {
  visit("range_temp_c", self.range_temp_c_);
  visit("range_humidity_g_kg", self.range_humidity_g_kg_);
  visit("altitude_m", self.altitude_m_);
  visit("pressure_kpa", self.pressure_kpa_);
  visit("step_temp", self.step_temp_);
}

ChartLimits ChartLimits::from_json(const Json& values) {
  return detail::RecordFields::read<ChartLimits>(values);
}

Json ChartLimits::to_json() const {
  return detail::RecordFields::write(*this);
}

// ChartZone

ChartZone::ChartZone(std::vector<double> points_x, std::vector<double> points_y, ZoneStyle style,
                     ZoneKind zone_type, std::optional<std::string> label,
                     AnnotationStyle annotation_style)
    : points_x_(std::move(points_x)),
      points_y_(std::move(points_y)),
      label_(std::move(label)),
      zone_type_(zone_type),
      style_(std::move(style)),
      annotation_style_(std::move(annotation_style)) {
  // Checks the stored members because the parameters have been moved from by now. A throw here
  // means that no zone comes into being.
  check_zone_shape(zone_type_, points_x_, points_y_);
}

// Asks for the fields in the same order as visit_fields(), so the first fault found is the first
// in that order. The points and the style must be present; the other fields fall back to the same
// defaults as the constructor. The shape is checked last, once the kind is known.
ChartZone ChartZone::from_json(const Json& values) {
  detail::FieldReader reader(record_name, values);
  auto points_x = reader.required<std::vector<double>>("points_x");
  auto points_y = reader.required<std::vector<double>>("points_y");
  std::optional<std::string> label;
  reader.read("label", label);
  ZoneKind zone_type = ZoneKind::xy_points;
  reader.read("zone_type", zone_type);
  auto style = reader.required<ZoneStyle>("style");
  AnnotationStyle annotation_style;
  reader.read("annotation_style", annotation_style);
  return ChartZone(std::move(points_x), std::move(points_y), std::move(style), zone_type,
                   std::move(label), std::move(annotation_style));
}

template <typename Self, typename Visit>
void ChartZone::visit_fields(Self& self, Visit&& visit) {
  visit("points_x", self.points_x_);
  visit("points_y", self.points_y_);
  visit("label", self.label_);
  visit("zone_type", self.zone_type_);
  visit("style", self.style_);
  visit("annotation_style", self.annotation_style_);
}

Json ChartZone::to_json() const {
  return detail::RecordFields::write(*this);
}

void ChartZone::set_points_x(std::vector<double> points_x) {
  set_points(std::move(points_x), points_y_);
}

void ChartZone::set_points_y(std::vector<double> points_y) {
  set_points(points_x_, std::move(points_y));
}

// Checks before touching any member, so a rejected call leaves points and flag as they were. The
// number of points can only be changed here, with both lists together: replacing one list of a
// three-point zone by four values fails as (4, 3) or (3, 4).
void ChartZone::set_points(std::vector<double> points_x, std::vector<double> points_y) {
  check_zone_shape(zone_type_, points_x, points_y);
  points_x_ = std::move(points_x);
  points_y_ = std::move(points_y);
  mark_changed();
}

// The existing points must already suit the new kind. A polygon of five points cannot become
// "dbt-rh" until it has been cut down to two ordered bounds.
void ChartZone::set_zone_type(ZoneKind zone_type) {
  check_zone_shape(zone_type, points_x_, points_y_);
  zone_type_ = zone_type;
  mark_changed();
}

// ChartZones

ChartZones::ChartZones(std::vector<ChartZone> zones) : zones_(std::move(zones)) {}

template <typename Self, typename Visit>
void ChartZones::visit_fields(Self& self, Visit&& visit) {
  visit("zones", self.zones_);
}

ChartZones ChartZones::from_json(const Json& values) {
  return detail::RecordFields::read<ChartZones>(values);
}

Json ChartZones::to_json() const {
  return detail::RecordFields::write(*this);
}

// ChartParams

template <typename Self, typename Visit>
void ChartParams::visit_fields(Self& self, Visit&& visit) {
  visit("with_constant_rh", self.with_constant_rh_);
  visit("constant_rh_label", self.constant_rh_label_);
  visit("constant_rh_curves", self.constant_rh_curves_);
  visit("constant_rh_labels", self.constant_rh_labels_);
  visit("constant_rh_labels_loc", self.constant_rh_labels_loc_);
  visit("with_constant_v", self.with_constant_v_);
  visit("constant_v_label", self.constant_v_label_);
  visit("constant_v_step", self.constant_v_step_);
  visit("range_vol_m3_kg", self.range_vol_m3_kg_);
  visit("constant_v_labels", self.constant_v_labels_);
  visit("constant_v_labels_loc", self.constant_v_labels_loc_);
  visit("with_constant_h", self.with_constant_h_);
  visit("constant_h_label", self.constant_h_label_);
  visit("constant_h_step", self.constant_h_step_);
  visit("range_h", self.range_h_);
  visit("constant_h_labels", self.constant_h_labels_);
  visit("constant_h_labels_loc", self.constant_h_labels_loc_);
  visit("with_constant_wet_temp", self.with_constant_wet_temp_);
  visit("constant_wet_temp_label", self.constant_wet_temp_label_);
  visit("constant_wet_temp_step", self.constant_wet_temp_step_);
  visit("range_wet_temp", self.range_wet_temp_);
  visit("constant_wet_temp_labels", self.constant_wet_temp_labels_);
  visit("constant_wet_temp_labels_loc", self.constant_wet_temp_labels_loc_);
  visit("with_constant_dry_temp", self.with_constant_dry_temp_);
  visit("constant_temp_label", self.constant_temp_label_);
  visit("constant_temp_step", self.constant_temp_step_);
  visit("constant_temp_label_step", self.constant_temp_label_step_);
  visit("constant_temp_label_include_limits", self.constant_temp_label_include_limits_);
  visit("with_constant_humidity", self.with_constant_humidity_);
  visit("constant_humid_label", self.constant_humid_label_);
  visit("constant_humid_step", self.constant_humid_step_);
  visit("constant_humid_label_step", self.constant_humid_label_step_);
  visit("constant_humid_label_include_limits", self.constant_humid_label_include_limits_);
  visit("tick_alignment", self.tick_alignment_);
  visit("family_ranges", self.family_ranges_);
  visit("label_placement", self.label_placement_);
  visit("with_zones", self.with_zones_);
  visit("zones", self.zones_);
}

ChartParams ChartParams::from_json(const Json& values) {
  return detail::RecordFields::read<ChartParams>(values);
}

Json ChartParams::to_json() const {
  return detail::RecordFields::write(*this);
}

// Compares the JSON value directly, so a value that is not text matches neither name and ends in
// the same error, which shows it in its JSON form.
TickAlignment detail::JsonValue<TickAlignment>::read(const Json& value) {
  if (value == "limits") {
    return TickAlignment::limits;
  }
  if (value == "round") {
    return TickAlignment::round;
  }
  throw std::invalid_argument("expected \"limits\" or \"round\", got " + value.dump());
}

Derivation detail::JsonValue<Derivation>::read(const Json& value) {
  if (value == "given") {
    return Derivation::given;
  }
  if (value == "auto") {
    return Derivation::automatic;
  }
  throw std::invalid_argument("expected \"given\" or \"auto\", got " + value.dump());
}

// ChartConfig

template <typename Self, typename Visit>
void ChartConfig::visit_fields(Self& self, Visit&& visit) {
  // Reading stops at the first failure, so with faults in both "figure" and "limits" only the one
  // in "figure" is reported.
  visit("figure", self.figure_);
  visit("limits", self.limits_);
  visit("saturation", self.saturation_);
  visit("constant_rh", self.constant_rh_);
  visit("constant_v", self.constant_v_);
  visit("constant_h", self.constant_h_);
  visit("constant_wet_temp", self.constant_wet_temp_);
  visit("constant_dry_temp", self.constant_dry_temp_);
  visit("constant_humidity", self.constant_humidity_);
  visit("constant_v_annotation", self.constant_v_annotation_);
  visit("constant_h_annotation", self.constant_h_annotation_);
  visit("constant_wet_temp_annotation", self.constant_wet_temp_annotation_);
  visit("constant_rh_annotation", self.constant_rh_annotation_);
  visit("chart_params", self.chart_params_);
}

ChartConfig ChartConfig::from_json(const Json& values) {
  return detail::RecordFields::read<ChartConfig>(values);
}

Json ChartConfig::to_json() const {
  return detail::RecordFields::write(*this);
}

// These must follow the visit_fields() definitions, which nested_records() calls. A new record
// type based on FieldRecord needs a line here and its extern counterpart in the header.
template class FieldRecord<ChartFigure>;
template class FieldRecord<ChartLimits>;
template class FieldRecord<ChartZone>;
template class FieldRecord<ChartZones>;
template class FieldRecord<ChartParams>;
template class FieldRecord<ChartConfig>;

// Built during static initialisation, so initialisers of globals in other source files cannot
// count on it being ready. Both zones go through the constructor's check: for "Summer" the x
// bounds 23 to 25 and the y bounds 45 to 60 are two ordered pairs, as dbt_rh demands.
const ChartZones DEFAULT_ZONES({
    ChartZone({23, 25}, {45, 60}, ZoneStyle({1.0, 0.749, 0.0, 0.8}, {1.0, 0.749, 0.0, 0.5}),
              ZoneKind::dbt_rh, "Summer"),
    ChartZone({21, 23}, {40, 50}, ZoneStyle({0.498, 0.624, 0.8}, {0.498, 0.624, 1.0, 0.5}),
              ZoneKind::dbt_rh, "Winter"),
});

}  // namespace humigraph
