/*
 * Converts between the measures of moisture in air (humidity ratio, relative humidity, vapor
 * pressure, dew point, wet bulb) and derives enthalpy, volume, density and atmospheric pressure
 * from them, in SI or IP units. Conversions mostly pass through vapor pressure and humidity ratio,
 * with saturation pressure as the link to temperature. The explicit forms take the unit system as
 * an argument and look up one constant table; the global forms pass on the process-wide selection,
 * so SetUnitSystem has to run before them. Dew point is found by Newton steps and wet bulb by
 * bisection, which starts from the dew point. Refused input and failed convergence end in an
 * exception.
 */
#include "hygrocalc/hygrocalc.hpp"

#include <algorithm>
#include <cmath>

namespace hygrocalc {

namespace {

// Empty until SetUnitSystem succeeds. The forms that take a UnitSystem never read it, so they can
// be mixed freely with a different selection.
std::optional<UnitSystem> selected_units;
// What GetTolerance() reports before a selection; no solver can run with it.
double tolerance = 1.0;

// Stands for "no selection" where the global-form functions forward to the explicit ones, so
// that a missing selection is reported at the same step of a calculation as a wrong value.
constexpr auto kNoSelection = static_cast<UnitSystem>(-1);

// Ratio of the molecular masses of water and dry air; the same in both systems.
constexpr double kMolarMassRatio = 0.621945;

// Validity range of the saturation-pressure equations, also the dew-point solver's bounds.
struct TemperatureRange {
  // Both ends are accepted, and are in the system's own scale, not absolute: -148 °F and 392 °F
  // are the same temperatures as -100 °C and 200 °C.
  double low, high;
  const char* message;
};

// Hyland-Wexler coefficients; C1..C7 over ice, C8..C13 over liquid water.
struct SatPresCoefficients {
  // The polynomial is in absolute temperature, and its result is the natural logarithm of the
  // pressure, not the pressure.
  double c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
};

// Coefficients of the wet-bulb relation
// W = ((a - b·Twb)·Ws - c·(T - Twb)) / (a + d·T - e·Twb).
struct WetBulbCoefficients {
  // The first three build the numerator and a, d, e the denominator; a enters both, so changing it
  // moves both sides.
  double a, b, c, d, e;
};

// Everything that differs between the two unit systems, so that each formula is written once.
// Scale factors of 1 leave the other system's arithmetic exactly as it would be without them.
struct SystemConstants {
  // The two tables below fill these fields with designated initializers, which must keep the
  // declaration order. A field left out there would become zero without an error, so a new field
  // needs a value in both tables.
  TemperatureRange valid_range;
  SatPresCoefficients sat_pres;
  double zero_as_absolute;  // the scale's zero on the matching absolute scale
  // Decides between the ice and water equations for saturation pressure.
  double triple_point;
  // Decides between the two wet-bulb coefficient sets; separate from the triple point, so the two
  // switches do not happen at the same temperature setting.
  double freezing_point;
  WetBulbCoefficients wet_bulb_over_water;
  WetBulbCoefficients wet_bulb_over_ice;
  // Gas constant of dry air in v = r_da·T / (pressure_scale·p), with T absolute.
  double r_da;
  double pressure_scale;  // 144 in²/ft² turns psi into lbf/ft² in IP
  // Moist-air enthalpy (cp_da·T + W·(h_g0 + cp_v·T))·enthalpy_scale; SI works in kJ.
  double cp_da, h_g0, cp_v, enthalpy_scale;
  // Standard atmosphere: p = p0·(1 - k·Z)^5.2559, T = T0 - lapse·Z.
  double atm_pressure_sea_level, atm_pressure_k;
  double atm_temperature_sea_level, atm_lapse_rate;
  // Sea-level reduction: scale height R·T_column / g with T_column = T + column_lapse·Z / 2.
  double column_lapse_rate, column_gas_constant, gravity;
  // Convergence tolerance of the solvers: 0.001 K on the system's temperature scale.
  double solver_tolerance;
};

// Temperatures in °F, pressures in psi, altitudes in feet. The saturation coefficients are the SI
// ones rescaled for Rankine: c1 is -5674.5359·1.8 = -10214.165, c3 is -0.009677843/1.8 =
// -0.0053765794, and c7 and c13, which multiply the logarithm, are unchanged. c2 and c9 also
// absorb the change of pressure unit, so no coefficient can be edited in one table alone.
constexpr SystemConstants kImperial{
    .valid_range = {-148, 392, "Dry bulb temperature must be in range [-148, 392]°F"},
    .sat_pres = {-1.0214165e+04, -4.8932428e+00, -5.3765794e-03, 1.9202377e-07, 3.5575832e-10,
                 -9.0344688e-14, 4.1635019e+00, -1.0440397e+04, -1.1294650e+01, -2.7022355e-02,
                 1.2890360e-05, -2.4780681e-09, 6.5459673e+00},
    .zero_as_absolute = ZERO_FAHRENHEIT_AS_RANKINE,
    .triple_point = TRIPLE_POINT_WATER_IP,
    .freezing_point = FREEZING_POINT_WATER_IP,
    .wet_bulb_over_water = {1093, 0.556, 0.24, 0.444, 1},
    .wet_bulb_over_ice = {1220, 0.04, 0.24, 0.444, 0.48},
    .r_da = R_DA_IP,
    .pressure_scale = 144,
    .cp_da = CP_DRY_AIR_IP,
    .h_g0 = H_VAPOUR_AT_ZERO_IP,
    .cp_v = CP_VAPOUR_IP,
    .enthalpy_scale = 1,
    .atm_pressure_sea_level = 14.696,
    .atm_pressure_k = 6.8754e-06,
    .atm_temperature_sea_level = 59,
    .atm_lapse_rate = 0.0035662,
    .column_lapse_rate = 0.0036,
    .column_gas_constant = 53.351,
    .gravity = 1,
    // The double product rather than the literal 0.0018.
    .solver_tolerance = 0.001 * 1.8,
};

// Temperatures in °C, pressures in Pa, altitudes in metres. The enthalpy terms are in kJ, and the
// scale of 1000 turns results into J/kg at the interface.
constexpr SystemConstants kSI{
    .valid_range = {-100, 200, "Dry bulb temperature must be in range [-100, 200]°C"},
    .sat_pres = {-5.6745359e+03, 6.3925247e+00, -9.6778430e-03, 6.2215701e-07, 2.0747825e-09,
                 -9.4840240e-13, 4.1635019e+00, -5.8002206e+03, 1.3914993e+00, -4.8640239e-02,
                 4.1764768e-05, -1.4452093e-08, 6.5459673e+00},
    .zero_as_absolute = ZERO_CELSIUS_AS_KELVIN,
    .triple_point = TRIPLE_POINT_WATER_SI,
    .freezing_point = FREEZING_POINT_WATER_SI,
    .wet_bulb_over_water = {2501, 2.326, 1.006, 1.86, 4.186},
    .wet_bulb_over_ice = {2830, 0.24, 1.006, 1.86, 2.1},
    .r_da = R_DA_SI,
    .pressure_scale = 1,
    .cp_da = CP_DRY_AIR_SI,
    .h_g0 = H_VAPOUR_AT_ZERO_SI,
    .cp_v = CP_VAPOUR_SI,
    .enthalpy_scale = 1000,
    .atm_pressure_sea_level = 101325,
    .atm_pressure_k = 2.25577e-05,
    .atm_temperature_sea_level = 15,
    .atm_lapse_rate = 0.0065,
    .column_lapse_rate = 0.0065,
    .column_gas_constant = 287.055,
    .gravity = 9.807,
    .solver_tolerance = 0.001,
};

// The single exit for refused input and failed convergence, except for the altitude limit in
// GetStandardAtmPressure, which throws std::domain_error.
[[noreturn]] void fail(const char* message) {
  throw InvalidValue(message);
}

// Separates a selection that was never made from a value that is neither system, since both arrive
// here as an unknown enumerator.
[[noreturn]] void fail_units(UnitSystem Units) {
  fail(Units == kNoSelection ? "The system of units has not been defined."
                             : "The system of units has to be either SI or IP.");
}

// Returns one of the two tables itself, never a copy: isIP, GetDryAirEnthalpy and vap_pres_bounds
// recognize the system by the table's address. Any value other than SI or IP throws, including the
// one that stands for no selection.
const SystemConstants& constants(UnitSystem Units) {
  if (Units == UnitSystem::SI) return kSI;
  if (Units != UnitSystem::IP) fail_units(Units);
  return kImperial;
}

// Does not throw by itself; the missing selection surfaces when the called function reaches
// constants().
UnitSystem current_units() {
  return selected_units.value_or(kNoSelection);
}

// Keeps humidity ratios at or above MIN_HUM_RATIO, so zero or a negative result becomes that
// floor. The argument order matters: std::max returns its first argument when the comparison is
// false, so a NaN stays a NaN instead of turning into a plausible minimum.
double clamp_hum_ratio(double HumRatio) {
  return std::max(HumRatio, MIN_HUM_RATIO);
}

// Each check states what it accepts, so that a NaN is refused instead of passed on.
void check_hum_ratio_is_negative(double HumRatio) {
  if (!(HumRatio >= 0)) fail("Humidity ratio is negative");
}

// Same condition as the check above with another message. Where a function calls one that uses the
// other check, the outer check runs first and decides the message the caller sees.
void check_hum_ratio_cannot_be_negative(double HumRatio) {
  if (!(HumRatio >= 0)) fail("Humidity ratio cannot be negative");
}

// Relative humidity is a fraction, so 50 % is passed as 0.5 and a value of 50 is refused.
void check_rel_hum(double RelHum) {
  if (!(RelHum >= 0 && RelHum <= 1)) fail("Relative humidity is outside range [0, 1]");
}

void check_vap_pres(double VapPres) {
  if (!(VapPres >= 0)) fail("Partial pressure of water vapor in moist air cannot be negative");
}

// Equality is accepted: at saturation the wet-bulb, dew-point and dry-bulb temperatures coincide.
void check_t_wet_bulb(double TDryBulb, double TWetBulb) {
  if (!(TWetBulb <= TDryBulb)) fail("Wet bulb temperature is above dry bulb temperature");
}

void check_t_dew_point(double TDryBulb, double TDewPoint) {
  if (!(TDewPoint <= TDryBulb)) fail("Dew point temperature is above dry bulb temperature");
}

// The gas-law and saturation formulas need absolute temperature, while the interface, the range
// limits and the thresholds stay in °F or °C.
double absolute_temperature(const SystemConstants& k, double T) {
  return T + k.zero_as_absolute;
}

double from_absolute_temperature(const SystemConstants& k, double T) {
  return T - k.zero_as_absolute;
}

// The triple point itself counts as ice. The pressure and its derivative both ask here, so a
// Newton step never combines the value of one branch with the slope of the other.
bool is_over_ice(const SystemConstants& k, double TDryBulb) {
  return TDryBulb <= k.triple_point;
}

// ln of the saturation pressure without the range check.
double ln_sat_vap_pres(const SystemConstants& k, double TDryBulb) {
  // Both polynomials are nested to avoid powers of T. At 20 °C, T is 293.15 and the water branch
  // sums to about 7.757, whose exponential is about 2339 Pa.
  const SatPresCoefficients& c = k.sat_pres;
  const double T = absolute_temperature(k, TDryBulb);
  // The logarithm first: the call clobbers every register that would hold the polynomial.
  const double ln_T = std::log(T);
  if (is_over_ice(k, TDryBulb)) {
    return c.c1 / T + c.c2 + T * (c.c3 + T * (c.c4 + T * (c.c5 + T * c.c6))) + c.c7 * ln_T;
  }
  return c.c8 / T + c.c9 + T * (c.c10 + T * (c.c11 + T * c.c12)) + c.c13 * ln_T;
}

// The solvers work on the logarithm directly, saving an exp and a log per step.
double checked_ln_sat_vap_pres(const SystemConstants& k, double TDryBulb) {
  const TemperatureRange& range = k.valid_range;
  // Written as what is accepted, so a NaN temperature fails here too.
  if (!(TDryBulb >= range.low && TDryBulb <= range.high)) fail(range.message);
  return ln_sat_vap_pres(k, TDryBulb);
}

// Term-by-term derivative of ln_sat_vap_pres with respect to temperature, so the two must be
// changed together. At 20 °C it is about 0.0619 per kelvin, meaning saturation pressure grows by
// roughly 6 % per degree there.
double d_ln_sat_vap_pres(const SystemConstants& k, double TDryBulb) {
  const SatPresCoefficients& c = k.sat_pres;
  const double T = absolute_temperature(k, TDryBulb);
  if (is_over_ice(k, TDryBulb)) {
    return -c.c1 / (T * T) + c.c3 + T * (2 * c.c4 + T * (3 * c.c5 + T * 4 * c.c6)) + c.c7 / T;
  }
  return -c.c8 / (T * T) + c.c10 + T * (2 * c.c11 + T * 3 * c.c12) + c.c13 / T;
}

// Saturation pressures at the ends of the validity range: the bounds of the dew-point solver.
struct VapPresBounds {
  double low, high;
};
// Uses the same equation as the solver, so a pressure within these bounds has a solution inside
// the temperature range up to rounding.
VapPresBounds make_vap_pres_bounds(const SystemConstants& k) {
  const TemperatureRange& range = k.valid_range;
  return {std::exp(ln_sat_vap_pres(k, range.low)), std::exp(ln_sat_vap_pres(k, range.high))};
}
// Both pairs are computed once, on the first call for either system, and then reused. The choice
// goes by address, so k must be one of the two tables and not a copy of one.
const VapPresBounds& vap_pres_bounds(const SystemConstants& k) {
  static const VapPresBounds imperial = make_vap_pres_bounds(kImperial);
  static const VapPresBounds si = make_vap_pres_bounds(kSI);
  return &k == &kImperial ? imperial : si;
}

}  // namespace

// Checks before it assigns, so a refused value leaves the earlier selection and its tolerance in
// place. Both variables are updated together to keep GetTolerance() in step with GetUnitSystem().
void SetUnitSystem(UnitSystem Units) {
  if (Units != UnitSystem::IP && Units != UnitSystem::SI) fail_units(Units);
  selected_units = Units;
  tolerance = GetTolerance(Units);
}

std::optional<UnitSystem> GetUnitSystem() {
  return selected_units;
}

// Throws when nothing has been selected, where GetUnitSystem returns an empty optional.
bool isIP() {
  return &constants(current_units()) == &kImperial;
}

double GetTolerance() {
  return tolerance;
}

// Answers for the system passed in, whatever is selected: 0.001 for SI and 0.0018 for IP.
double GetTolerance(UnitSystem Units) {
  return constants(Units).solver_tolerance;
}

// These four conversions only shift the zero, because a Rankine degree is as large as a Fahrenheit
// degree and a kelvin as large as a Celsius degree. They need no selection.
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

// Throws outside the validity range of the equations instead of extrapolating.
double GetSatVapPres(UnitSystem Units, double TDryBulb) {
  return std::exp(checked_ln_sat_vap_pres(constants(Units), TDryBulb));
}

// Slope of the logarithm of the pressure, not of the pressure. Unlike GetSatVapPres it makes no
// range check.
double dLnPws_(UnitSystem Units, double TDryBulb) {
  return d_ln_sat_vap_pres(constants(Units), TDryBulb);
}

double GetTDewPointFromVapPres(UnitSystem Units, double TDryBulb, double VapPres) {
  const SystemConstants& k = constants(Units);
  const TemperatureRange& range = k.valid_range;
  const VapPresBounds& bounds = vap_pres_bounds(k);
  // Also keeps zero and NaN away from the logarithm below, as the lower bound is an exponential
  // and therefore positive.
  if (!(VapPres >= bounds.low && VapPres <= bounds.high)) {
    fail("Partial pressure of water vapor is outside range of validity of equations");
  }
  const double ln_vap_pres = std::log(VapPres);
  double t_dew_point = TDryBulb;
  for (int iteration = 1;; ++iteration) {
    const double previous = t_dew_point;
    // Can only throw on the first pass, for a dry bulb outside the range; later estimates have
    // been limited to it.
    const double ln_sat = checked_ln_sat_vap_pres(k, previous);
    t_dew_point = previous - (ln_sat - ln_vap_pres) / d_ln_sat_vap_pres(k, previous);
    // An overshooting step is pulled back to the range, otherwise the next saturation pressure
    // would be refused although a solution exists.
    t_dew_point = std::min(std::max(t_dew_point, range.low), range.high);
    // Tested before the iteration limit, so a last permitted step that converges still counts.
    if (std::abs(t_dew_point - previous) <= k.solver_tolerance) break;
    if (iteration > MAX_ITER_COUNT) {
      fail("Convergence not reached in GetTDewPointFromVapPres. Stopping.");
    }
  }
  // A vapor pressure above saturation would put the dew point above the dry bulb; it is reported
  // as the dry bulb. The wet-bulb bisection relies on this for a lower end that does not pass its
  // upper end.
  return std::min(t_dew_point, TDryBulb);
}

// Air cooled to its dew point is just saturated, so its vapor pressure is the saturation pressure
// at that temperature.
double GetVapPresFromTDewPoint(UnitSystem Units, double TDewPoint) {
  return GetSatVapPres(Units, TDewPoint);
}

double GetVapPresFromRelHum(UnitSystem Units, double TDryBulb, double RelHum) {
  check_rel_hum(RelHum);
  return RelHum * GetSatVapPres(Units, TDryBulb);
}

// There is no upper limit: a vapor pressure above saturation gives a result greater than 1.
double GetRelHumFromVapPres(UnitSystem Units, double TDryBulb, double VapPres) {
  check_vap_pres(VapPres);
  return VapPres / GetSatVapPres(Units, TDryBulb);
}

// Mass ratio of two ideal gases sharing a volume. Both pressures must be in the same unit, which
// then cancels, so no unit system is needed. With 1169 Pa in 101325 Pa: 0.621945·1169 / 100156 =
// 0.00726. Pressure has to exceed VapPres for the ratio to be meaningful.
double GetHumRatioFromVapPres(double VapPres, double Pressure) {
  check_vap_pres(VapPres);
  return clamp_hum_ratio(kMolarMassRatio * VapPres / (Pressure - VapPres));
}

// GetHumRatioFromVapPres solved for the vapor pressure: 0.00726 at 101325 Pa gives back about 1169
// Pa. The result carries the unit of Pressure.
double GetVapPresFromHumRatio(double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  return Pressure * w / (kMolarMassRatio + w);
}

// The largest humidity ratio the air holds at this temperature, about 0.0147 at 20 °C and 101325
// Pa. It depends on Pressure as well as temperature.
double GetSatHumRatio(UnitSystem Units, double TDryBulb, double Pressure) {
  const double sat_vap_pres = GetSatVapPres(Units, TDryBulb);
  return clamp_hum_ratio(kMolarMassRatio * sat_vap_pres / (Pressure - sat_vap_pres));
}

double GetHumRatioFromRelHum(UnitSystem Units, double TDryBulb, double RelHum, double Pressure) {
  check_rel_hum(RelHum);
  return GetHumRatioFromVapPres(GetVapPresFromRelHum(Units, TDryBulb, RelHum), Pressure);
}

double GetRelHumFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure) {
  // GetVapPresFromHumRatio checks again; this earlier check decides the wording of the error.
  check_hum_ratio_cannot_be_negative(HumRatio);
  return GetRelHumFromVapPres(Units, TDryBulb, GetVapPresFromHumRatio(HumRatio, Pressure));
}

