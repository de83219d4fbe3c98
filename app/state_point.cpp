#include "app/state_point.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "app/number_format.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

namespace {

constexpr EntryField kWetBulbField{"Wet bulb temperature", "°C", true};
constexpr EntryField kRelHumField{"Relative humidity", "%", false};
constexpr EntryField kEnthalpyField{"Specific enthalpy", "kJ/kg", true};
constexpr EntryField kHumRatioField{"Humidity ratio", "g/kg", false};

// The SI range of the saturation-pressure equations, °C.
constexpr double kLowestTemperature = -100;
constexpr double kHighestTemperature = 200;

// Library texts that the evaluator explains in the user's units.
constexpr std::string_view kWetBulbAboveDryBulb =
    "Wet bulb temperature is above dry bulb temperature";
constexpr std::string_view kRelHumOutOfRange = "Relative humidity is outside range [0, 1]";
constexpr std::string_view kNegativeHumRatio = "Humidity ratio cannot be negative";
constexpr std::string_view kVapourPressureInvalid =
    "Partial pressure of water vapor is outside range of validity of equations";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_unsigned_decimal(std::string_view text) {
  const auto points = std::count(text.begin(), text.end(), '.');
  const auto digits = std::count_if(text.begin(), text.end(), is_digit);
  return digits > 0 && points <= 1 && digits + points == static_cast<long>(text.size());
}

// A number as the user would write it: shortest round-trip text, no ".0" on whole values.
std::string plain_number(double value) {
  std::string text = format_number(value);
  if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "Relative humidity 100.5 %"
std::string quantity(const EntryField& field, double value) {
  std::string text(field.name);
  text.append(" ").append(plain_number(value)).append(" ").append(field.unit);
  return text;
}

std::string kilopascals(double pressure) {
  return plain_number(round_to(pressure / 1000, 3)) + " kPa";
}

[[noreturn]] void refuse(const EntryField& field, const std::string& message) {
  throw EntryError(field, message);
}

[[noreturn]] void refuse_range(const EntryField& field, double value, double low, double high) {
  const std::string bound =
      value > high ? " is above " + plain_number(high) : " is below " + plain_number(low);
  refuse(field, quantity(field, value) + bound + " " + std::string(field.unit));
}

bool in_range(double value, double low, double high) {
  return value >= low && value <= high;
}

// A refusal of the property library, told in the terms of the entry that caused it.
[[noreturn]] void explain_refusal(const EntryField& field, double Tdb, double value, double P,
                                  std::string_view library_message) {
  if (!in_range(Tdb, kLowestTemperature, kHighestTemperature)) {
    refuse_range(kDryBulbField, Tdb, kLowestTemperature, kHighestTemperature);
  }
  if (library_message == kWetBulbAboveDryBulb) {
    refuse(field, quantity(field, value) + " is above the dry bulb temperature " +
                      plain_number(Tdb) + " °C");
  }
  if (&field == &kWetBulbField && !in_range(value, kLowestTemperature, kHighestTemperature)) {
    refuse_range(field, value, kLowestTemperature, kHighestTemperature);
  }
  if (library_message == kRelHumOutOfRange && value > 100) refuse_range(field, value, 0, 100);
  if (library_message == kNegativeHumRatio && &field == &kEnthalpyField) {
    const double dry_air = hygrocalc::GetDryAirEnthalpy(Tdb) / 1000;
    refuse(field, quantity(field, value) + " is below " + plain_number(round_to(dry_air, 2)) +
                      " kJ/kg, the enthalpy of dry air at " + plain_number(Tdb) + " °C");
  }
  if (library_message == kVapourPressureInvalid) {
    refuse(field, quantity(field, value) + " at " + kilopascals(P) +
                      ": the vapour pressure is outside the range of validity of the equations");
  }
  refuse(field, quantity(field, value) + ": " + std::string(library_message));
}

StatePoint from_wet_bulb(double Tdb, double Twb, double P) {
  const double w = hygrocalc::GetHumRatioFromTWetBulb(Tdb, Twb, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(Tdb, w) / 1000;
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_rel_hum(double Tdb, double rel_hum_percent, double P) {
  const double rel_hum = rel_hum_percent / 100;
  const double w = hygrocalc::GetHumRatioFromRelHum(Tdb, rel_hum, P);
  const double Tdp = hygrocalc::GetTDewPointFromRelHum(Tdb, rel_hum);
  const double Twb = hygrocalc::GetTWetBulbFromRelHum(Tdb, rel_hum, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(Tdb, w) / 1000;
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, rel_hum * 100, Tdp, w, h, v};
}

// The humidity ratio comes from the SI enthalpy relation itself, without the library's clamp,
// so an enthalpy below that of dry air reaches the library as a negative humidity ratio.
StatePoint from_enthalpy(double Tdb, double h, double P) {
  const double w = (h - hygrocalc::CP_DRY_AIR_SI * Tdb) /
                   (hygrocalc::H_VAPOUR_AT_ZERO_SI + hygrocalc::CP_VAPOUR_SI * Tdb);
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(Tdb, w, P);
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_hum_ratio(double Tdb, double hum_ratio_g_kg, double P) {
  const double w = hum_ratio_g_kg / 1000;
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(Tdb, w) / 1000;
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

using Evaluation = StatePoint (*)(double Tdb, double value, double P);

// Each kind with its entry field and the evaluation from the value in the user's units.
struct KindRow {
  std::string_view kind;
  const EntryField& field;
  Evaluation evaluate;
};
const KindRow kKindRows[] = {{kKindWetBulb, kWetBulbField, from_wet_bulb},
                             {kKindRelHum, kRelHumField, from_rel_hum},
                             {kKindEnthalpy, kEnthalpyField, from_enthalpy},
                             {kKindHumRatio, kHumRatioField, from_hum_ratio}};

const KindRow& kind_row(std::string_view kind) {
  for (const KindRow& row : kKindRows) {
    if (row.kind == kind) return row;
  }
  throw std::invalid_argument("Unknown kind of second property: \"" + std::string(kind) + "\"");
}

// The vapour pressure that the relative humidity gives at the dry bulb, Pa.
double vapour_pressure(const StatePoint& point) {
  return point.RH / 100 * hygrocalc::GetSatVapPres(point.Tdb);
}

// The wet bulb of the driest air the library knows at this dry bulb and pressure.
double lowest_wet_bulb(const StatePoint& point) {
  return hygrocalc::GetTWetBulbFromHumRatio(point.Tdb, hygrocalc::MIN_HUM_RATIO, point.P);
}

void add_notices(const StatePoint& point, std::vector<std::string>& notices) {
  if (point.RH > 100) notices.push_back("above saturation: RH " + fixed(point.RH, 1) + " % — fog");
  const double vapour = vapour_pressure(point);
  if (vapour >= point.P) {
    notices.push_back("vapour pressure " + kilopascals(vapour) +
                      " at or above the total pressure " + kilopascals(point.P) +
                      ": no moist air has this state");
    return;
  }
  if (point.w <= hygrocalc::MIN_HUM_RATIO) {
    const double lowest = lowest_wet_bulb(point);
    if (point.Twb < round_to(lowest, 2)) {
      notices.push_back("wet bulb " + plain_number(point.Twb) + " °C below " + fixed(lowest, 2) +
                        " °C, the wet bulb of dry air: humidity ratio held at " + "the minimum " +
                        plain_number(round_to(hygrocalc::MIN_HUM_RATIO * 1000, 4)) + " g/kg");
    }
  }
}

}  // namespace

const EntryField& value_field(std::string_view kind) {
  return kind_row(kind).field;
}

std::string field_caption(const EntryField& field) {
  std::string caption(field.name);
  caption.append(" (").append(field.unit).append(")");
  return caption;
}

bool entry_text_allowed(const EntryField& field, std::string_view text) {
  if (field.negative_allowed && text.starts_with('-')) text.remove_prefix(1);
  return std::count(text.begin(), text.end(), '.') <= 1 &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '.'; });
}

double parse_number(std::string_view text) {
  if (!is_unsigned_decimal(text)) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a number");
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is out of the range of numbers");
  }
  return value;
}

double parse_entry(const EntryField& field, std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = negative ? text.substr(1) : text;
  double magnitude = 0;
  try {
    magnitude = parse_number(digits);
  } catch (const std::invalid_argument& error) {
    if (text.empty()) refuse(field, std::string(field.name) + ": not a number");
    if (!is_unsigned_decimal(digits)) {
      refuse(field, std::string(field.name) + ": \"" + std::string(text) + "\" is not a number");
    }
    refuse(field, std::string(field.name) + ": " + error.what());
  }
  if (negative && magnitude != 0 && !field.negative_allowed) {
    refuse(field, quantity(field, -magnitude) + " cannot be negative");
  }
  // "-0" is zero, not a negative zero that would print as "-0.0".
  return negative ? 0.0 - magnitude : magnitude;
}

double pressure_from_altitude_text(std::string_view altitude_text) {
  const double altitude = parse_entry(kAltitudeField, altitude_text);
  if (altitude < kLowestAltitude) {
    refuse(kAltitudeField, quantity(kAltitudeField, altitude) + " is below " +
                               plain_number(kLowestAltitude) + " m");
  }
  try {
    return hygrocalc::GetStandardAtmPressure(altitude);
  } catch (const std::domain_error&) {
    refuse(kAltitudeField, "Altitude: above 44,330 m, where the standard atmosphere ends");
  }
}

StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure) {
  const double Tdb = parse_entry(kDryBulbField, dry_bulb_text);
  const KindRow& row = kind_row(kind);
  const double value = parse_entry(row.field, value_text);
  try {
    return row.evaluate(Tdb, value, pressure);
  } catch (const hygrocalc::InvalidValue& error) {
    explain_refusal(row.field, Tdb, value, pressure, error.what());
  }
}

std::string state_notice(const StatePoint& point) {
  std::vector<std::string> notices;
  try {
    add_notices(point, notices);
  } catch (const std::exception&) {
    // A state the library cannot judge further keeps the notices found so far.
  }
  std::string text;
  for (const std::string& notice : notices) {
    if (!text.empty()) text += "; ";
    text += notice;
  }
  return text;
}

std::array<double, 9> final_values(const StatePoint& point) {
  return {round_to(point.P / 1000, 3), point.Tdb,
          round_to(point.Twb, 2),      round_to(point.RH, 1),
          round_to(point.Tdp, 2),      round_to(point.w * 1000, 4),
          round_to(point.h, 2),        round_to(point.v, 3),
          round_to(1 / point.v, 3)};
}

}  // namespace kelvora
