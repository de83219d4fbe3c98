// Turns the window's entries into one state of moist air and the nine values of a table column.
// The window's functions work in SI, which the property library must have selected; those that
// take a unit system never read the selection.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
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
inline constexpr std::string_view kKindDewPoint = "Dew Point Temperature (C)";
inline constexpr std::array<std::string_view, 5> kKinds{kKindWetBulb, kKindRelHum, kKindEnthalpy,
                                                        kKindHumRatio, kKindDewPoint};

// A quantity the user types: its name in messages, its unit as shown, and whether a leading
// minus is allowed (temperatures, enthalpies and altitudes below sea level can be negative).
struct EntryField {
  std::string_view name;
  std::string_view unit;
  bool negative_allowed;
};
inline constexpr EntryField kAltitudeField{"Altitude", "m", true};
inline constexpr EntryField kFlowRateField{"Flow rate", "m³/h", false};
inline constexpr EntryField kDryBulbField{"Dry bulb temperature", "°C", true};

// The lowest altitude accepted, m (the shore of the Dead Sea lies at about -430 m).
inline constexpr double kLowestAltitude = -500;

// The field of the value entry for a kind of kKinds. Throws std::invalid_argument otherwise.
const EntryField& value_field(std::string_view kind);

// "Wet bulb temperature (°C)": the field's name and unit, as an entry's accessible name.
std::string field_caption(const EntryField& field);

// A failure caused by one entry; the message names the field and the value in the user's units.
class EntryError : public std::invalid_argument {
 public:
  EntryError(const EntryField& field, const std::string& message)
      : std::invalid_argument(message), field_(field) {}
  const EntryField& field() const noexcept { return field_; }

 private:
  EntryField field_;
};

// Whether an entry of this field may hold the text while the user is still typing: digits,
// at most one decimal point, and one leading minus where the field allows it. An empty text,
// a lone point or a lone minus may be typed on the way to a number.
bool entry_text_allowed(const EntryField& field, std::string_view text);

// Reads an entry's text: digits with at most one decimal point and at least one digit
// (".5" and "5." are numbers). Throws std::invalid_argument for anything else.
double parse_number(std::string_view text);

// Reads an entry of a field: a number as parse_number, with one leading minus where the field
// allows it ("-0" reads as 0). Throws EntryError naming the field: "Altitude: not a number".
double parse_entry(const EntryField& field, std::string_view text);

// Pressure in Pa of the standard atmosphere at the altitude text (m), from -500 m to the top of
// the atmosphere at 44,330.76 m. Throws EntryError for any other text.
double pressure_from_altitude_text(std::string_view altitude_text);

// The same from an altitude in m (ft), in Pa (psi); messages name the given field.
double standard_pressure(hygrocalc::UnitSystem units, const EntryField& field, double altitude);

// The humidity ratio (kg/kg, lb/lb) of air of dry bulb `dry_bulb` and enthalpy `enthalpy`
// (kJ/kg, Btu/lb), from the enthalpy relation itself, without the library's clamp: an enthalpy
// below that of dry air gives a negative humidity ratio.
double hum_ratio_from_enthalpy(hygrocalc::UnitSystem units, double dry_bulb, double enthalpy);

// The second property of an evaluation, in the order of kKinds.
enum class SecondProperty { WetBulb, RelHum, Enthalpy, HumRatio, DewPoint };

// The second property of a kind of kKinds. Throws std::invalid_argument otherwise.
SecondProperty second_property_of(std::string_view kind);

// The entry fields of the second property, the dry bulb, the altitude (m, ft) and the flow
// rate (m³/h, cfm) in a unit system.
const EntryField& value_field(hygrocalc::UnitSystem units, SecondProperty property);
const EntryField& dry_bulb_field(hygrocalc::UnitSystem units);
const EntryField& altitude_field(hygrocalc::UnitSystem units);
const EntryField& flow_field(hygrocalc::UnitSystem units);

// The window's choice text of a second property: kKinds in SI, "Wet bulb Temperature (F)" …
// in IP.
std::string_view kind_text(hygrocalc::UnitSystem units, SecondProperty property);

// Pressure in Pa (psi) of the standard atmosphere at the altitude text in m (ft).
double pressure_from_altitude_text(hygrocalc::UnitSystem units, std::string_view altitude_text);

// Evaluates in the given unit system without reading the process-wide selection, so that
// batches can run on many threads. The value is in °C (°F), %, kJ/kg (Btu/lb), g/kg (gr/lb) or
// °C (°F) by kind; the pressure in Pa (psi). Throws as evaluate_state_point.
StatePoint evaluate_state(hygrocalc::UnitSystem units, SecondProperty property, double dry_bulb,
                          double value, double pressure);

// kind is one of kKinds; the value is in °C, %, kJ/kg, g/kg or °C by kind; pressure in Pa.
// Throws EntryError naming the entry whose value the property library refused, in the user's
// units ("Relative humidity 100.5 % is above 100 %"), std::invalid_argument for an unknown kind.
StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure);

// The same with the texts in the given unit system (°C or °F; the value in the kind's unit).
StatePoint evaluate_entries(hygrocalc::UnitSystem units, std::string_view kind,
                            std::string_view dry_bulb_text, std::string_view value_text,
                            double pressure);

// What makes an evaluated state not real air although it is no failure, empty when nothing
// does: above saturation ("above saturation: RH 193.2 % — fog"), a wet bulb so low that the
// humidity ratio is held at the library's minimum, a vapour pressure at or above the total
// pressure. Several notices are joined by "; ".
std::string state_notice(const StatePoint& point);
std::string state_notice(hygrocalc::UnitSystem units, const StatePoint& point);

// The nine rounded values in table-row order: kPa, °C, °C, %, °C, g/kg, kJ/kg, m³/kg, kg/m³.
std::array<double, 9> final_values(const StatePoint& point);

// The same rows in the given units (IP: psi, °F, °F, %, °F, gr/lb, Btu/lb, ft³/lb, lb/ft³),
// rounded to 4, -, 2, 1, 2, 3, 2, 3, 5 decimals in IP, or not at all.
std::array<double, 9> final_values(hygrocalc::UnitSystem units, const StatePoint& point);
// The window's property table: final_values in SI; in IP psi to 3 decimals, °F to 2 (the dry
// bulb as entered), RH to 1, gr/lb, Btu/lb to 2, ft³/lb to 3, lb/ft³ to 4.
std::array<double, 9> table_values(hygrocalc::UnitSystem units, const StatePoint& point);
std::array<double, 9> unrounded_values(hygrocalc::UnitSystem units, const StatePoint& point);

}  // namespace kelvora