double GetHumRatioFromTDewPoint(UnitSystem Units, double TDewPoint, double Pressure) {
  return GetHumRatioFromVapPres(GetSatVapPres(Units, TDewPoint), Pressure);
}

double GetTDewPointFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio,
                                double Pressure) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  return GetTDewPointFromVapPres(Units, TDryBulb, GetVapPresFromHumRatio(HumRatio, Pressure));
}

// A relative humidity of 0 passes the check but still throws, because a vapor pressure of 0 lies
// below the solver's lower bound.
double GetTDewPointFromRelHum(UnitSystem Units, double TDryBulb, double RelHum) {
  check_rel_hum(RelHum);
  return GetTDewPointFromVapPres(Units, TDryBulb, GetVapPresFromRelHum(Units, TDryBulb, RelHum));
}

// Total pressure cancels out, so only two saturation pressures are needed. Equal temperatures give
// exactly 1.
double GetRelHumFromTDewPoint(UnitSystem Units, double TDryBulb, double TDewPoint) {
  check_t_dew_point(TDryBulb, TDewPoint);
  const double vap_pres = GetSatVapPres(Units, TDewPoint);
  return vap_pres / GetSatVapPres(Units, TDryBulb);
}

// Energy balance of the wet bulb: saturation at TWetBulb, less the heat drawn from the air. For 20
// °C and 15 °C at 101325 Pa, ws is about 0.01065, the numerator 26.26 - 5.03 = 21.23 and the
// denominator 2475.4, giving 0.00858.
double GetHumRatioFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb,
                               double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  const double ws = GetSatHumRatio(Units, TWetBulb, Pressure);
  const SystemConstants& k = constants(Units);
  const double t = TDryBulb, tw = TWetBulb;
  // The freezing point itself uses the water set, whereas the saturation pressure treats its own
  // threshold, the triple point, as ice.
  const WetBulbCoefficients& c =
      tw >= k.freezing_point ? k.wet_bulb_over_water : k.wet_bulb_over_ice;
  // A wet bulb too low for the dry bulb makes the numerator negative, and the clamp turns that
  // into the floor: at 20 °C and 0 °C it is about 9.4 - 20.1.
  return clamp_hum_ratio(((c.a - c.b * tw) * ws - c.c * (t - tw)) / (c.a + c.d * t - c.e * tw));
}

