// Turns the window's entries into one state of moist air and the nine values of a table column.
// Works in SI: the property library must have SI selected.
#pragma once

#include <array>
#include <string_view>

namespace kelvora {

// One evaluated state, unrounded. Units: P Pa; Tdb, Twb, Tdp °C; RH percent; w kg/kg;
// h kJ/kg; v m³/kg (per kg of dry air).
struct StatePoint {
  double P, Tdb, Twb, RH, Tdp, w, h, v;
};

// The kinds of the second property, by the exact texts of the window's choice list, in its order.
inline constexpr std::string_view kKindWetBulb = "Wet bulb Temperature (C)";
inline constexpr std::string_view kKindRelHum = "Relative Humidity (%)";
inline constexpr std::string_view kKindEnthalpy = "Specific Enthalpy (kJ/kg)";
inline constexpr std::string_view kKindHumRatio = "Humadity Ratio (Gw/KGda)";
inline constexpr std::array<std::string_view, 4> kKinds{kKindWetBulb, kKindRelHum, kKindEnthalpy,
                                                        kKindHumRatio};

// Reads an entry's text: digits with at most one decimal point and at least one digit
// (".5" and "5." are numbers). Throws std::invalid_argument for anything else.
double parse_number(std::string_view text);

// Pressure in Pa of the standard atmosphere at the altitude text (m). Throws
// std::invalid_argument for a text that is not a number, std::domain_error above the atmosphere.
double pressure_from_altitude_text(std::string_view altitude_text);

// kind is one of kKinds; the value is in °C, %, kJ/kg or g/kg by kind; pressure in Pa.
// Throws std::invalid_argument (hygrocalc::InvalidValue for the library's checks).
StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure);

// The nine rounded values in table-row order: kPa, °C, °C, %, °C, g/kg, kJ/kg, m³/kg, kg/m³.
std::array<double, 9> final_values(const StatePoint& point);

}  // namespace kelvora
