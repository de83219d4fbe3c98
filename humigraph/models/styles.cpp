/*
 * Builds the style records from JSON and turns them back into mappings of drawing options. Each
 * from_json reads the declared fields through a FieldReader and stores the undeclared keys as
 * extras, which style_mapping puts back after the declared fields. Curve and zone styles also
 * translate short keys before reading. Setters parse first and call mark_changed last, so a
 * rejected value leaves both the record and its changed state alone; from_json does not mark the
 * record it builds.
 */
#include "humigraph/models/styles.hpp"

#include "humigraph/models/validators.hpp"

namespace humigraph {

namespace {

using detail::FieldReader;

// Short keys are reduced on a copy, so the caller's mapping stays as it was; a bad "c"
// colour is reported under the key it came with.
Json reduced(std::string_view record, Json values) {
  try {
    return reduce_field_abrs(values);
  } catch (const std::invalid_argument& error) {
    throw ValidationError(std::string(record), "c", error.what());
  }
}

// The scalar types are tested one by one because Json::empty() is false for a number, a boolean
// and even an empty string. Integers and floats both go through double, so 0 and 0.0 count as
// empty.
bool is_empty_value(const Json& value) {
  if (value.is_null()) {
    return true;
  }
  if (value.is_boolean()) {
    return !value.get<bool>();
  }
  if (value.is_number()) {
    return value.get<double>() == 0.0;
  }
  if (value.is_string()) {
    return value.get_ref<const std::string&>().empty();
  }
  return value.empty();  // lists and mappings
}

// Narrower than is_empty_value: false, 0 and {} do not mean "no colour" here and go on to
// parse_color.
bool leaves_color_absent(const Json& raw) {
  if (raw.is_null()) {
    return true;
  }
  if (raw.is_string()) {
    return raw.get_ref<const std::string&>().empty();
  }
  return raw.is_array() && raw.empty();
}

}  // namespace

// `declared` is taken by value and filled in place. An extra whose key is already there would
// replace the declared value.
Json StyleRecord::with_extras(Json declared) const {
  for (const auto& [key, value] : extras_.items()) {
    declared[key] = value;
  }
  return declared;
}

// CurveStyle

CurveStyle::CurveStyle(Color color, double linewidth, std::string linestyle)
    : color_(std::move(color)), linewidth_(linewidth), linestyle_(std::move(linestyle)) {}

// The object check comes before the reduction, which works on keys. Given {"lw": 2}, the reader
// sees "linewidth", so the value lands in the declared field and not in the extras.
CurveStyle CurveStyle::from_json(const Json& values) {
  detail::require_object(record_name, values);
  const Json input = reduced(record_name, values);
  FieldReader reader(record_name, input);
  CurveStyle style;
  reader.read_with("color", style.color_, parse_color);
  reader.read("linewidth", style.linewidth_);
  reader.read("linestyle", style.linestyle_);
  style.extras_ = reader.extras();
  return style;
}

void CurveStyle::set_color(const Json& raw) {
  color_ = detail::parse_color_field(record_name, "color", raw);
  mark_changed();
}

Json CurveStyle::style_mapping() const {
  // A braced list of pairs that each start with a string becomes a JSON object, not an array of
  // arrays.
  return with_extras({{"color", color_}, {"linewidth", linewidth_}, {"linestyle", linestyle_}});
}

// LabelStyle

LabelStyle::LabelStyle(Color color, double fontsize)
    : color_(std::move(color)), fontsize_(fontsize) {}

// Short keys are not reduced here, unlike in CurveStyle: a "c" is kept as an extra and does not
// set the colour.
LabelStyle LabelStyle::from_json(const Json& values) {
  FieldReader reader(record_name, values);
  LabelStyle style;
  reader.read_with("color", style.color_, parse_color);
  reader.read("fontsize", style.fontsize_);
  style.extras_ = reader.extras();
  return style;
}

void LabelStyle::set_color(const Json& raw) {
  color_ = detail::parse_color_field(record_name, "color", raw);
  mark_changed();
}

Json LabelStyle::style_mapping() const {
  return with_extras({{"color", color_}, {"fontsize", fontsize_}});
}

// AnnotationStyle

namespace {

// Shared by from_json and set_color, so both treat the same inputs as absent. A bad colour leaves
// as std::invalid_argument, without a record or key.
std::optional<Color> optional_color(const Json& raw) {
  if (leaves_color_absent(raw)) {
    return std::nullopt;
  }
  return parse_color(raw);
}

}  // namespace

AnnotationStyle::AnnotationStyle(double fontsize) : fontsize_(fontsize) {}

AnnotationStyle AnnotationStyle::from_json(const Json& values) {
  FieldReader reader(record_name, values);
  AnnotationStyle style;
  reader.read_with("color", style.color_, optional_color);
  reader.read("fontsize", style.fontsize_);
  reader.read("bbox", style.bbox_);
  style.extras_ = reader.extras();
  return style;
}

// An absent colour is a valid result here, so optional_color is called directly and its error gets
// the record and key in this method.
void AnnotationStyle::set_color(const Json& raw) {
  try {
    color_ = optional_color(raw);
  } catch (const std::invalid_argument& error) {
    throw ValidationError(std::string(record_name), "color", error.what());
  }
  mark_changed();
}

// Null is refused like any other non-object; an empty object is the way to clear the options. A
// list gives "expected an object, got array".
void AnnotationStyle::set_bbox(const Json& options) {
  if (!options.is_object()) {
    throw ValidationError(std::string(record_name), "bbox",
                          "expected an object, got " + std::string(options.type_name()));
  }
  bbox_ = options;
  mark_changed();
}

Json AnnotationStyle::style_mapping() const {
  // An absent colour is written as null, so the key stays in the mapping. Both branches are
  // wrapped in Json because the conditional needs one common type.
  return with_extras({{"color", color_ ? Json(*color_) : Json(nullptr)},
                      {"fontsize", fontsize_},
                      {"bbox", bbox_}});
}

Json AnnotationStyle::export_style() const {
  Json exported = Json::object();
  // The mapping needs a name because items() refers to it for the whole loop. With the default
  // style, the null colour and the empty bbox drop out and only the font size of 9 remains. Extras
  // are filtered in the same way.
  const Json mapping = style_mapping();
  for (const auto& [key, value] : mapping.items()) {
    if (!is_empty_value(value)) {
      exported[key] = value;
    }
  }
  return exported;
}

// TickStyle

TickStyle::TickStyle(Color color, std::string direction)
    : direction_(std::move(direction)), color_(std::move(color)) {}

TickStyle TickStyle::from_json(const Json& values) {
  FieldReader reader(record_name, values);
  TickStyle style;
  reader.read("direction", style.direction_);
  reader.read_with("color", style.color_, parse_color);
  style.extras_ = reader.extras();
  return style;
}

void TickStyle::set_color(const Json& raw) {
  color_ = detail::parse_color_field(record_name, "color", raw);
  mark_changed();
}

Json TickStyle::style_mapping() const {
  return with_extras({{"direction", direction_}, {"color", color_}});
}

// ZoneStyle

ZoneStyle::ZoneStyle(Color edgecolor, Color facecolor, double linewidth, std::string linestyle)
    : edgecolor_(std::move(edgecolor)),
      facecolor_(std::move(facecolor)),
      linewidth_(linewidth),
      linestyle_(std::move(linestyle)) {}

// Both colours are required, so they are read into locals before the style can be constructed. The
// constructor then supplies width 2.0 and pattern "--" for the fields that may be missing.
ZoneStyle ZoneStyle::from_json(const Json& values) {
  detail::require_object(record_name, values);
  Json input = values;
  // Only the full key is looked at, before the short keys are reduced: a zero width given
  // as "lw" keeps the pattern, and an "ls" of the same mapping overrides the solid one.
  const auto width = input.find("linewidth");
  // A zero width overrides even a pattern given in full: {"linewidth": 0, "linestyle": ":"} is
  // read as "-". The type test comes first because get<double>() throws on a string, and a width
  // of the wrong type is left for the reader.
  if (width != input.end() && width->is_number() && width->get<double>() == 0.0) {
    input["linestyle"] = "-";
  }
  input = reduced(record_name, std::move(input));
  FieldReader reader(record_name, input);
  Color edgecolor = reader.required_with("edgecolor", parse_color);
  Color facecolor = reader.required_with("facecolor", parse_color);
  ZoneStyle style(std::move(edgecolor), std::move(facecolor));
  reader.read("linewidth", style.linewidth_);
  reader.read("linestyle", style.linestyle_);
  style.extras_ = reader.extras();
  return style;
}

void ZoneStyle::set_edgecolor(const Json& raw) {
  edgecolor_ = detail::parse_color_field(record_name, "edgecolor", raw);
  mark_changed();
}

void ZoneStyle::set_facecolor(const Json& raw) {
  facecolor_ = detail::parse_color_field(record_name, "facecolor", raw);
  mark_changed();
}

Json ZoneStyle::style_mapping() const {
  return with_extras({{"edgecolor", edgecolor_},
                      {"facecolor", facecolor_},
                      {"linewidth", linewidth_},
                      {"linestyle", linestyle_}});
}

}  // namespace humigraph
