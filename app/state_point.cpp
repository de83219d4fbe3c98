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

StatePoint from_wet_bulb(double Tdb, double Twb, double P) {
  const double w = hygrocalc::GetHumRatioFromTWetBulb(Tdb, Twb, P);
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(Tdb, w) / 1000;
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_rel_hum(double Tdb, double rel_hum, double P) {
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
  const double w = (h - 1.006 * Tdb) / (2501 + 1.86 * Tdb);
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(Tdb, w, P);
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

StatePoint from_hum_ratio(double Tdb, double w, double P) {
  const double RH = hygrocalc::GetRelHumFromHumRatio(Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(Tdb, w, P);
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(Tdb, w, P);
  const double h = hygrocalc::GetMoistAirEnthalpy(Tdb, w) / 1000;
  const double v = hygrocalc::GetMoistAirVolume(Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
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

StatePoint evaluate_state_point(std::string_view kind, std::string_view dry_bulb_text,
                                std::string_view value_text, double pressure) {
  const double Tdb = parse_number(dry_bulb_text);
  if (kind == kKindWetBulb) return from_wet_bulb(Tdb, parse_number(value_text), pressure);
  if (kind == kKindRelHum) return from_rel_hum(Tdb, parse_number(value_text) / 100, pressure);
  if (kind == kKindEnthalpy) return from_enthalpy(Tdb, parse_number(value_text), pressure);
  if (kind == kKindHumRatio) return from_hum_ratio(Tdb, parse_number(value_text) / 1000, pressure);
  throw std::invalid_argument("Unknown kind of second property: \"" + std::string(kind) + "\"");
}

std::array<double, 9> final_values(const StatePoint& point) {
  return {round_to(point.P / 1000, 3), point.Tdb,
          round_to(point.Twb, 2),      round_to(point.RH, 1),
          round_to(point.Tdp, 2),      round_to(point.w * 1000, 4),
          round_to(point.h, 2),        round_to(point.v, 3),
          round_to(1 / point.v, 3)};
}

}  // namespace kelvora