// Bisection between the dew point and the dry bulb, which enclose the wet bulb. It uses that the
// humidity ratio rises with the wet-bulb temperature at a fixed dry bulb. From 9.3 °C to 20 °C in
// SI the interval of 10.7 K needs 14 halvings to fall below 0.001.
double GetTWetBulbFromHumRatio(UnitSystem Units, double TDryBulb, double HumRatio,
                               double Pressure) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  double lower = GetTDewPointFromHumRatio(Units, TDryBulb, w, Pressure);
  double upper = TDryBulb;
  double estimate = (lower + upper) / 2;
  // Hides the file-level variable of the same name on purpose of scope: the explicit form must use
  // the tolerance of its own Units, not of the selection.
  const double tolerance = constants(Units).solver_tolerance;
  // Saturated air has both ends at the dry bulb, so the loop is skipped and the first midpoint is
  // returned.
  for (int iteration = 1; upper - lower > tolerance; ++iteration) {
    // On a tie the lower end moves up. This matters for very dry air, where many estimates are
    // clamped to the same floor as w: the search then ends at the highest temperature that still
    // gives it.
    if (GetHumRatioFromTWetBulb(Units, TDryBulb, estimate, Pressure) > w) {
      upper = estimate;
    } else {
      lower = estimate;
    }
    estimate = (upper + lower) / 2;
    // Tested before the loop condition, so reaching the limit fails even if that halving closed
    // the interval.
    if (iteration >= MAX_ITER_COUNT) {
      fail("Convergence not reached in GetTWetBulbFromHumRatio. Stopping.");
    }
  }
  return estimate;
}

