/*
 * Converts window quantities between SI and IP, then turns converted numbers into entry text.
 * Equal systems return the value or flow text untouched, so nothing typed is rounded without a
 * switch. Humidity ratios pass through the unscaled mass ratio, and an enthalpy is rebuilt from
 * that ratio and the converted dry bulb.
 */
#include "app/unit_conversion.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "app/number_format.hpp"

namespace kelvora {
namespace {

// The humidity ratio is kg/kg or lb/lb here, not the scaled figure shown, and the dry bulb must
// already be in `units`.
double enthalpy_of_hum_ratio(UnitSystem units, double dry_bulb, double hum_ratio) {
  return is_si(units)
             ? hygrocalc::CP_DRY_AIR_SI * dry_bulb +
                   hum_ratio * (hygrocalc::H_VAPOUR_AT_ZERO_SI + hygrocalc::CP_VAPOUR_SI * dry_bulb)
             : hygrocalc::CP_DRY_AIR_IP * dry_bulb +
                   hum_ratio *
                       (hygrocalc::H_VAPOUR_AT_ZERO_IP + hygrocalc::CP_VAPOUR_IP * dry_bulb);
}

}  // namespace

double convert_temperature(UnitSystem from, UnitSystem to, double value) {
  if (from == to) return value;
  return is_si(from) ? value * 1.8 + 32 : (value - 32) / 1.8;
}

double convert_altitude(UnitSystem from, UnitSystem to, double value) {
  if (from == to) return value;
  return is_si(from) ? value / kMetresPerFoot : value * kMetresPerFoot;
}

double convert_flow(UnitSystem from, UnitSystem to, double value) {
  if (from == to) return value;
  return is_si(from) ? value / kCubicMetresPerHourPerCfm : value * kCubicMetresPerHourPerCfm;
}

double shown_hum_ratio_scale(UnitSystem units) {
  return is_si(units) ? 1000.0 : 7000.0;
}

double convert_second_value(UnitSystem from, UnitSystem to, SecondProperty property,
                            double dry_bulb, double value) {
  if (from == to) return value;
  switch (property) {
    case SecondProperty::WetBulb:
    case SecondProperty::DewPoint:
      return convert_temperature(from, to, value);
    case SecondProperty::RelHum:
      return value;
    case SecondProperty::HumRatio:
      // 8.05 g/kg is 0.00805 kg/kg, shown as 56.35 gr/lb.
      return value / shown_hum_ratio_scale(from) * shown_hum_ratio_scale(to);
    // The ratio is found with the dry bulb in the old system, then the enthalpy with the dry bulb
    // in the new one; mixing the two would describe different air.
    case SecondProperty::Enthalpy:
      return enthalpy_of_hum_ratio(to, convert_temperature(from, to, dry_bulb),
                                   hum_ratio_from_enthalpy(from, dry_bulb, value));
  }
  return value;
}

std::pair<double, double> convert_chart_point(UnitSystem from, UnitSystem to,
                                              std::pair<double, double> point) {
  return {convert_temperature(from, to, point.first),
          point.second / shown_hum_ratio_scale(from) * shown_hum_ratio_scale(to)};
}

std::string converted_entry_text(double value, int decimals) {
  // Callers see the same exception type as for unreadable text, so flow_text_in handles both in
  // one catch.
  if (!std::isfinite(value)) throw std::invalid_argument("The converted value is out of range");
  // Plain digits, as an entry holds them, also for huge values; adding zero turns a rounded
  // -0.0 into 0.
  const double rounded = round_to(value, decimals) + 0.0;
  // The largest double has 309 digits before the point, so the buffer also holds the sign, the
  // point and up to 88 decimals.
  std::array<char, 400> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, rounded);
  std::string digits = text.data();
  // Zeros are trimmed only after a point: "95.00" becomes "95", while "2000" without decimals
  // keeps its zeros.
  if (digits.find('.') != std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') digits.pop_back();
  }
  return digits == "-0" ? "0" : digits;
}

std::string flow_text_in(UnitSystem typed, UnitSystem units, const std::string& text) {
  if (typed == units) return text;
  try {
    return converted_entry_text(convert_flow(typed, units, parse_entry(flow_field(typed), text)),
                                2);
  } catch (const std::invalid_argument&) {
    return text;
  }
}

}  // namespace kelvora
