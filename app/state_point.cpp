/*
 * Turns the entered texts into a full moist-air state in SI or IP units, and a state into the nine
 * numbers shown. A table of kinds joins each second property with its entry fields and the
 * function that evaluates it; refusals of the property library are retold in terms of the entry
 * that caused them. A state holds its pressure and humidity ratio in the library's units but its
 * enthalpy already in the user's, so only the first two are scaled for display. States that can be
 * computed but are physically doubtful are not refused; they get a notice instead.
 */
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

using hygrocalc::UnitSystem;

// The flag says whether a negative entry is allowed: temperatures and enthalpy can lie below zero,
// relative humidity and humidity ratio cannot.
constexpr EntryField kWetBulbField{"Wet bulb temperature", "°C", true};
constexpr EntryField kRelHumField{"Relative humidity", "%", false};
constexpr EntryField kEnthalpyField{"Specific enthalpy", "kJ/kg", true};
constexpr EntryField kHumRatioField{"Humidity ratio", "g/kg", false};
constexpr EntryField kDewPointField{"Dew point temperature", "°C", true};

// The same quantities in IP units.
constexpr EntryField kDryBulbFieldIp{"Dry bulb temperature", "°F", true};
constexpr EntryField kWetBulbFieldIp{"Wet bulb temperature", "°F", true};
constexpr EntryField kRelHumFieldIp{"Relative humidity", "%", false};
constexpr EntryField kEnthalpyFieldIp{"Specific enthalpy", "Btu/lb", true};
constexpr EntryField kHumRatioFieldIp{"Humidity ratio", "gr/lb", false};
constexpr EntryField kDewPointFieldIp{"Dew point temperature", "°F", true};
constexpr EntryField kAltitudeFieldIp{"Altitude", "ft", true};
constexpr EntryField kFlowRateFieldIp{"Flow rate", "cfm", false};

// What differs between the systems in the evaluator's own arithmetic and texts.
struct UnitTerms {
  double lowest_temperature, highest_temperature;  // the saturation-pressure equations' range
  double enthalpy_scale;                           // library enthalpy per kJ/kg or Btu/lb
  double hum_ratio_scale;                          // g/kg or gr/lb per kg/kg or lb/lb
  double pressure_scale;                           // Pa per kPa, or psi per psi
  std::string_view temperature_unit, pressure_unit;
  const EntryField& dry_bulb;
};
// In SI the library gives J/kg and Pa, hence the two divisors of 1000 to reach kJ/kg and kPa; the
// humidity ratio is multiplied by 1000 to get from kg/kg to g/kg.
const UnitTerms kSiTerms{-100, 200, 1000, 1000, 1000, "°C", "kPa", kDryBulbField};
// The range is the same as in SI: -148 °F is -100 °C and 392 °F is 200 °C. Enthalpy and pressure
// need no scaling here, and a pound has 7000 grains.
const UnitTerms kIpTerms{-148, 392, 1, 7000, 1, "°F", "psi", kDryBulbFieldIp};

const UnitTerms& terms(UnitSystem units) {
  return units == UnitSystem::SI ? kSiTerms : kIpTerms;
}

// Library texts that the evaluator explains in the user's units.
constexpr std::string_view kWetBulbAboveDryBulb =
    "Wet bulb temperature is above dry bulb temperature";
constexpr std::string_view kRelHumOutOfRange = "Relative humidity is outside range [0, 1]";
constexpr std::string_view kNegativeHumRatio = "Humidity ratio cannot be negative";
constexpr std::string_view kVapourPressureInvalid =
    "Partial pressure of water vapor is outside range of validity of equations";

// A plain comparison, so neither the locale nor a negative char matters, as they would with
// std::isdigit.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// At least one digit and at most one point, which may stand at either end: "5." and ".5" pass,
// while "", ".", "-1" and "1e5" do not.
bool is_unsigned_decimal(std::string_view text) {
  const auto points = std::count(text.begin(), text.end(), '.');
  const auto digits = std::count_if(text.begin(), text.end(), is_digit);
  return digits > 0 && points <= 1 && digits + points == static_cast<long>(text.size());
}