double GetTWetBulbFromRelHum(UnitSystem Units, double TDryBulb, double RelHum, double Pressure) {
  check_rel_hum(RelHum);
  return GetTWetBulbFromHumRatio(
      Units, TDryBulb, GetHumRatioFromRelHum(Units, TDryBulb, RelHum, Pressure), Pressure);
}

double GetTWetBulbFromTDewPoint(UnitSystem Units, double TDryBulb, double TDewPoint,
                                double Pressure) {
  check_t_dew_point(TDryBulb, TDewPoint);
  return GetTWetBulbFromHumRatio(Units, TDryBulb,
                                 GetHumRatioFromTDewPoint(Units, TDewPoint, Pressure), Pressure);
}

double GetRelHumFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb, double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  return GetRelHumFromHumRatio(
      Units, TDryBulb, GetHumRatioFromTWetBulb(Units, TDryBulb, TWetBulb, Pressure), Pressure);
}

// Goes through the humidity ratio, so only the dew-point solver iterates; the wet-bulb relation is
// evaluated directly in this direction.
double GetTDewPointFromTWetBulb(UnitSystem Units, double TDryBulb, double TWetBulb,
                                double Pressure) {
  check_t_wet_bulb(TDryBulb, TWetBulb);
  return GetTDewPointFromHumRatio(
      Units, TDryBulb, GetHumRatioFromTWetBulb(Units, TDryBulb, TWetBulb, Pressure), Pressure);
}

