#pragma once
// The property table model: nine rows, each its label followed by one value per state point.
// Qt-free, so the window, the energy balance and the report share one representation.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "app/number_format.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

// Row i holds its label at element 0 and the i-th value of point k at element k (k >= 1).
using PropertyData = std::vector<std::vector<TableValue>>;

inline constexpr std::size_t kPropertyRowCount = 9;
inline constexpr std::size_t kMaxProcessPoints = 10;

// Labels shown right after start-up.
inline constexpr std::array<std::string_view, kPropertyRowCount> kStartupLabels = {
    "Pressure (Kpa)", "Dry Bulb (°C)",         "Wet Bulb (°C)",          "RH (%)",
    "Dew Point (°C)", "Humadity Ratio (g/Kg)", "Spec. Enthalpy (KJ/Kg)", "Spec. Volume (m3/Kg)",
    "Density (kg/m3)"};

// Labels written by every later reset (mode switch, "Show Point"): row 7 loses its blank.
inline constexpr std::array<std::string_view, kPropertyRowCount> kResetLabels = {
    "Pressure (Kpa)", "Dry Bulb (°C)",         "Wet Bulb (°C)",          "RH (%)",
    "Dew Point (°C)", "Humadity Ratio (g/Kg)", "Spec. Enthalpy (KJ/Kg)", "Spec. Volume(m3/Kg)",
    "Density (kg/m3)"};

// Labels of the rows in IP, at start-up and after every reset.
inline constexpr std::array<std::string_view, kPropertyRowCount> kIpLabels = {
    "Pressure (psi)",  "Dry Bulb (°F)",          "Wet Bulb (°F)",           "RH (%)",
    "Dew Point (°F)",  "Humidity Ratio (gr/lb)", "Spec. Enthalpy (Btu/lb)", "Spec. Volume (ft³/lb)",
    "Density (lb/ft³)"};

// Nine label-only rows with the start-up labels.
PropertyData startup_property_data();

// Nine label-only rows with the reset labels.
PropertyData reset_property_data();

// The same in a unit system: IP has one set of labels for both.
PropertyData startup_property_data(hygrocalc::UnitSystem units);
PropertyData reset_property_data(hygrocalc::UnitSystem units);

// Number of state points in the table (every row has the same length).
std::size_t point_count(const PropertyData& data);

// Appends one point's nine values, value i to row i.
void append_point(PropertyData& data, const std::array<double, kPropertyRowCount>& values);

// The value of point `point_index` (0 = first point) in row `row`, as a number; throws
// std::out_of_range when the point does not exist and std::invalid_argument for a text cell.
double numeric_cell(const PropertyData& data, std::size_t row, std::size_t point_index);

// Results of the last energy balance shown; std::nullopt until one has been shown in this run.
// Each is a number in kW (Btu/h in IP), the integer 0 of a special case, or the text "-" of a
// sign conflict.
struct PowerResults {
  std::optional<TableValue> total;
  std::optional<TableValue> sensible;
  std::optional<TableValue> latent;
  std::optional<double> flow_rate;  // m³/h (cfm), the flow the powers were computed for
};

}  // namespace kelvora
