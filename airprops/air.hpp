#pragma once

// Thermodynamic properties of dry air as a pseudo-pure fluid, from the reference
// Helmholtz-energy equation of state of Lemmon, Jacobsen, Penoncello and Friend (2000),
// behind a PropsSI(output, name1, value1, name2, value2, fluid) entry point.
//
// Builds that find CoolProp take the numbers from it instead; the accepted requests and
// the refusals stay the same either way.

#include <stdexcept>
#include <string>
#include <string_view>

namespace airprops {

// A request this library does not answer: another fluid, another input pair, an unknown
// output, a non-finite value or a state outside the gas range the density solve covers.
// The message names the request.
class InvalidRequest : public std::invalid_argument {
 public:
  explicit InvalidRequest(const std::string& message) : std::invalid_argument(message) {}
};

// The temperature and pressure range in which states are answered.
inline constexpr double kMinTemperatureK = 150.0;
inline constexpr double kMaxTemperatureK = 2000.0;
inline constexpr double kMaxPressurePa = 10.0e6;  // pressures must also be above zero

// Molar gas constant and molar mass that belong to this equation of state.
inline constexpr double kGasConstant = 8.31451;           // J/(mol·K)
inline constexpr double kMolarMass = 0.02896546;          // kg/mol
inline constexpr double kReducingDensity = 10447.7;       // mol/m³
inline constexpr double kReducingTemperature = 132.6312;  // K

// One state in reduced variables, with the Helmholtz-energy derivatives in the scaled
// combinations every property is built from (alpha = a / (R T), ideal part a0, residual ar).
struct AirState {
  double tau;                    // T_r / T
  double delta;                  // rho / rho_r
  double tau2_a0_tautau;         // tau² · d²a0/dtau²
  double delta_ar_delta;         // delta · dar/ddelta
  double delta2_ar_deltadelta;   // delta² · d²ar/ddelta²
  double tau2_ar_tautau;         // tau² · d²ar/dtau²
  double delta_tau_ar_deltatau;  // delta · tau · d²ar/(ddelta dtau)
};

// Solves for the density at temperature (K) and pressure (Pa) and evaluates the
// derivatives there. Throws InvalidRequest outside the accepted range.
AirState GetAirStateFromTP(double temperature_k, double pressure_pa);

double GetMolarDensity(const AirState& state);           // mol/m³
double GetCompressibilityFactor(const AirState& state);  // p / (rho R T)
double GetMolarCp(const AirState& state);                // J/(mol·K)
double GetMolarCv(const AirState& state);                // J/(mol·K)
double GetMolarIdealGasCp(const AirState& state);        // J/(mol·K)

// output: "Cpmass", "Cvmass", "Cp0mass" (J/(kg·K)), "Dmass" (kg/m³), "Dmolar" (mol/m³) or
// "Z"; inputs "T" (K) and "P" (Pa) in either order; fluid "Air".
double PropsSI(std::string_view output, std::string_view name1, double value1,
               std::string_view name2, double value2, std::string_view fluid);

// The same requests and refusals as PropsSI, always answered by the built-in equation of
// state, also in builds that forward PropsSI to CoolProp.
double BuiltInPropsSI(std::string_view output, std::string_view name1, double value1,
                      std::string_view name2, double value2, std::string_view fluid);

// True in builds whose PropsSI takes its numbers from CoolProp.
bool ForwardsToCoolProp();

}  // namespace airprops