// Heat content per unit mass of dry air, with the water's share added in proportion to w. Zero
// lies at dry air at 0° of the system's scale, so SI and IP values differ by more than a unit
// factor.
double GetMoistAirEnthalpy(UnitSystem Units, double TDryBulb, double HumRatio) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  const SystemConstants& k = constants(Units);
  const double t = TDryBulb;
  return (k.cp_da * t + w * (k.h_g0 + k.cp_v * t)) * k.enthalpy_scale;
}

// Volume per unit mass of dry air, not of the mixture. The factor 1.607858 is about 1 / 0.621945,
// the extra volume the lighter water vapor takes up.
double GetMoistAirVolume(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  const SystemConstants& k = constants(Units);
  return k.r_da * absolute_temperature(k, TDryBulb) * (1 + 1.607858 * w) /
         (k.pressure_scale * Pressure);
}

double GetStandardAtmPressure(UnitSystem Units, double Altitude) {
  const SystemConstants& k = constants(Units);
  const double base = 1 - k.atm_pressure_k * Altitude;
  // A negative base with a fractional exponent would make std::pow return NaN. The base reaches
  // zero near 44331 m or 145446 ft, where the pressure is 0 and still accepted.
  if (!(base >= 0)) throw std::domain_error("Altitude is above the top of the standard atmosphere");
  // At 1000 m the base is 0.97744 and the result about 89875 Pa.
  return k.atm_pressure_sea_level * std::pow(base, 5.2559);
}

// Changes the reference mass from dry air to moist air: a ratio of 0.25 becomes 0.25 / 1.25 = 0.2.
double GetSpecificHumFromHumRatio(double HumRatio) {
  check_hum_ratio_cannot_be_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  return w / (1 + w);
}

double GetHumRatioFromSpecificHum(double SpecificHum) {
  // 1 is excluded because it would mean no dry air at all and a division by zero. In the other
  // direction 0.2 gives 0.2 / 0.8 = 0.25.
  if (!(SpecificHum >= 0 && SpecificHum < 1)) fail("Specific humidity is outside range [0, 1)");
  return clamp_hum_ratio(SpecificHum / (1 - SpecificHum));
}

double GetDryAirEnthalpy(UnitSystem Units, double TDryBulb) {
  // Uses its own literals, so a change to cp_da in the tables does not reach this function. 20 °C
  // gives 20120 J/kg.
  return &constants(Units) == &kImperial ? 0.24 * TDryBulb : 1006 * TDryBulb;
}

// Reciprocal of GetDryAirVolume, computed on its own, so the two may differ in the last digits.
double GetDryAirDensity(UnitSystem Units, double TDryBulb, double Pressure) {
  const SystemConstants& k = constants(Units);
  return k.pressure_scale * Pressure / k.r_da / absolute_temperature(k, TDryBulb);
}

