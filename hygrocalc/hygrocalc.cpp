#include "hygrocalc/hygrocalc.hpp"

#include <algorithm>
#include <cmath>

namespace hygrocalc {

namespace {

std::optional<UnitSystem> selected_units;
// Only read by the solvers, which cannot run before a selection replaces it.
double tolerance = 1.0;

// Ratio of the molecular masses of water and dry air; the same in both systems.
constexpr double kMolarMassRatio = 0.621945;

// Validity range of the saturation-pressure equations, also the dew-point solver's bounds.
struct TemperatureRange {
  double low, high;
  const char* message;
};
constexpr TemperatureRange kValidRangeIP{-148, 392,
                                         "Dry bulb temperature must be in range [-148, 392]°F"};
constexpr TemperatureRange kValidRangeSI{-100, 200,
                                         "Dry bulb temperature must be in range [-100, 200]°C"};

const TemperatureRange& valid_range(bool ip) {
  return ip ? kValidRangeIP : kValidRangeSI;
}

// Hyland-Wexler coefficients; C1..C7 over ice, C8..C13 over liquid water.
struct SatPresCoefficients {
  double c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
};
constexpr SatPresCoefficients kSatPresSI{
    -5.6745359e+03, 6.3925247e+00,  -9.6778430e-03, 6.2215701e-07, 2.0747825e-09,
    -9.4840240e-13, 4.1635019e+00,  -5.8002206e+03, 1.3914993e+00, -4.8640239e-02,
    4.1764768e-05,  -1.4452093e-08, 6.5459673e+00};
constexpr SatPresCoefficients kSatPresIP{
    -1.0214165e+04, -4.8932428e+00, -5.3765794e-03, 1.9202377e-07,  3.5575832e-10,
    -9.0344688e-14, 4.1635019e+00,  -1.0440397e+04, -1.1294650e+01, -2.7022355e-02,
    1.2890360e-05,  -2.4780681e-09, 6.5459673e+00};

[[noreturn]] void fail(const char* message) {
  throw InvalidValue(message);
}

double clamp_hum_ratio(double HumRatio) {
  return std::max(HumRatio, MIN_HUM_RATIO);
}

// Each check states what it accepts, so that a NaN is refused instead of passed on.
void check_hum_ratio_is_negative(double HumRatio) {
  if (!(HumRatio >= 0)) fail("Humidity ratio is negative");
}

void check_hum_ratio_cannot_be_negative(double HumRatio) {
  if (!(HumRatio >= 0)) fail("Humidity ratio cannot be negative");
}

void check_rel_hum(double RelHum) {
  if (!(RelHum >= 0 && RelHum <= 1)) fail("Relative humidity is outside range [0, 1]");
}

void check_vap_pres(double VapPres) {
  if (!(VapPres >= 0)) fail("Partial pressure of water vapor in moist air cannot be negative");
}

void check_t_wet_bulb(double TDryBulb, double TWetBulb) {
  if (!(TWetBulb <= TDryBulb)) fail("Wet bulb temperature is above dry bulb temperature");
}

void check_t_dew_point(double TDryBulb, double TDewPoint) {
  if (!(TDewPoint <= TDryBulb)) fail("Dew point temperature is above dry bulb temperature");
}

double absolute_temperature(bool ip, double T) {
  return ip ? GetTRankineFromTFahrenheit(T) : GetTKelvinFromTCelsius(T);
}

bool is_over_ice(bool ip, double TDryBulb) {
  return TDryBulb <= (ip ? TRIPLE_POINT_WATER_IP : TRIPLE_POINT_WATER_SI);
}

// ln of the saturation pressure without the range check, for a selected system.
double ln_sat_vap_pres(bool ip, double TDryBulb) {
  const SatPresCoefficients& c = ip ? kSatPresIP : kSatPresSI;
  const double T = absolute_temperature(ip, TDryBulb);
  // The logarithm first: the call clobbers every register that would hold the polynomial.
  const double ln_T = std::log(T);
  if (is_over_ice(ip, TDryBulb)) {
    return c.c1 / T + c.c2 + T * (c.c3 + T * (c.c4 + T * (c.c5 + T * c.c6))) + c.c7 * ln_T;
  }
  return c.c8 / T + c.c9 + T * (c.c10 + T * (c.c11 + T * c.c12)) + c.c13 * ln_T;
}

// The solvers work on the logarithm directly, saving an exp and a log per step.
double checked_ln_sat_vap_pres(bool ip, double TDryBulb) {
  const TemperatureRange& range = valid_range(ip);
  if (!(TDryBulb >= range.low && TDryBulb <= range.high)) fail(range.message);
  return ln_sat_vap_pres(ip, TDryBulb);
}

double d_ln_sat_vap_pres(bool ip, double TDryBulb) {
  const SatPresCoefficients& c = ip ? kSatPresIP : kSatPresSI;
  const double T = absolute_temperature(ip, TDryBulb);
  if (is_over_ice(ip, TDryBulb)) {
    return -c.c1 / (T * T) + c.c3 + T * (2 * c.c4 + T * (3 * c.c5 + T * 4 * c.c6)) + c.c7 / T;
  }
  return -c.c8 / (T * T) + c.c10 + T * (2 * c.c11 + T * 3 * c.c12) + c.c13 / T;
}

// Saturation pressures at the ends of the validity range: the bounds of the dew-point solver.
struct VapPresBounds {
  double low, high;
};
VapPresBounds make_vap_pres_bounds(bool ip) {
  const TemperatureRange& range = valid_range(ip);
  return {std::exp(ln_sat_vap_pres(ip, range.low)), std::exp(ln_sat_vap_pres(ip, range.high))};
}
const VapPresBounds& vap_pres_bounds(bool ip) {
  static const VapPresBounds imperial = make_vap_pres_bounds(true);
  static const VapPresBounds si = make_vap_pres_bounds(false);
  return ip ? imperial : si;
}

}  // namespace

void SetUnitSystem(UnitSystem Units) {
  if (Units != UnitSystem::IP && Units != UnitSystem::SI) {
    fail("The system of units has to be either SI or IP.");
  }
  selected_units = Units;
  // 0.001 K in Fahrenheit degrees, as the double product rather than the literal 0.0018.
  tolerance = Units == UnitSystem::IP ? 0.001 * 1.8 : 0.001;
}

std::optional<UnitSystem> GetUnitSystem() {
  return selected_units;
}

bool isIP() {
  if (!selected_units) fail("The system of units has not been defined.");
  return *selected_units == UnitSystem::IP;
}

double GetTolerance() {
  return tolerance;
}

double GetTRankineFromTFahrenheit(double TFahrenheit) {
  return TFahrenheit + ZERO_FAHRENHEIT_AS_RANKINE;
}
double GetTFahrenheitFromTRankine(double TRankine) {
  return TRankine - ZERO_FAHRENHEIT_AS_RANKINE;
}
double GetTKelvinFromTCelsius(double TCelsius) {
  return TCelsius + ZERO_CELSIUS_AS_KELVIN;
}
double GetTCelsiusFromTKelvin(double TKelvin) {
  return TKelvin - ZERO_CELSIUS_AS_KELVIN;
}

double GetSatVapPres(double TDryBulb) {
  return std::exp(checked_ln_sat_vap_pres(isIP(), TDryBulb));
}

double dLnPws_(double TDryBulb) {
  return d_ln_sat_vap_pres(isIP(), TDryBulb);
}

double GetTDewPointFromVapPres(double TDryBulb, double VapPres) {
  const bool ip = isIP();
  const TemperatureRange& range = valid_range(ip);
  const VapPresBounds& bounds = vap_pres_bounds(ip);
  if (!(VapPres >= bounds.low && VapPres <= bounds.high)) {
    fail("Partial pressure of water vapor is outside range of validity of equations");
  }
  const double ln_vap_pres = std::log(VapPres);
  double t_dew_point = TDryBulb;
  for (int iteration = 1;; ++iteration) {
    const double previous = t_dew_point;
    const double ln_sat = checked_ln_sat_vap_pres(ip, previous);
    t_dew_point = previous - (ln_sat - ln_vap_pres) / d_ln_sat_vap_pres(ip, previous);
    t_dew_point = std::min(std::max(t_dew_point, range.low), range.high);
    if (std::abs(t_dew_point - previous) <= tolerance) break;
    if (iteration > MAX_ITER_COUNT) {
      fail("Convergence not reached in GetTDewPointFromVapPres. Stopping.");
    }
  }
  return std::min(t_dew_point, TDryBulb);
}

double GetVapPresFromTDewPoint(double TDewPoint) {
  return GetSatVapPres(TDewPoint);
}

double GetVapPresFromRelHum(double TDryBulb, double RelHum) {
  check_rel_hum(RelHum);
  return RelHum * GetSatVapPres(TDryBulb);
}

double GetRelHumFromVapPres(double TDryBulb, double VapPres) {
  check_vap_pres(VapPres);
  return VapPres / GetSatVapPres(TDryBulb);
}

double GetHumRatioFromVapPres(double VapPres, double Pressure) {
  check_vap_pres(VapPres);
  return clamp_hum_ratio(kMolarMassRatio * VapPres / (Pressure - VapPres));
}

double GetVapPresFromHumRatio(double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  return Pressure * w / (kMolarMassRatio + w);
}

double GetSatHumRatio(double TDryBulb, double Pressure) {
  const double sat_vap_pres = GetSatVapPres(TDryBulb);
  return clamp_hum_ratio(kMolarMassRatio * sat_vap_pres / (Pressure - sat_vap_pres));
}

double GetHumRatioFromRelHum(double TDryBulb, double RelHum, double Pressure) {
  check_rel_hum(RelHum);
  return GetHumRatioFromVapPres(GetVapPresFromRelHum(TDryBulb, RelHum), Pressure);
}

double GetRelHumFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  return GetRelHumFromVapPres(TDryBulb, GetVapPresFromHumRatio(HumRatio, Pressure));
}

