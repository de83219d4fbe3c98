/*
 * Builds the property table in its label-only form, widens it by one column per state point and
 * reads cells back as numbers. The label takes the first cell of a row, so counting points
 * subtracts one and reading a point adds one. Appending needs a table with the full set of rows,
 * which the functions that build it here return.
 */
#include "app/table_model.hpp"

#include <stdexcept>
#include <string>

namespace kelvora {
namespace {

PropertyData label_rows(const std::array<std::string_view, kPropertyRowCount>& labels) {
  PropertyData data;
  data.reserve(labels.size());
  for (std::string_view label : labels) {
    data.push_back({std::string(label)});
  }
  return data;
}

}  // namespace

PropertyData startup_property_data() {
  return label_rows(kStartupLabels);
}

PropertyData reset_property_data() {
  return label_rows(kResetLabels);
}

PropertyData startup_property_data(hygrocalc::UnitSystem units) {
  return units == hygrocalc::SI ? startup_property_data() : label_rows(kIpLabels);
}

PropertyData reset_property_data(hygrocalc::UnitSystem units) {
  return units == hygrocalc::SI ? reset_property_data() : label_rows(kIpLabels);
}

std::size_t point_count(const PropertyData& data) {
  return data.empty() || data.front().empty() ? 0 : data.front().size() - 1;
}

void append_point(PropertyData& data, const std::array<double, kPropertyRowCount>& values) {
  // Checked before the first write, so a table of the wrong height is refused unchanged.
  if (data.size() != kPropertyRowCount) {
    throw std::logic_error("The property table must have " + std::to_string(kPropertyRowCount) +
                           " rows");
  }
  for (std::size_t row = 0; row < kPropertyRowCount; ++row) {
    data[row].emplace_back(values[row]);
  }
}

double numeric_cell(const PropertyData& data, std::size_t row, std::size_t point_index) {
  const TableValue& cell = data.at(row).at(point_index + 1);
  if (const auto* number = std::get_if<double>(&cell)) {
    return *number;
  }
  // A whole-number cell is accepted and widened; a text cell falls through to the throw.
  if (const auto* integer = std::get_if<long long>(&cell)) {
    return static_cast<double>(*integer);
  }
  throw std::invalid_argument("The property table holds a text where a number belongs");
}

}  // namespace kelvora
