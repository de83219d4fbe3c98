/*
 * Turns raw JSON into colours and normalises or checks mappings before a record reads its fields.
 * Failures in parse_color are plain std::invalid_argument; parse_color_field rewraps them as
 * ValidationError with the record and field names. The mapping functions change or check their
 * argument in place and return the same reference, so calls can be chained.
 */
#include "humigraph/models/validators.hpp"

#include <fmt/format.h>

#include "plotting/colors.hpp"

namespace humigraph {

Color parse_color(const Json& raw) {
  if (raw.is_string()) {
    return plotting::color_from_text(raw.get<std::string>());
  }
  if (raw.is_array()) {
    return Color(detail::JsonValue<std::vector<double>>::read(raw));
  }
  throw std::invalid_argument("expected a colour text or a list of numbers, got " +
                              std::string(raw.type_name()));
}

namespace {

void move_key(Json& values, std::string_view short_key, std::string_view full_key) {
  // A missing short key leaves the mapping alone, including a full key already there.
  const auto found = values.find(short_key);
  if (found == values.end()) {
    return;
  }
  // The value is taken out before the erase, which ends the life of the element that found points
  // to.
  Json moved = std::move(*found);
  values.erase(found);
  values[std::string(full_key)] = std::move(moved);
}

}  // namespace

Json& reduce_field_abrs(Json& values) {
  if (const auto found = values.find("c"); found != values.end()) {
    // Parsed before the erase, so a refused colour throws while the mapping is still unchanged.
    Color color = parse_color(*found);
    values.erase(found);
    values["color"] = color;
  }
  move_key(values, "ls", "linestyle");
  move_key(values, "lw", "linewidth");
  return values;
}

namespace detail {

void check_curve_shape(std::string_view record, std::size_t n_x, std::size_t n_y) {
  // Two empty arrays have equal lengths, hence the separate tests for zero.
  if (n_x == 0 || n_y == 0 || n_x != n_y) {
    throw ValidationError(std::string(record), "",
                          fmt::format("Invalid shape: ({}, {})", n_x, n_y));
  }
}

Color parse_color_field(std::string_view record, std::string_view field, const Json& raw) {
  try {
    return parse_color(raw);
  } catch (const std::invalid_argument& error) {
    throw ValidationError(std::string(record), std::string(field), error.what());
  }
}

}  // namespace detail

Json& parse_curve_arrays(Json& values, std::string_view record) {
  const auto x_data = values.find("x_data");
  const auto y_data = values.find("y_data");
  if (x_data == values.end() || y_data == values.end()) {
    return values;  // the missing array is reported by its field
  }
  // Types are checked before lengths because size() of a JSON number is 1: two plain numbers would
  // otherwise pass as curves of one sample.
  for (const auto& [name, array] : {std::pair{"x_data", x_data}, std::pair{"y_data", y_data}}) {
    if (!array->is_array()) {
      throw ValidationError(std::string(record), name,
                            "expected a list of numbers, got " + std::string(array->type_name()));
    }
  }
  detail::check_curve_shape(record, x_data->size(), y_data->size());
  return values;
}

}  // namespace humigraph