double GetDryAirVolume(UnitSystem Units, double TDryBulb, double Pressure) {
  const SystemConstants& k = constants(Units);
  return k.r_da * absolute_temperature(k, TDryBulb) / (k.pressure_scale * Pressure);
}

// The enthalpy formula is linear in temperature, so it is solved directly. The scale comes off
// first because the table's coefficients are in kJ for SI.
double GetTDryBulbFromEnthalpyAndHumRatio(UnitSystem Units, double MoistAirEnthalpy,
                                          double HumRatio) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  const SystemConstants& k = constants(Units);
  return (MoistAirEnthalpy / k.enthalpy_scale - k.h_g0 * w) / (k.cp_da + k.cp_v * w);
}

// The same formula solved for the humidity ratio. An enthalpy below that of dry air at this
// temperature would give a negative ratio and returns the floor instead.
double GetHumRatioFromEnthalpyAndTDryBulb(UnitSystem Units, double MoistAirEnthalpy,
                                          double TDryBulb) {
  const SystemConstants& k = constants(Units);
  const double t = TDryBulb;
  return clamp_hum_ratio((MoistAirEnthalpy / k.enthalpy_scale - k.cp_da * t) /
                         (k.h_g0 + k.cp_v * t));
}

double GetSatAirEnthalpy(UnitSystem Units, double TDryBulb, double Pressure) {
  return GetMoistAirEnthalpy(Units, TDryBulb, GetSatHumRatio(Units, TDryBulb, Pressure));
}

double GetVaporPressureDeficit(UnitSystem Units, double TDryBulb, double HumRatio,
                               double Pressure) {
  // Runs before the differently worded check inside GetRelHumFromHumRatio. The deficit turns
  // negative if the air holds more than saturation.
  check_hum_ratio_is_negative(HumRatio);
  const double rel_hum = GetRelHumFromHumRatio(Units, TDryBulb, HumRatio, Pressure);
  return GetSatVapPres(Units, TDryBulb) * (1 - rel_hum);
}

// Ratio of humidity ratios, which is close to relative humidity but not equal to it: at 20 °C,
// 101325 Pa and 50 % it is 0.00726 / 0.0147, about 0.494.
double GetDegreeOfSaturation(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  return clamp_hum_ratio(HumRatio) / GetSatHumRatio(Units, TDryBulb, Pressure);
}

double GetMoistAirDensity(UnitSystem Units, double TDryBulb, double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  // The volume belongs to one unit of dry air, which carries w units of water, hence the mass of 1
  // + w.
  return (1 + w) / GetMoistAirVolume(Units, TDryBulb, w, Pressure);
}

double GetTDryBulbFromMoistAirVolumeAndHumRatio(UnitSystem Units, double MoistAirVolume,
                                                double HumRatio, double Pressure) {
  check_hum_ratio_is_negative(HumRatio);
  const double w = clamp_hum_ratio(HumRatio);
  const SystemConstants& k = constants(Units);
  // GetMoistAirVolume solved for temperature; the gas law yields an absolute value that has to be
  // shifted back.
  return from_absolute_temperature(
      k, MoistAirVolume * k.pressure_scale * Pressure / (k.r_da * (1 + 1.607858 * w)));
}

double GetStandardAtmTemperature(UnitSystem Units, double Altitude) {
  const SystemConstants& k = constants(Units);
  // Straight-line decrease without an altitude limit: 1000 m gives 15 - 6.5 = 8.5 °C.
  return k.atm_temperature_sea_level - k.atm_lapse_rate * Altitude;
}

double GetSeaLevelPressure(UnitSystem Units, double StationPressure, double Altitude,
                           double TDryBulb) {
  const SystemConstants& k = constants(Units);
  // The air column down to sea level is warmer than the station, so its mean temperature is taken
  // halfway down. A station at 1000 m and 15 °C gives 18.25 °C, a scale height near 8529 m and a
  // factor of about 1.124.
  const double t_column = TDryBulb + k.column_lapse_rate * Altitude / 2;
  const double scale_height = k.column_gas_constant * absolute_temperature(k, t_column) / k.gravity;
  return StationPressure * std::exp(Altitude / scale_height);
}

double GetStationPressure(UnitSystem Units, double SeaLevelPressure, double Altitude,
                          double TDryBulb) {
  // The reduction is proportional to the station pressure, so calling it with 1 yields the bare
  // factor. Dividing by it keeps the two functions inverse to each other.
  return SeaLevelPressure / GetSeaLevelPressure(Units, 1, Altitude, TDryBulb);
}

namespace {

// A whole state from its humidity ratio and the two properties its input decides.
std::array<double, 7> state_from_hum_ratio(UnitSystem Units, double TDryBulb, double w,
                                           double Pressure, double second, double third) {
  // Slots 0 and 3 to 6 mean the same for each input. Slots 1 and 2 depend on the caller: dew point
  // and relative humidity, wet bulb and relative humidity, or wet bulb and dew point.
  return {w,
          second,
          third,
          GetVapPresFromHumRatio(w, Pressure),
          GetMoistAirEnthalpy(Units, TDryBulb, w),
          GetMoistAirVolume(Units, TDryBulb, w, Pressure),
          GetDegreeOfSaturation(Units, TDryBulb, w, Pressure)};
}

}  // namespace