double GetHumRatioFromTDewPoint(double TDewPoint, double Pressure) {
  return GetHumRatioFromVapPres(GetSatVapPres(TDewPoint), Pressure);
}

double GetTDewPointFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  return GetTDewPointFromVapPres(TDryBulb, GetVapPresFromHumRatio(HumRatio, Pressure));
}

double GetTDewPointFromRelHum(double TDryBulb, double RelHum) {
  check_rel_hum(RelHum);
  return GetTDewPointFromVapPres(TDryBulb, GetVapPresFromRelHum(TDryBulb, RelHum));
}

double GetRelHumFromTDewPoint(double TDryBulb, double TDewPoint) {
  check_t_dew_point(TDryBulb, TDewPoint);
  const double vap_pres = GetSatVapPres(TDewPoint);
  return vap_pres / GetSatVapPres(TDryBulb);
}

double GetHumRatioFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  const double ws = GetSatHumRatio(TWetBulb, Pressure);
  const double t = TDryBulb, tw = TWetBulb;
  double w;
  if (isIP()) {
    if (tw >= FREEZING_POINT_WATER_IP) {
      w = ((1093 - 0.556 * tw) * ws - 0.24 * (t - tw)) / (1093 + 0.444 * t - tw);
    } else {
      w = ((1220 - 0.04 * tw) * ws - 0.24 * (t - tw)) / (1220 + 0.444 * t - 0.48 * tw);
    }
  } else if (tw >= FREEZING_POINT_WATER_SI) {
    w = ((2501 - 2.326 * tw) * ws - 1.006 * (t - tw)) / (2501 + 1.86 * t - 4.186 * tw);
  } else {
    w = ((2830 - 0.24 * tw) * ws - 1.006 * (t - tw)) / (2830 + 1.86 * t - 2.1 * tw);
  }
  return clamp_hum_ratio(w);
}

double GetTWetBulbFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  double lower = GetTDewPointFromHumRatio(TDryBulb, w, Pressure);
  double upper = TDryBulb;
  double estimate = (lower + upper) / 2;
  for (int iteration = 1; upper - lower > tolerance; ++iteration) {
    if (GetHumRatioFromTWetBulb(TDryBulb, estimate, Pressure) > w) {
      upper = estimate;
    } else {
      lower = estimate;
    }
    estimate = (upper + lower) / 2;
    if (iteration >= MAX_ITER_COUNT) {
      fail("Convergence not reached in GetTWetBulbFromHumRatio. Stopping.");
    }
  }
  return estimate;
}

double GetTWetBulbFromRelHum(double TDryBulb, double RelHum, double Pressure) {
  check_rel_hum(RelHum);
  return GetTWetBulbFromHumRatio(TDryBulb, GetHumRatioFromRelHum(TDryBulb, RelHum, Pressure),
                                 Pressure);
}

double GetTWetBulbFromTDewPoint(double TDryBulb, double TDewPoint, double Pressure) {
  check_t_dew_point(TDryBulb, TDewPoint);
  return GetTWetBulbFromHumRatio(TDryBulb, GetHumRatioFromTDewPoint(TDewPoint, Pressure), Pressure);
}

double GetRelHumFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  return GetRelHumFromHumRatio(TDryBulb, GetHumRatioFromTWetBulb(TDryBulb, TWetBulb, Pressure),
                               Pressure);
}

double GetTDewPointFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  return GetTDewPointFromHumRatio(TDryBulb, GetHumRatioFromTWetBulb(TDryBulb, TWetBulb, Pressure),
                                  Pressure);
}

double GetMoistAirEnthalpy(double TDryBulb, double HumRatio) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  const double t = TDryBulb;
  if (isIP()) return 0.24 * t + w * (1061 + 0.444 * t);
  return (1.006 * t + w * (2501. + 1.86 * t)) * 1000;
}

double GetMoistAirVolume(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  if (isIP()) {
    return R_DA_IP * GetTRankineFromTFahrenheit(TDryBulb) * (1 + 1.607858 * w) / (144 * Pressure);
  }
  return R_DA_SI * GetTKelvinFromTCelsius(TDryBulb) * (1 + 1.607858 * w) / Pressure;
}

double GetStandardAtmPressure(double Altitude) {
  const bool ip = isIP();
  const double base = 1 - (ip ? 6.8754e-06 : 2.25577e-05) * Altitude;
  if (!(base >= 0)) throw std::domain_error("Altitude is above the top of the standard atmosphere");
  return (ip ? 14.696 : 101325) * std::pow(base, 5.2559);
}

double GetSpecificHumFromHumRatio(double HumRatio) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  return w / (1 + w);
}

double GetHumRatioFromSpecificHum(double SpecificHum) {
  if (!(SpecificHum >= 0 && SpecificHum < 1)) fail("Specific humidity is outside range [0, 1)");
  return clamp_hum_ratio(SpecificHum / (1 - SpecificHum));
}

double GetDryAirEnthalpy(double TDryBulb) {
  return isIP() ? 0.24 * TDryBulb : 1006 * TDryBulb;
}

double GetDryAirDensity(double TDryBulb, double Pressure) {
  if (isIP()) return 144 * Pressure / R_DA_IP / GetTRankineFromTFahrenheit(TDryBulb);
  return Pressure / R_DA_SI / GetTKelvinFromTCelsius(TDryBulb);
}

double GetDryAirVolume(double TDryBulb, double Pressure) {
  if (isIP()) return R_DA_IP * GetTRankineFromTFahrenheit(TDryBulb) / (144 * Pressure);
  return R_DA_SI * GetTKelvinFromTCelsius(TDryBulb) / Pressure;
}

double GetTDryBulbFromEnthalpyAndHumRatio(double MoistAirEnthalpy, double HumRatio) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  if (isIP()) return (MoistAirEnthalpy - 1061 * w) / (0.24 + 0.444 * w);
  return (MoistAirEnthalpy / 1000 - 2501 * w) / (1.006 + 1.86 * w);
}

double GetHumRatioFromEnthalpyAndTDryBulb(double MoistAirEnthalpy, double TDryBulb) {
  const double t = TDryBulb;
  if (isIP()) return clamp_hum_ratio((MoistAirEnthalpy - 0.24 * t) / (1061 + 0.444 * t));
  return clamp_hum_ratio((MoistAirEnthalpy / 1000 - 1.006 * t) / (2501 + 1.86 * t));
}

double GetSatAirEnthalpy(double TDryBulb, double Pressure) {
  return GetMoistAirEnthalpy(TDryBulb, GetSatHumRatio(TDryBulb, Pressure));
}

double GetVaporPressureDeficit(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double rel_hum = GetRelHumFromHumRatio(TDryBulb, HumRatio, Pressure);
  return GetSatVapPres(TDryBulb) * (1 - rel_hum);
}

