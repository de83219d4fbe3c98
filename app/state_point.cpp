#include "app/state_point.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "app/number_format.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

namespace {

bool is_unsigned_decimal(std::string_view text) {
  const auto points = std::count(text.begin(), text.end(), '.');
  const auto digits =
      std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits > 0 && points <= 1 && digits + points == static_cast<long>(text.size());
}

// Library units of enthalpy per kJ/kg (SI) or Btu/lb (IP), of humidity ratio per g/kg or gr/lb.
double enthalpy_scale(hygrocalc::UnitSystem units) {
  return units == hygrocalc::SI ? 1000 : 1;
}
double hum_ratio_scale(hygrocalc::UnitSystem units) {
  return units == hygrocalc::SI ? 1000 : 7000;
}

StatePoint from_wet_bulb(hygrocalc::UnitSystem u, double Tdb, double Twb, double P) {
  const double w = hygrocalc::GetHumRatioFromTWetBulb(u, Tdb, Twb, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / enthalpy_scale(u);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_rel_hum(hygrocalc::UnitSystem u, double Tdb, double rel_hum, double P) {
  const double w = hygrocalc::GetHumRatioFromRelHum(u, Tdb, rel_hum, P);
  const double Tdp = hygrocalc::GetTDewPointFromRelHum(u, Tdb, rel_hum);
  const double Twb = hygrocalc::GetTWetBulbFromRelHum(u, Tdb, rel_hum, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / enthalpy_scale(u);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, rel_hum * 100, Tdp, w, h, v};
}

// The humidity ratio comes from the moist-air enthalpy relation itself, without the library's
// clamp, so an enthalpy below that of dry air reaches the library as a negative humidity ratio.
StatePoint from_enthalpy(hygrocalc::UnitSystem u, double Tdb, double h, double P) {
  const double w = u == hygrocalc::SI ? (h - 1.006 * Tdb) / (2501 + 1.86 * Tdb)
                                      : (h - 0.24 * Tdb) / (1061 + 0.444 * Tdb);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_hum_ratio(hygrocalc::UnitSystem u, double Tdb, double w, double P) {
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(u, Tdb, w, P);
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / enthalpy_scale(u);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

// A dew point above the dry bulb is kept, as a state above saturation, like a humidity ratio
// above saturation; the entered dew point is shown unchanged.
StatePoint from_dew_point(hygrocalc::UnitSystem u, double Tdb, double Tdp, double P) {
  const double w = hygrocalc::GetHumRatioFromTDewPoint(u, Tdp, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(u, Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(u, Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(u, Tdb, w) / enthalpy_scale(u);
  const double v = hygrocalc::GetMoistAirVolume(u, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

SecondProperty second_property_of_kind(std::string_view kind) {
  if (kind == kKindWetBulb) return SecondProperty::WetBulb;
  if (kind == kKindRelHum) return SecondProperty::RelHum;
  if (kind == kKindEnthalpy) return SecondProperty::Enthalpy;
  if (kind == kKindHumRatio) return SecondProperty::HumRatio;
  throw std::invalid_argument("Unknown kind of second property: \"" + std::string(kind) + "\"");
}

}  // namespace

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

double pressure_from_altitude_text(std::string_view altitude_text) {
  return hygrocalc::GetStandardAtmPressure(parse_number(altitude_text));
}

StatePoint evaluate_state(hygrocalc::UnitSystem units, SecondProperty kind, double dry_bulb,
                          double value, double pressure) {
  switch (kind) {
    case SecondProperty::WetBulb:
      return from_wet_bulb(units, dry_bulb, value, pressure);
    case SecondProperty::RelHum:
      return from_rel_hum(units, dry_bulb, value / 100, pressure);
    case SecondProperty::Enthalpy:
      return from_enthalpy(units, dry_bulb, value, pressure);
    case SecondProperty::HumRatio:
      return from_hum_ratio(units, dry_bulb, value / hum_ratio_scale(units), pressure);
    case SecondProperty::DewPoint:
      return from_dew_point(units, dry_bulb, value, pressure);
  }
  throw std::invalid_argument("Unknown kind of second property");
}

StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure) {
  const double Tdb = parse_number(dry_bulb_text);
  const SecondProperty property = second_property_of_kind(kind);
  return evaluate_state(hygrocalc::SI, property, Tdb, parse_number(value_text), pressure);
}

std::array<double, 9> final_values(const StatePoint& point) {
  return final_values(hygrocalc::SI, point);
}

std::array<double, 9> unrounded_values(hygrocalc::UnitSystem units, const StatePoint& point) {
  const double pressure = units == hygrocalc::SI ? point.P / 1000 : point.P;
  return {pressure, point.Tdb, point.Twb,  point.RH, point.Tdp, point.w * hum_ratio_scale(units),
          point.h,  point.v,   1 / point.v};
}

std::array<double, 9> final_values(hygrocalc::UnitSystem units, const StatePoint& point) {
  // Decimals per row; IP keeps about the same significant digits as SI: psi and lb/ft³ are
  // smaller numbers than kPa and kg/m³, grains per pound larger than grams per kilogram.
  constexpr std::array<int, 9> kSiDecimals{3, -1, 2, 1, 2, 4, 2, 3, 3};
  constexpr std::array<int, 9> kIpDecimals{4, -1, 2, 1, 2, 3, 2, 3, 5};
  const auto& decimals = units == hygrocalc::SI ? kSiDecimals : kIpDecimals;
  std::array<double, 9> values = unrounded_values(units, point);
  for (std::size_t row = 0; row < values.size(); ++row) {
    // The dry bulb is shown as entered.
    if (decimals[row] >= 0) values[row] = round_to(values[row], decimals[row]);
  }
  return values;
}

}  // namespace kelvora