// The humidity ratio is settled first, and the other properties derive from it. Only the dew point
// needs a solver here; the other two entry points also pay for the bisection.
std::array<double, 7> CalcPsychrometricsFromTWetBulb(UnitSystem Units, double TDryBulb,
                                                     double TWetBulb, double Pressure) {
  const double w = GetHumRatioFromTWetBulb(Units, TDryBulb, TWetBulb, Pressure);
  const double t_dew_point = GetTDewPointFromHumRatio(Units, TDryBulb, w, Pressure);
  const double rel_hum = GetRelHumFromHumRatio(Units, TDryBulb, w, Pressure);
  return state_from_hum_ratio(Units, TDryBulb, w, Pressure, t_dew_point, rel_hum);
}

std::array<double, 7> CalcPsychrometricsFromTDewPoint(UnitSystem Units, double TDryBulb,
                                                      double TDewPoint, double Pressure) {
  const double w = GetHumRatioFromTDewPoint(Units, TDewPoint, Pressure);
  const double t_wet_bulb = GetTWetBulbFromHumRatio(Units, TDryBulb, w, Pressure);
  const double rel_hum = GetRelHumFromHumRatio(Units, TDryBulb, w, Pressure);
  return state_from_hum_ratio(Units, TDryBulb, w, Pressure, t_wet_bulb, rel_hum);
}

std::array<double, 7> CalcPsychrometricsFromRelHum(UnitSystem Units, double TDryBulb, double RelHum,
                                                   double Pressure) {
  const double w = GetHumRatioFromRelHum(Units, TDryBulb, RelHum, Pressure);
  const double t_wet_bulb = GetTWetBulbFromHumRatio(Units, TDryBulb, w, Pressure);
  const double t_dew_point = GetTDewPointFromHumRatio(Units, TDryBulb, w, Pressure);
  return state_from_hum_ratio(Units, TDryBulb, w, Pressure, t_wet_bulb, t_dew_point);
}

PsychrometricState CalcPsychrometricStateFromTWetBulb(UnitSystem Units, double TDryBulb,
                                                      double TWetBulb, double Pressure) {
  const auto s = CalcPsychrometricsFromTWetBulb(Units, TDryBulb, TWetBulb, Pressure);
  // Puts the array into the order of the struct, by position. All the values are doubles, so a
  // swapped pair would still compile. The wet bulb is the caller's own value, not one recomputed
  // from w.
  return {TDryBulb, TWetBulb, s[1], s[2], s[0], s[3], s[4], s[5], s[6]};
}

PsychrometricState CalcPsychrometricStateFromTDewPoint(UnitSystem Units, double TDryBulb,
                                                       double TDewPoint, double Pressure) {
  const auto s = CalcPsychrometricsFromTDewPoint(Units, TDryBulb, TDewPoint, Pressure);
  // Here slot 1 holds the wet bulb and slot 2 the relative humidity, so the indices differ from
  // the wet-bulb version above.
  return {TDryBulb, s[1], TDewPoint, s[2], s[0], s[3], s[4], s[5], s[6]};
}

PsychrometricState CalcPsychrometricStateFromRelHum(UnitSystem Units, double TDryBulb,
                                                    double RelHum, double Pressure) {
  const auto s = CalcPsychrometricsFromRelHum(Units, TDryBulb, RelHum, Pressure);
  // Here slots 1 and 2 hold wet bulb and dew point, and the relative humidity is copied from the
  // input.
  return {TDryBulb, s[1], s[2], RelHum, s[0], s[3], s[4], s[5], s[6]};
}

// The global forms: the same calculations in the process-wide selection.

double GetSatVapPres(double TDryBulb) {
  // The selection is read once and handed down as an argument, so nested calculations all use the
  // same system.
  return GetSatVapPres(current_units(), TDryBulb);
}

double dLnPws_(double TDryBulb) {
  return dLnPws_(current_units(), TDryBulb);
}

double GetTDewPointFromVapPres(double TDryBulb, double VapPres) {
  return GetTDewPointFromVapPres(current_units(), TDryBulb, VapPres);
}

double GetVapPresFromTDewPoint(double TDewPoint) {
  return GetVapPresFromTDewPoint(current_units(), TDewPoint);
}

double GetVapPresFromRelHum(double TDryBulb, double RelHum) {
  return GetVapPresFromRelHum(current_units(), TDryBulb, RelHum);
}

// A negative vapor pressure is reported before a missing selection, because the explicit form
// checks it before it looks up the constants.
double GetRelHumFromVapPres(double TDryBulb, double VapPres) {
  return GetRelHumFromVapPres(current_units(), TDryBulb, VapPres);
}

// GetHumRatioFromVapPres and the other conversions between plain ratios have no such pair, since
// their results do not depend on the unit system.
double GetSatHumRatio(double TDryBulb, double Pressure) {
  return GetSatHumRatio(current_units(), TDryBulb, Pressure);
}

double GetHumRatioFromRelHum(double TDryBulb, double RelHum, double Pressure) {
  return GetHumRatioFromRelHum(current_units(), TDryBulb, RelHum, Pressure);
}

double GetRelHumFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  return GetRelHumFromHumRatio(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetHumRatioFromTDewPoint(double TDewPoint, double Pressure) {
  return GetHumRatioFromTDewPoint(current_units(), TDewPoint, Pressure);
}

double GetTDewPointFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  return GetTDewPointFromHumRatio(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetTDewPointFromRelHum(double TDryBulb, double RelHum) {
  return GetTDewPointFromRelHum(current_units(), TDryBulb, RelHum);
}

double GetRelHumFromTDewPoint(double TDryBulb, double TDewPoint) {
  return GetRelHumFromTDewPoint(current_units(), TDryBulb, TDewPoint);
}

double GetHumRatioFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  return GetHumRatioFromTWetBulb(current_units(), TDryBulb, TWetBulb, Pressure);
}

double GetTWetBulbFromHumRatio(double TDryBulb, double HumRatio, double Pressure) {
  return GetTWetBulbFromHumRatio(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetTWetBulbFromRelHum(double TDryBulb, double RelHum, double Pressure) {
  return GetTWetBulbFromRelHum(current_units(), TDryBulb, RelHum, Pressure);
}

double GetTWetBulbFromTDewPoint(double TDryBulb, double TDewPoint, double Pressure) {
  return GetTWetBulbFromTDewPoint(current_units(), TDryBulb, TDewPoint, Pressure);
}

double GetRelHumFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  return GetRelHumFromTWetBulb(current_units(), TDryBulb, TWetBulb, Pressure);
}

double GetTDewPointFromTWetBulb(double TDryBulb, double TWetBulb, double Pressure) {
  return GetTDewPointFromTWetBulb(current_units(), TDryBulb, TWetBulb, Pressure);
}

double GetMoistAirEnthalpy(double TDryBulb, double HumRatio) {
  return GetMoistAirEnthalpy(current_units(), TDryBulb, HumRatio);
}

double GetMoistAirVolume(double TDryBulb, double HumRatio, double Pressure) {
  return GetMoistAirVolume(current_units(), TDryBulb, HumRatio, Pressure);
}

// The constants are looked up first here, so a missing selection is reported before an altitude
// that is too high.
double GetStandardAtmPressure(double Altitude) {
  return GetStandardAtmPressure(current_units(), Altitude);
}

double GetDryAirEnthalpy(double TDryBulb) {
  return GetDryAirEnthalpy(current_units(), TDryBulb);
}

double GetDryAirDensity(double TDryBulb, double Pressure) {
  return GetDryAirDensity(current_units(), TDryBulb, Pressure);
}

double GetDryAirVolume(double TDryBulb, double Pressure) {
  return GetDryAirVolume(current_units(), TDryBulb, Pressure);
}

double GetTDryBulbFromEnthalpyAndHumRatio(double MoistAirEnthalpy, double HumRatio) {
  return GetTDryBulbFromEnthalpyAndHumRatio(current_units(), MoistAirEnthalpy, HumRatio);
}

double GetHumRatioFromEnthalpyAndTDryBulb(double MoistAirEnthalpy, double TDryBulb) {
  return GetHumRatioFromEnthalpyAndTDryBulb(current_units(), MoistAirEnthalpy, TDryBulb);
}

double GetSatAirEnthalpy(double TDryBulb, double Pressure) {
  return GetSatAirEnthalpy(current_units(), TDryBulb, Pressure);
}

double GetVaporPressureDeficit(double TDryBulb, double HumRatio, double Pressure) {
  return GetVaporPressureDeficit(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetDegreeOfSaturation(double TDryBulb, double HumRatio, double Pressure) {
  return GetDegreeOfSaturation(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetMoistAirDensity(double TDryBulb, double HumRatio, double Pressure) {
  return GetMoistAirDensity(current_units(), TDryBulb, HumRatio, Pressure);
}

double GetTDryBulbFromMoistAirVolumeAndHumRatio(double MoistAirVolume, double HumRatio,
                                                double Pressure) {
  return GetTDryBulbFromMoistAirVolumeAndHumRatio(current_units(), MoistAirVolume, HumRatio,
                                                  Pressure);
}

double GetStandardAtmTemperature(double Altitude) {
  return GetStandardAtmTemperature(current_units(), Altitude);
}

double GetSeaLevelPressure(double StationPressure, double Altitude, double TDryBulb) {
  return GetSeaLevelPressure(current_units(), StationPressure, Altitude, TDryBulb);
}

double GetStationPressure(double SeaLevelPressure, double Altitude, double TDryBulb) {
  return GetStationPressure(current_units(), SeaLevelPressure, Altitude, TDryBulb);
}

// The meaning of slots 1 and 2 follows the input, as in the explicit form; the struct-returning
// versions below avoid that dependence.
std::array<double, 7> CalcPsychrometricsFromTWetBulb(double TDryBulb, double TWetBulb,
                                                     double Pressure) {
  return CalcPsychrometricsFromTWetBulb(current_units(), TDryBulb, TWetBulb, Pressure);
}

std::array<double, 7> CalcPsychrometricsFromTDewPoint(double TDryBulb, double TDewPoint,
                                                      double Pressure) {
  return CalcPsychrometricsFromTDewPoint(current_units(), TDryBulb, TDewPoint, Pressure);
}

std::array<double, 7> CalcPsychrometricsFromRelHum(double TDryBulb, double RelHum,
                                                   double Pressure) {
  return CalcPsychrometricsFromRelHum(current_units(), TDryBulb, RelHum, Pressure);
}

PsychrometricState CalcPsychrometricStateFromTWetBulb(double TDryBulb, double TWetBulb,
                                                      double Pressure) {
  return CalcPsychrometricStateFromTWetBulb(current_units(), TDryBulb, TWetBulb, Pressure);
}

PsychrometricState CalcPsychrometricStateFromTDewPoint(double TDryBulb, double TDewPoint,
                                                       double Pressure) {
  return CalcPsychrometricStateFromTDewPoint(current_units(), TDryBulb, TDewPoint, Pressure);
}

// An invalid relative humidity is reported even when no units are selected, as that check comes
// first in the chain.
PsychrometricState CalcPsychrometricStateFromRelHum(double TDryBulb, double RelHum,
                                                    double Pressure) {
  return CalcPsychrometricStateFromRelHum(current_units(), TDryBulb, RelHum, Pressure);
}

}  // namespace hygrocalc