double GetDegreeOfSaturation(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  return clamp_hum_ratio(HumRatio) / GetSatHumRatio(TDryBulb, Pressure);
}

double GetMoistAirDensity(double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  return (1 + w) / GetMoistAirVolume(TDryBulb, w, Pressure);
}

double GetTDryBulbFromMoistAirVolumeAndHumRatio(double MoistAirVolume, double HumRatio,
                                                double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  if (isIP()) {
    return GetTFahrenheitFromTRankine(MoistAirVolume * 144 * Pressure /
                                      (R_DA_IP * (1 + 1.607858 * w)));
  }
  return GetTCelsiusFromTKelvin(MoistAirVolume * Pressure / (R_DA_SI * (1 + 1.607858 * w)));
}

double GetStandardAtmTemperature(double Altitude) {
  return isIP() ? 59 - 0.0035662 * Altitude : 15 - 0.0065 * Altitude;
}

double GetSeaLevelPressure(double StationPressure, double Altitude, double TDryBulb) {
  double scale_height;
  if (isIP()) {
    const double t_column = TDryBulb + 0.0036 * Altitude / 2;
    scale_height = 53.351 * GetTRankineFromTFahrenheit(t_column);
  } else {
    const double t_column = TDryBulb + 0.0065 * Altitude / 2;
    scale_height = 287.055 * GetTKelvinFromTCelsius(t_column) / 9.807;
  }
  return StationPressure * std::exp(Altitude / scale_height);
}

double GetStationPressure(double SeaLevelPressure, double Altitude, double TDryBulb) {
  return SeaLevelPressure / GetSeaLevelPressure(1, Altitude, TDryBulb);
}

std::array<double, 7> CalcPsychrometricsFromTWetBulb(double TDryBulb, double TWetBulb,
                                                     double Pressure) {
  const double w = GetHumRatioFromTWetBulb(TDryBulb, TWetBulb, Pressure);
  const double t_dew_point = GetTDewPointFromHumRatio(TDryBulb, w, Pressure);
  const double rel_hum = GetRelHumFromHumRatio(TDryBulb, w, Pressure);
  const double vap_pres = GetVapPresFromHumRatio(w, Pressure);
  const double enthalpy = GetMoistAirEnthalpy(TDryBulb, w);
  const double volume = GetMoistAirVolume(TDryBulb, w, Pressure);
  const double saturation = GetDegreeOfSaturation(TDryBulb, w, Pressure);
  return {w, t_dew_point, rel_hum, vap_pres, enthalpy, volume, saturation};
}

std::array<double, 7> CalcPsychrometricsFromTDewPoint(double TDryBulb, double TDewPoint,
                                                      double Pressure) {
  const double w = GetHumRatioFromTDewPoint(TDewPoint, Pressure);
  const double t_wet_bulb = GetTWetBulbFromHumRatio(TDryBulb, w, Pressure);
  const double rel_hum = GetRelHumFromHumRatio(TDryBulb, w, Pressure);
  const double vap_pres = GetVapPresFromHumRatio(w, Pressure);
  const double enthalpy = GetMoistAirEnthalpy(TDryBulb, w);
  const double volume = GetMoistAirVolume(TDryBulb, w, Pressure);
  const double saturation = GetDegreeOfSaturation(TDryBulb, w, Pressure);
  return {w, t_wet_bulb, rel_hum, vap_pres, enthalpy, volume, saturation};
}

std::array<double, 7> CalcPsychrometricsFromRelHum(double TDryBulb, double RelHum,
                                                   double Pressure) {
  const double w = GetHumRatioFromRelHum(TDryBulb, RelHum, Pressure);
  const double t_wet_bulb = GetTWetBulbFromHumRatio(TDryBulb, w, Pressure);
  const double t_dew_point = GetTDewPointFromHumRatio(TDryBulb, w, Pressure);
  const double vap_pres = GetVapPresFromHumRatio(w, Pressure);
  const double enthalpy = GetMoistAirEnthalpy(TDryBulb, w);
  const double volume = GetMoistAirVolume(TDryBulb, w, Pressure);
  const double saturation = GetDegreeOfSaturation(TDryBulb, w, Pressure);
  return {w, t_wet_bulb, t_dew_point, vap_pres, enthalpy, volume, saturation};
}

}  // namespace hygrocalc