std::string fixed(double value, int decimals) {
  char text[64];
  // The size limit makes snprintf cut a very long number instead of writing past the array.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "Relative humidity 100.5 %"
std::string quantity(const EntryField& field, double value) {
  std::string text(field.name);
  text.append(" ").append(format_plain_number(value)).append(" ").append(field.unit);
  return text;
}

// A total or vapour pressure as the table shows it: kPa, or psi.
std::string pressure_text(UnitSystem units, double pressure) {
  // Uses the decimals of the pressure row in final_values: 101325 Pa is told as 101.325 kPa, and
  // psi, being smaller numbers, get a fourth decimal.
  const UnitTerms& t = terms(units);
  return format_plain_number(
             round_to(pressure / t.pressure_scale, units == UnitSystem::SI ? 3 : 4)) +
         " " + std::string(t.pressure_unit);
}

// Marked noreturn so that functions ending in a refusal need no return value after it.
[[noreturn]] void refuse(const EntryField& field, const std::string& message) {
  throw EntryError(field, message);
}

// Call it only with a value outside the range, since whatever is not above `high` is told as being
// below `low`. An entry of 100.5 reads "Relative humidity 100.5 % is above 100 %".
[[noreturn]] void refuse_range(const EntryField& field, double value, double low, double high) {
  const std::string bound = value > high ? " is above " + format_plain_number(high)
                                         : " is below " + format_plain_number(low);
  refuse(field, quantity(field, value) + bound + " " + std::string(field.unit));
}

bool in_range(double value, double low, double high) {
  return value >= low && value <= high;
}

// A refusal of the property library, told in the terms of the entry that caused it.
[[noreturn]] void explain_refusal(UnitSystem units, const EntryField& field, double Tdb,
                                  double value, double P, std::string_view library_message) {
  const UnitTerms& t = terms(units);
  // The dry bulb is judged first: every evaluation uses it, and its error would otherwise be
  // blamed on the second entry.
  if (!in_range(Tdb, t.lowest_temperature, t.highest_temperature)) {
    refuse_range(t.dry_bulb, Tdb, t.lowest_temperature, t.highest_temperature);
  }
  const std::string at_dry_bulb = format_plain_number(Tdb) + " " + std::string(t.temperature_unit);
  if (library_message == kWetBulbAboveDryBulb) {
    refuse(field, quantity(field, value) + " is above the dry bulb temperature " + at_dry_bulb);
  }
  // Recognised by its unit, so that wet bulb and dew point both qualify in either system.
  const bool temperature = field.unit == t.temperature_unit;
  if (temperature && !in_range(value, t.lowest_temperature, t.highest_temperature)) {
    refuse_range(field, value, t.lowest_temperature, t.highest_temperature);
  }
  // The library speaks of a fraction from 0 to 1, but the user typed a percentage, so the bounds
  // are told as 0 and 100.
  if (library_message == kRelHumOutOfRange && value > 100) refuse_range(field, value, 0, 100);
  // Compared by name and not by unit, because the IP field has the same name and must match too.
  if (library_message == kNegativeHumRatio && field.name == kEnthalpyField.name) {
    // The lowest enthalpy possible at this dry bulb. At 25 °C dry air has 1.006 × 25 = 25.15
    // kJ/kg, so an entry of 20 is told to be below 25.15 kJ/kg.
    const double dry_air = hygrocalc::GetDryAirEnthalpy(units, Tdb) / t.enthalpy_scale;
    refuse(field, quantity(field, value) + " is below " +
                      format_plain_number(round_to(dry_air, 2)) + " " + std::string(field.unit) +
                      ", the enthalpy of dry air at " + at_dry_bulb);
  }
  if (library_message == kVapourPressureInvalid) {
    refuse(field, quantity(field, value) + " at " + pressure_text(units, P) +
                      ": the vapour pressure is outside the range of validity of the equations");
  }
  // Also catches a library text that equals none of the constants above: the comparisons are
  // exact, so a reworded message loses its explanation but is still refused with the entry named.
  refuse(field, quantity(field, value) + ": " + std::string(library_message));
}

// The humidity ratio is found first and the other properties follow from it. The entered wet bulb
// goes into the state unchanged, so it can differ from the one the ratio would give; add_notices
// looks for that.
StatePoint from_wet_bulb(UnitSystem u, double Tdb, double Twb, double P) {
  const double w = hygrocalc::GetHumRatioFromTWetBulb(u, Tdb, Twb, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / terms(u).enthalpy_scale;
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  // The values are matched by position and are all doubles, so two swapped ones would still
  // compile.
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_rel_hum(UnitSystem u, double Tdb, double rel_hum_percent, double P) {
  // The library takes a fraction: 50 % becomes 0.5. Dew point and wet bulb are then found from
  // this fraction directly, not by way of the humidity ratio.
  const double rel_hum = rel_hum_percent / 100;
  const double w = hygrocalc::GetHumRatioFromRelHum(u, Tdb, rel_hum, P);
  const double Tdp = hygrocalc::GetTDewPointFromRelHum(u, Tdb, rel_hum);
  const double Twb = hygrocalc::GetTWetBulbFromRelHum(u, Tdb, rel_hum, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / terms(u).enthalpy_scale;
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, rel_hum * 100, Tdp, w, h, v};
}

// An enthalpy below that of dry air reaches the library as a negative humidity ratio.
StatePoint from_enthalpy(UnitSystem u, double Tdb, double h, double P) {
  // The enthalpy is already in kJ/kg or Btu/lb, as the inversion expects, and enters the state
  // unscaled; the other evaluations divide the library's figure to reach the same unit.
  const double w = hum_ratio_from_enthalpy(u, Tdb, h);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_hum_ratio(UnitSystem u, double Tdb, double hum_ratio_shown, double P) {
  // Back to the library's unit: 9.3 g/kg becomes 0.0093, and 70 gr/lb becomes 0.01.
  const double w = hum_ratio_shown / terms(u).hum_ratio_scale;
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / terms(u).enthalpy_scale;
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

// A dew point above the dry bulb is kept, as a state above saturation, as a humidity ratio
// above saturation is; the entered dew point is shown unchanged.
StatePoint from_dew_point(UnitSystem u, double Tdb, double Tdp, double P) {
  // The dry bulb plays no part here, so a dew point above it is accepted and comes out as a
  // relative humidity over 100 % on the next line, which state_notice reports as fog.
  const double w = hygrocalc::GetHumRatioFromTDewPoint(u, Tdp, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / terms(u).enthalpy_scale;
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

using Evaluation = StatePoint (*)(UnitSystem units, double Tdb, double value, double P);

// Each second property with its window kind, its entry fields and the evaluation from the value
// in the user's units.
struct KindRow {
  SecondProperty property;
  std::string_view kind;
  std::string_view ip_kind;
  const EntryField& field;
  const EntryField& ip_field;
  Evaluation evaluate;
  const EntryField& field_of(UnitSystem units) const {
    return units == UnitSystem::SI ? field : ip_field;
  }
};
// Both lookups below walk this table and return references into it, which stay valid while the
// program runs. A new kind needs a row here and a function of the Evaluation type; its SI text
// must differ from the others, as the first match wins.
const KindRow kKindRows[] = {
    {SecondProperty::WetBulb, kKindWetBulb, "Wet bulb Temperature (F)", kWetBulbField,
     kWetBulbFieldIp, from_wet_bulb},
    {SecondProperty::RelHum, kKindRelHum, kKindRelHum, kRelHumField, kRelHumFieldIp, from_rel_hum},
    {SecondProperty::Enthalpy, kKindEnthalpy, "Specific Enthalpy (Btu/lb)", kEnthalpyField,
     kEnthalpyFieldIp, from_enthalpy},
    {SecondProperty::HumRatio, kKindHumRatio, "Humidity Ratio (gr/lb)", kHumRatioField,
     kHumRatioFieldIp, from_hum_ratio},
    {SecondProperty::DewPoint, kKindDewPoint, "Dew Point Temperature (F)", kDewPointField,
     kDewPointFieldIp, from_dew_point}};

const KindRow& kind_row(SecondProperty property) {
  for (const KindRow& row : kKindRows) {
    if (row.property == property) return row;
  }
  throw std::invalid_argument("Unknown kind of second property");
}

// Matches the SI text in both unit systems. The IP text is for display: "Humidity Ratio (gr/lb)"
// would throw here.
const KindRow& kind_row(std::string_view kind) {
  for (const KindRow& row : kKindRows) {
    if (row.kind == kind) return row;
  }
  throw std::invalid_argument("Unknown kind of second property: \"" + std::string(kind) + "\"");
}

// The vapour pressure that the relative humidity gives at the dry bulb, Pa (psi).
double vapour_pressure(UnitSystem units, const StatePoint& point) {
  return point.RH / 100 * hygrocalc::GetSatVapPres(units, point.Tdb);
}

// The wet bulb of the driest air the library knows at this dry bulb and pressure.
double lowest_wet_bulb(UnitSystem units, const StatePoint& point) {
  return hygrocalc::GetTWetBulbFromHumRatio(units, point.Tdb, hygrocalc::MIN_HUM_RATIO, point.P);
}

void add_notices(UnitSystem units, const StatePoint& point, std::vector<std::string>& notices) {
  // Does not end the check, because a foggy state can also reach the total pressure below, and
  // then both notices are given.
  if (point.RH > 100) notices.push_back("above saturation: RH " + fixed(point.RH, 1) + " % — fog");
  const double vapour = vapour_pressure(units, point);
  if (vapour >= point.P) {
    notices.push_back("vapour pressure " + pressure_text(units, vapour) +
                      " at or above the total pressure " + pressure_text(units, point.P) +
                      ": no moist air has this state");
    return;
  }
  // A wet bulb too low for any real air leaves the humidity ratio at the library's minimum, so
  // this is where an entered wet bulb can disagree with the rest of the state.
  if (point.w <= hygrocalc::MIN_HUM_RATIO) {
    const UnitTerms& t = terms(units);
    const std::string degrees = " " + std::string(t.temperature_unit);
    const double lowest = lowest_wet_bulb(units, point);
    // The limit is rounded to the two decimals that the notice prints, so entering exactly the
    // printed limit draws no notice.
    if (point.Twb < round_to(lowest, 2)) {
      const double minimum = round_to(hygrocalc::MIN_HUM_RATIO * t.hum_ratio_scale, 4);
      notices.push_back("wet bulb " + format_plain_number(point.Twb) + degrees + " below " +
                        fixed(lowest, 2) + degrees +
                        ", the wet bulb of dry air: humidity ratio held at the minimum " +
                        format_plain_number(minimum) + " " +
                        std::string(value_field(units, SecondProperty::HumRatio).unit));
    }
  }
}

}  // namespace

const EntryField& value_field(std::string_view kind) {
  return kind_row(kind).field;
}

SecondProperty second_property_of(std::string_view kind) {
  return kind_row(kind).property;
}

const EntryField& value_field(hygrocalc::UnitSystem units, SecondProperty property) {
  return kind_row(property).field_of(units);
}

const EntryField& dry_bulb_field(hygrocalc::UnitSystem units) {
  return terms(units).dry_bulb;
}

const EntryField& altitude_field(hygrocalc::UnitSystem units) {
  return units == UnitSystem::SI ? kAltitudeField : kAltitudeFieldIp;
}

const EntryField& flow_field(hygrocalc::UnitSystem units) {
  return units == UnitSystem::SI ? kFlowRateField : kFlowRateFieldIp;
}

// Gives the text to show for a property; for looking a kind up again only the SI text serves.
std::string_view kind_text(hygrocalc::UnitSystem units, SecondProperty property) {
  const KindRow& row = kind_row(property);
  return units == UnitSystem::SI ? row.kind : row.ip_kind;
}

std::string field_caption(const EntryField& field) {
  std::string caption(field.name);
  caption.append(" (").append(field.unit).append(")");
  return caption;
}

// Looser than parse_entry: "", "-" and "." pass because more typing can still make them numbers,
// whereas parse_entry refuses them.
bool entry_text_allowed(const EntryField& field, std::string_view text) {
  // Takes off one sign only, so a second one fails the digit check below.
  if (field.negative_allowed && text.starts_with('-')) text.remove_prefix(1);
  return std::count(text.begin(), text.end(), '.') <= 1 &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == '.'; });
}

double parse_number(std::string_view text) {
  // std::from_chars alone would also take "inf", "nan", "1e5" and a leading minus, so the form is
  // checked first.
  if (!is_unsigned_decimal(text)) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a number");
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With the form known to be good, what is left to fail is the size: a number of 400 digits
  // without a leading zero passes the check above and is refused here.
  if (error != std::errc{} || end != text.data() + text.size()) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is out of the range of numbers");
  }
  return value;
}

double parse_entry(const EntryField& field, std::string_view text) {
  const bool negative = text.starts_with('-');
  // The sign is split off because parse_number accepts unsigned decimals only.
  const std::string_view digits = negative ? text.substr(1) : text;
  double magnitude = 0;
  try {
    magnitude = parse_number(digits);
  } catch (const std::invalid_argument& error) {
    // One exception type stands for three causes, told apart here: an empty entry, a malformed one
    // and one too large for a double. The malformed one is quoted with its sign, which
    // parse_number never saw.
    if (text.empty()) refuse(field, std::string(field.name) + ": not a number");
    if (!is_unsigned_decimal(digits)) {
      refuse(field, std::string(field.name) + ": \"" + std::string(text) + "\" is not a number");
    }
    refuse(field, std::string(field.name) + ": " + error.what());
  }
  // A magnitude of zero is let through, so "-0" is accepted even in a field that allows no
  // negative numbers.
  if (negative && magnitude != 0 && !field.negative_allowed) {
    refuse(field, quantity(field, -magnitude) + " cannot be negative");
  }
  // "-0" is zero, not a negative zero that would print as "-0.0".
  return negative ? 0.0 - magnitude : magnitude;
}

// Solves h = 1.006 t + w (2501 + 1.86 t) for w, with the matching constants in IP. 50 kJ/kg at 25
// °C gives (50 - 25.15) / (2501 + 46.5), about 0.00975 kg/kg. An enthalpy below that of dry air
// gives a negative result, which is not refused here but left to the library.
double hum_ratio_from_enthalpy(hygrocalc::UnitSystem units, double dry_bulb, double enthalpy) {
  return units == UnitSystem::SI
             ? (enthalpy - hygrocalc::CP_DRY_AIR_SI * dry_bulb) /
                   (hygrocalc::H_VAPOUR_AT_ZERO_SI + hygrocalc::CP_VAPOUR_SI * dry_bulb)
             : (enthalpy - hygrocalc::CP_DRY_AIR_IP * dry_bulb) /
                   (hygrocalc::H_VAPOUR_AT_ZERO_IP + hygrocalc::CP_VAPOUR_IP * dry_bulb);
}

double pressure_from_altitude_text(std::string_view altitude_text) {
  return pressure_from_altitude_text(hygrocalc::SI, altitude_text);
}

double pressure_from_altitude_text(hygrocalc::UnitSystem units, std::string_view altitude_text) {
  const EntryField& field = altitude_field(units);
  return standard_pressure(units, field, parse_entry(field, altitude_text));
}

double standard_pressure(hygrocalc::UnitSystem units, const EntryField& field, double altitude) {
  const bool si = units == UnitSystem::SI;
  // -500 m, and 44,330 m where the standard atmosphere ends, in m or ft.
  const double lowest = si ? kLowestAltitude : kLowestAltitude / 0.3048;
  // The exact bound decides, and the rounded one is only printed: -500 m is -1640.42 ft, told as
  // -1640 ft.
  if (altitude < lowest) {
    refuse(field, quantity(field, altitude) + " is below " +
                      format_plain_number(round_to(lowest, 0)) + " " + std::string(field.unit));
  }
  // The upper end is not compared beforehand. The library's std::domain_error is taken as the sign
  // that the altitude lies above the standard atmosphere, and it becomes a refusal of that entry;
  // other exceptions pass through.
  try {
    return hygrocalc::GetStandardAtmPressure(units, altitude);
  } catch (const std::domain_error&) {
    const std::string top = si ? "44,330 m" : "145,440 ft";
    refuse(field,
           std::string(field.name) + ": above " + top + ", where the standard atmosphere ends");
  }
}

StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure) {
  return evaluate_entries(hygrocalc::SI, kind, dry_bulb_text, value_text, pressure);
}

StatePoint evaluate_entries(hygrocalc::UnitSystem units, std::string_view kind,
                            std::string_view dry_bulb_text, std::string_view value_text,
                            double pressure) {
  // Parsed before the second value, so when both entries are bad the message is about the dry
  // bulb.
  const double Tdb = parse_entry(dry_bulb_field(units), dry_bulb_text);
  const KindRow& row = kind_row(kind);
  const double value = parse_entry(row.field_of(units), value_text);
  return evaluate_state(units, row.property, Tdb, value, pressure);
}

StatePoint evaluate_state(hygrocalc::UnitSystem units, SecondProperty property, double dry_bulb,
                          double value, double pressure) {
  const KindRow& row = kind_row(property);
  // Only the library's InvalidValue is retold as an entry error; other exceptions leave unchanged.
  // explain_refusal does not return, so no value is needed after the handler.
  try {
    return row.evaluate(units, dry_bulb, value, pressure);
  } catch (const hygrocalc::InvalidValue& error) {
    explain_refusal(units, row.field_of(units), dry_bulb, value, pressure, error.what());
  }
}

std::string state_notice(const StatePoint& point) {
  return state_notice(hygrocalc::SI, point);
}

std::string state_notice(hygrocalc::UnitSystem units, const StatePoint& point) {
  std::vector<std::string> notices;
  try {
    // The vector is filled in place, so notices added before an exception are kept and still reach
    // the text below.
    add_notices(units, point, notices);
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
  return final_values(hygrocalc::SI, point);
}

std::array<double, 9> unrounded_values(hygrocalc::UnitSystem units, const StatePoint& point) {
  const UnitTerms& t = terms(units);
  // RowDecimals counts its rows in this order, so moving a value here means moving its decimals
  // too. In SI, 101325 Pa becomes 101.325 and 0.0093 kg/kg becomes 9.3; the last value is the
  // reciprocal of the volume.
  return {point.P / t.pressure_scale,  point.Tdb, point.Twb, point.RH,   point.Tdp,
          point.w * t.hum_ratio_scale, point.h,   point.v,   1 / point.v};
}

namespace {

// Decimals per row, -1 for the dry bulb, which is shown as entered.
using RowDecimals = std::array<int, 9>;
// Used by both final_values and table_values, which therefore agree in SI; only IP has two sets of
// decimals.
constexpr RowDecimals kSiDecimals{3, -1, 2, 1, 2, 4, 2, 3, 3};

std::array<double, 9> rounded_values(hygrocalc::UnitSystem units, const StatePoint& point,
                                     const RowDecimals& decimals) {
  std::array<double, 9> values = unrounded_values(units, point);
  for (std::size_t row = 0; row < values.size(); ++row) {
    // A negative count leaves the value alone: a dry bulb of 21.375 stays as it is, while a wet
    // bulb of 17.846 becomes 17.85.
    if (decimals[row] >= 0) values[row] = round_to(values[row], decimals[row]);
  }
  return values;
}

}  // namespace

std::array<double, 9> final_values(hygrocalc::UnitSystem units, const StatePoint& point) {
  // IP keeps about the same significant digits as SI: psi and lb/ft³ are smaller numbers than
  // kPa and kg/m³, grains per pound larger than grams per kilogram.
  constexpr RowDecimals kIpDecimals{4, -1, 2, 1, 2, 3, 2, 3, 5};
  return rounded_values(units, point, units == UnitSystem::SI ? kSiDecimals : kIpDecimals);
}

std::array<double, 9> table_values(hygrocalc::UnitSystem units, const StatePoint& point) {
  // Three rows have one decimal fewer than in final_values: the pressure, the humidity ratio and
  // the reciprocal volume. A pressure of 14.6959 psi is 14.696 here.
  constexpr RowDecimals kIpDecimals{3, -1, 2, 1, 2, 2, 2, 3, 4};
  return rounded_values(units, point, units == UnitSystem::SI ? kSiDecimals : kIpDecimals);
}

}  // namespace kelvora
