/*
 * Builds curves, curve families and whole chart models from values or from JSON, and writes them
 * back to JSON. For a curve or a family, from_json turns the input into typed values and passes
 * them to the constructor, whose checks therefore hold on both routes. A model takes its
 * saturation curve and scalars first, then fills its families by walking family_rows(), the same
 * table that to_json walks. The checks run at construction only, and later methods rely on what
 * they established: non-empty samples and a non-null style.
 */
#include "humigraph/models/curves.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>

#include "humigraph/families.hpp"
#include "humigraph/models/validators.hpp"

namespace humigraph {

namespace {

using detail::FieldReader;
using detail::JsonValue;

// An absent key and an explicit null count alike, so {"label": null} is treated as {}.
bool missing_or_null(const Json& values, std::string_view key) {
  const auto found = values.find(key);
  return found == values.end() || found->is_null();
}

void check_label_or_value(const std::optional<std::string>& label,
                          const std::optional<double>& internal_value) {
  // Only unset values count as missing: an empty label or an internal value of 0 is enough to
  // pass. The error names no field because either one would satisfy the rule.
  if (!label && !internal_value) {
    throw ValidationError(std::string(PsychroCurve::record_name), "",
                          "PsychroCurve should have a 'label' or an 'internal_value'");
  }
}

// A style object naming both an edge and a face colour is a zone style.
CurveStyleRef read_style(const Json& value) {
  if (value.is_object() && value.contains("edgecolor") && value.contains("facecolor")) {
    // Each call creates a new record, so curves read from JSON do not share a style the way curves
    // built in code can.
    return std::make_shared<ZoneStyle>(ZoneStyle::from_json(value));
  }
  // Anything else lands here, including values that are not objects and objects with just one of
  // the two colours; CurveStyle::from_json decides what to make of them.
  return std::make_shared<CurveStyle>(CurveStyle::from_json(value));
}

std::shared_ptr<AnnotationStyle> read_annotation_style(const Json& value) {
  if (value.is_null()) {
    return nullptr;
  }
  return std::make_shared<AnnotationStyle>(AnnotationStyle::from_json(value));
}

std::string label_suffix(const std::optional<std::string>& label) {
  // An empty label is treated like an unset one, which avoids printing "(label: )".
  return label && !label->empty() ? " (label: " + *label + ")" : "";
}

}  // namespace

// PsychroCurve

PsychroCurve::PsychroCurve(std::vector<double> x_data, std::vector<double> y_data,
                           CurveStyleRef style, CurveOptions options)
    : CurveOptions(std::move(options)),
      x_data(std::move(x_data)),
      y_data(std::move(y_data)),
      style(std::move(style)) {
  check_label_or_value(label, internal_value);
  // The parameters have the same names as the members and have been moved from by now, so this->
  // is needed to measure the stored arrays.
  detail::check_curve_shape(record_name, this->x_data.size(), this->y_data.size());
  // Either alternative of the variant can hold a null pointer. It is refused here because
  // line_color() and style_mapping() dereference the style without a check of their own.
  if (std::visit([](const auto& pointer) { return pointer == nullptr; }, this->style)) {
    throw ValidationError(std::string(record_name), "style", "Field required");
  }
}

PsychroCurve PsychroCurve::from_json(const Json& values) {
  detail::require_object(record_name, values);
  // Tested on the raw input so that a missing label is reported ahead of any fault in the arrays.
  // The constructor repeats the rule, but only after the arrays have been read. With two empty
  // optionals the call below always throws.
  if (missing_or_null(values, "label") && missing_or_null(values, "internal_value")) {
    check_label_or_value(std::nullopt, std::nullopt);
  }
  // The input is const, so parse_curve_arrays works on a copy, and the reader is then set on that
  // same copy.
  Json input = values;
  parse_curve_arrays(input, record_name);
  FieldReader reader(record_name, input);
  // Separate statements fix the order in which faults are reported: x_data, y_data, then style. As
  // arguments of one constructor call they could be evaluated in any order.
  auto xs = reader.required<std::vector<double>>("x_data");
  auto ys = reader.required<std::vector<double>>("y_data");
  CurveStyleRef style = reader.required_with("style", read_style);
  CurveOptions options;
  reader.read("type_curve", options.type_curve);
  reader.read("label", options.label);
  reader.read("label_loc", options.label_loc);
  reader.read("internal_value", options.internal_value);
  reader.read_with("annotation_style", options.annotation_style, read_annotation_style);
  return PsychroCurve(std::move(xs), std::move(ys), std::move(style), std::move(options));
}

Json PsychroCurve::to_json() const {
  using OptionalText = JsonValue<std::optional<std::string>>;
  return {{"x_data", x_data},
          {"y_data", y_data},
          {"style", style_mapping()},
          {"type_curve", OptionalText::write(type_curve)},
          {"label", OptionalText::write(label)},
          {"label_loc", label_loc},
          {"internal_value", JsonValue<std::optional<double>>::write(internal_value)},
          {"annotation_style", annotation_style ? annotation_style->to_json() : Json(nullptr)}};
}

std::string PsychroCurve::curve_id() const {
  // The internal value wins over the label when both are set.
  if (!internal_value) {
    return label.value_or("");
  }
  // "%g" keeps six significant digits, which hides floating-point noise but also gives close large
  // values one id: 1234567 and 1234568 both become 1.23457e+06.
  std::string id = fmt::sprintf("%g", *internal_value);
  std::string spelled;
  for (const char character : id) {
    // The replacement covers a minus sign in the exponent as well as a leading one.
    spelled += character == '-' ? std::string("minus") : std::string(1, character);
  }
  return spelled;
}

bool PsychroCurve::outside_limits(double xmin, double xmax, double ymin, double ymax) const {
  const auto [x_low, x_high] = std::minmax_element(x_data.begin(), x_data.end());
  const auto [y_low, y_high] = std::minmax_element(y_data.begin(), y_data.end());
  // Compares the bounding box of the samples with the limits. The comparisons are strict, so a
  // curve ending exactly at xmin is not outside. Dereferencing the extremes needs at least one
  // sample, which the constructor ensures.
  return *y_high < ymin || *x_high < xmin || *y_low > ymax || *x_low > xmax;
}

const CurveStyle* PsychroCurve::curve_style() const {
  const auto* line = std::get_if<std::shared_ptr<CurveStyle>>(&style);
  // A zone gives null here, so callers test is_zone() or the pointer first. The curve's style
  // keeps ownership; zone_style() mirrors this for lines.
  return line != nullptr ? line->get() : nullptr;
}

const ZoneStyle* PsychroCurve::zone_style() const {
  const auto* zone = std::get_if<std::shared_ptr<ZoneStyle>>(&style);
  return zone != nullptr ? zone->get() : nullptr;
}

const Color& PsychroCurve::line_color() const {
  return is_zone() ? zone_style()->edgecolor() : curve_style()->color();
}

Json PsychroCurve::style_mapping() const {
  return std::visit([](const auto& pointer) { return pointer->style_mapping(); }, style);
}

std::string to_string(const PsychroCurve& curve) {
  return fmt::format("<{} {} values{}>", curve.is_zone() ? "PsychroZone" : "PsychroCurve",
                     curve.x_data.size(), label_suffix(curve.label));
}

// PsychroCurves

PsychroCurves::PsychroCurves(std::vector<PsychroCurve> curves,
                             std::optional<std::string> family_label)
    : curves(std::move(curves)), family_label(std::move(family_label)) {
  // An empty list is refused, so a model shows that a family is absent by an unset optional. As
  // above, this-> reaches the stored list and not the moved-from parameter.
  if (this->curves.empty()) {
    throw ValidationError(std::string(record_name), "curves",
                          "List should have at least 1 item, not 0");
  }
}

PsychroCurves PsychroCurves::from_json(const Json& values) {
  FieldReader reader(record_name, values);
  auto curves = reader.required<std::vector<PsychroCurve>>("curves");
  std::optional<std::string> family_label;
  reader.read("family_label", family_label);
  return PsychroCurves(std::move(curves), std::move(family_label));
}

Json PsychroCurves::to_json() const {
  return {{"curves", JsonValue<std::vector<PsychroCurve>>::write(curves)},
          {"family_label", JsonValue<std::optional<std::string>>::write(family_label)}};
}

std::string to_string(const PsychroCurves& family) {
  return fmt::format("<{} PsychroCurves{}>", family.curves.size(),
                     label_suffix(family.family_label));
}

// HumigraphModel

HumigraphModel::HumigraphModel(bool unit_system_si, int altitude_m, double pressure,
                               PsychroCurve saturation)
    : unit_system_si(unit_system_si),
      altitude_m(altitude_m),
      pressure(pressure),
      saturation(std::move(saturation)) {}

HumigraphModel HumigraphModel::from_json(const Json& values) {
  FieldReader reader(record_name, values);
  const bool unit_system_si = reader.required<bool>("unit_system_si");
  const int altitude_m = reader.required<int>("altitude_m");
  const double pressure = reader.required<double>("pressure");
  // PsychroCurve has no default constructor, so the saturation curve must be read before a model
  // can exist for the loop to fill.
  HumigraphModel model(unit_system_si, altitude_m, pressure,
                       reader.required<PsychroCurve>("saturation"));
  for (const FamilyRow& row : family_rows()) {
    // row.curves is a pointer to member that selects the optional to fill, and row.model_field is
    // its JSON key. A new family needs a row in that table to be read and written.
    reader.read(row.model_field, model.*row.curves);
  }
  // Zones are a plain list rather than a family, so an empty one is allowed.
  reader.read("zones", model.zones);
  return model;
}

Json HumigraphModel::to_json() const {
  Json written = {{"unit_system_si", unit_system_si},
                  {"altitude_m", altitude_m},
                  {"pressure", pressure},
                  {"saturation", saturation.to_json()}};
  for (const FamilyRow& row : family_rows()) {
    // An unset family is written as null instead of being left out, so the set of keys does not
    // depend on which families are present.
    written[std::string(row.model_field)] =
        JsonValue<std::optional<PsychroCurves>>::write(this->*row.curves);
  }
  written["zones"] = JsonValue<std::vector<PsychroCurve>>::write(zones);
  return written;
}

}  // namespace humigraph
