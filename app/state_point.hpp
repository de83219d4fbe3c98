// Turns the window's entries into one state of moist air and the nine values of a table column.
#pragma once

#include <array>
#include <string_view>

#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

// One evaluated state, unrounded. Units: P Pa; Tdb, Twb, Tdp °C; RH percent; w kg/kg;
// h kJ/kg; v m³/kg (per kg of dry air). In IP: psi; °F; percent; lb/lb; Btu/lb; ft³/lb.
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

// The second property of an evaluation: the window's four kinds and the dew point.
enum class SecondProperty { WetBulb, RelHum, Enthalpy, HumRatio, DewPoint };

// Evaluates in the given unit system without reading the process-wide selection, so that
// batches can run on many threads. The value is in °C (°F), %, kJ/kg (Btu/lb), g/kg (gr/lb) or
// °C (°F) by kind; the pressure in Pa (psi). Throws as evaluate_state_point.
StatePoint evaluate_state(hygrocalc::UnitSystem units, SecondProperty kind, double dry_bulb,
                          double value, double pressure);

// kind is one of kKinds; the value is in °C, %, kJ/kg or g/kg by kind; pressure in Pa; SI.
// Throws std::invalid_argument (hygrocalc::InvalidValue for the library's checks).
StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure);

// The nine rounded values in table-row order: kPa, °C, °C, %, °C, g/kg, kJ/kg, m³/kg, kg/m³.
std::array<double, 9> final_values(const StatePoint& point);

// The same rows in the given units (IP: psi, °F, °F, %, °F, gr/lb, Btu/lb, ft³/lb, lb/ft³),
// rounded as the table rounds (IP to 4, -, 2, 1, 2, 3, 2, 3, 5 decimals) or not at all.
std::array<double, 9> final_values(hygrocalc::UnitSystem units, const StatePoint& point);
std::array<double, 9> unrounded_values(hygrocalc::UnitSystem units, const StatePoint& point);

}  // namespace kelvora
