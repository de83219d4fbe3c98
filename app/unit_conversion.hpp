// The window's quantities between SI and IP: entries, chart coordinates and the second
// property, by the exact factors of the definitions (1 ft = 0.3048 m, 1 lb = 0.45359237 kg).
#pragma once

#include <string>
#include <utility>

#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

using hygrocalc::UnitSystem;

inline bool is_si(UnitSystem units) {
  return units == UnitSystem::SI;
}

inline constexpr double kMetresPerFoot = 0.3048;
// 1 cfm = 1 ft³/min = 0.3048³ × 60 m³/h.
inline constexpr double kCubicMetresPerHourPerCfm = 0.3048 * 0.3048 * 0.3048 * 60;
inline constexpr double kPascalsPerPsi = 6894.757293168361;
// Grains per pound in one gram per kilogram: 7000 gr/lb = 1000 g/kg = 1 kg/kg.
inline constexpr double kGrainsPerLbPerGramPerKg = 7.0;
inline constexpr double kWattsPerBtuPerHour = 0.29307107017222;
inline constexpr double kBtuPerHourPerTon = 12000.0;

// A temperature, altitude or volume flow from one system into the other (°C/°F, m/ft,
// m³/h/cfm); unchanged when both are the same.
double convert_temperature(UnitSystem from, UnitSystem to, double value);
double convert_altitude(UnitSystem from, UnitSystem to, double value);
double convert_flow(UnitSystem from, UnitSystem to, double value);

// The value of a second property for air of the dry bulb `dry_bulb` (in `from`) in the other
// system: temperatures, percent unchanged, g/kg and gr/lb, and an enthalpy as the enthalpy of
// the same humidity ratio at the same dry bulb (the systems count enthalpy from different zero
// points, so no factor converts it).
double convert_second_value(UnitSystem from, UnitSystem to, SecondProperty property,
                            double dry_bulb, double value);

// A chart point (dry bulb, humidity ratio in g/kg or gr/lb) in the other system.
std::pair<double, double> convert_chart_point(UnitSystem from, UnitSystem to,
                                              std::pair<double, double> point);

// The humidity ratio shown (g/kg or gr/lb) per kg/kg or lb/lb.
double shown_hum_ratio_scale(UnitSystem units);

// A converted number as an entry shows it: rounded to `decimals`, in plain digits without
// trailing zeros ("0.59", "77"). Throws std::invalid_argument for a value beyond the doubles.
std::string converted_entry_text(double value, int decimals);

// The text of a flow entry typed in `typed` units, as the entry shows it in `units`; a text that
// is not a number stays as it is.
std::string flow_text_in(UnitSystem typed, UnitSystem units, const std::string& text);

}  // namespace kelvora
