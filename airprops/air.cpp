/*
 * Evaluates the properties of air from a Helmholtz-energy equation of state and answers requests
 * made by name. A request passes through Answer, which checks it, looks up the output and sorts
 * the two inputs into temperature and pressure before it calls a compute function. The built-in
 * route solves for the reduced density with Newton steps, then stores scaled derivatives in an
 * AirState, from which each property follows by plain arithmetic. With KELVORA_WITH_COOLPROP
 * defined, PropsSI sends the checked request to CoolProp instead. The coefficient tables are
 * compile-time constants and no result is kept between calls.
 */
#include "airprops/air.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#ifdef KELVORA_WITH_COOLPROP
// Recent installs keep the header in a folder; their flat CoolProp.h only forwards to it.
#if __has_include("CoolProp/CoolProp.h")
#include "CoolProp/CoolProp.h"
#else
#include "CoolProp.h"
#endif
#endif

namespace airprops {
namespace {

// Residual part: n · delta^d · tau^t · exp(-delta^l), without the exponential when l = 0.
struct ResidualTerm {
  double n;
  int d;
  double t;
  int l;
};

constexpr std::array<ResidualTerm, 19> kResidualTerms{{
    {0.118160747229, 1, 0.0, 0},      {0.713116392079, 1, 0.33, 0},
    {-1.61824192067, 1, 1.01, 0},     {0.0714140178971, 2, 0.0, 0},
    {-0.0865421396646, 3, 0.0, 0},    {0.134211176704, 3, 0.15, 0},
    {0.0112626704218, 4, 0.0, 0},     {-0.0420533228842, 4, 0.2, 0},
    {0.0349008431982, 4, 0.35, 0},    {0.000164957183186, 6, 1.35, 0},
    {-0.101365037912, 1, 1.6, 1},     {-0.17381369097, 3, 0.8, 1},
    {-0.0472103183731, 5, 0.95, 1},   {-0.0122523554253, 6, 1.25, 1},
    {-0.146629609713, 1, 3.6, 2},     {-0.0316055879821, 3, 6.0, 2},
    {0.000233594806142, 11, 3.25, 2}, {0.0148287891978, 1, 3.5, 3},
    {-0.00938782884667, 3, 15.0, 3},
}};
// SumResidual sizes its power tables from these two limits and indexes them with d and l
// unchecked. They must stay at least as large as the largest d (11) and l (3) in kResidualTerms,
// so a new term with d = 12 needs the first one raised.
constexpr int kMaxDeltaExponent = 11;
constexpr int kMaxExpExponent = 3;

// Ideal-gas part. Only its second tau derivative enters the heat capacities, so the
// lead term, the enthalpy/entropy offset and every term linear in tau are left out.
struct IdealPowerTerm {
  double n;
  double t;
};
constexpr std::array<IdealPowerTerm, 4> kIdealPowerTerms{{
    {6.057194e-08, -3.0},
    {-2.10274769e-05, -2.0},
    {-0.000158860716, -1.0},
    {-0.00019536342, 1.5},
}};
// Factor of ln(tau). Its scaled second derivative is the constant -2.490888032, which alone gives
// an ideal-gas cp of about 3.49 R.
constexpr double kIdealLogTau = 2.490888032;

struct PlanckEinsteinTerm {
  double m;
  double theta;
};
constexpr std::array<PlanckEinsteinTerm, 2> kPlanckEinsteinTerms{{
    {0.791309509, 25.36365},
    {0.212236768, 16.90741},
}};

// n · ln(c + d · exp(theta · tau))
constexpr double kGeneralizedN = -0.197938904;
constexpr double kGeneralizedC = 2.0 / 3.0;
constexpr double kGeneralizedD = 1.0;
constexpr double kGeneralizedTheta = 87.31279;

constexpr double kNewtonTolerance = 1e-14;
constexpr int kMaxNewtonIterations = 100;

using TauFactors = std::array<double, kResidualTerms.size()>;  // n · tau^t of each term

// Totals over the residual terms, scaled in the same way as the AirState members of the same
// names.
struct ResidualSums {
  double delta_ar_delta;
  double delta2_ar_deltadelta;
  double tau2_ar_tautau;
  double delta_tau_ar_deltatau;
};

std::string FormatNumber(double value) {
  // The shortest text that reads back as the same double takes at most 24 characters, so 32 always
  // suffice and the error code needs no check. 101325.0 becomes "101325" and 1.0e7 becomes
  // "1e+07".
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// Returns the first fault found, or nothing for an acceptable state. The finite checks must come
// first, because NaN compares false with every bound and would pass the range tests. Both
// temperature limits and the upper pressure limit are themselves accepted; zero pressure is not.
std::optional<std::string> FindStateFault(double temperature_k, double pressure_pa) {
  if (!std::isfinite(temperature_k)) {
    return "T = " + FormatNumber(temperature_k) + " is not a finite number";
  }
  if (!std::isfinite(pressure_pa)) {
    return "P = " + FormatNumber(pressure_pa) + " is not a finite number";
  }
  if (temperature_k < kMinTemperatureK || temperature_k > kMaxTemperatureK) {
    return "T = " + FormatNumber(temperature_k) + " K is outside " +
           FormatNumber(kMinTemperatureK) + " to " + FormatNumber(kMaxTemperatureK) + " K";
  }
  if (pressure_pa <= 0.0) {
    return "P = " + FormatNumber(pressure_pa) + " Pa is not above 0 Pa";
  }
  if (pressure_pa > kMaxPressurePa) {
    return "P = " + FormatNumber(pressure_pa) + " Pa is above " + FormatNumber(kMaxPressurePa) +
           " Pa";
  }
  return std::nullopt;
}

// tau^t is taken as exp(t ln tau) here and below: one logarithm for all terms costs far less
// than a pow per term.
double IdealTau2AlphaTauTau(double tau, double log_tau) {
  // The sum holds tau² times the second tau derivative and starts with the logarithmic term, since
  // tau² · (ln tau)'' = -1.
  double sum = -kIdealLogTau;
  for (const auto& [n, t] : kIdealPowerTerms) {
    // Differentiating n · tau^t twice and multiplying by tau² leaves the exponent unchanged: t =
    // -3 gives the factor 12, t = 1.5 gives 0.75.
    sum += n * t * (t - 1.0) * std::exp(t * log_tau);
  }
  for (const auto& [m, theta] : kPlanckEinsteinTerms) {
    const double x = theta * tau;
    const double e = std::exp(-x);
    // Scaled second derivative of m · ln(1 - exp(-theta · tau)). Up to 2000 K tau stays above
    // 0.066, so x is at least about 1.1 and 1 - e keeps well away from zero.
    sum -= m * x * x * e / ((1.0 - e) * (1.0 - e));
  }
  // Written with exp(-theta·tau) so that it cannot overflow.
  const double x = kGeneralizedTheta * tau;
  const double e = std::exp(-x);
  const double denominator = kGeneralizedC * e + kGeneralizedD;
  // This is n · x² · c · d · exp(x) / (c + d · exp(x))² with numerator and denominator multiplied
  // by exp(-2x).
  sum += kGeneralizedN * x * x * kGeneralizedC * kGeneralizedD * e / (denominator * denominator);
  return sum;
}

// These factors depend on temperature alone, so they are computed once per state and reused in
// every Newton step. Entry i belongs to kResidualTerms[i].
TauFactors ComputeTauFactors(double log_tau) {
  TauFactors factors{};
  for (std::size_t i = 0; i < kResidualTerms.size(); ++i) {
    const ResidualTerm& term = kResidualTerms[i];
    factors[i] = term.t == 0.0 ? term.n : term.n * std::exp(term.t * log_tau);
  }
  return factors;
}

// With u = d - l·delta^l, each term contributes base · u, base · (u(u-1) - l²·delta^l),
// base · t(t-1) and base · t·u, where base = n tau^t delta^d exp(-delta^l). The scaled forms
// need no negative powers of delta or tau, and l = 0 terms fall out without a branch.
ResidualSums SumResidual(const TauFactors& tau_factors, double delta) {
  std::array<double, kMaxDeltaExponent + 1> delta_powers{};
  delta_powers[0] = 1.0;
  for (std::size_t k = 1; k < delta_powers.size(); ++k) {
    delta_powers[k] = delta_powers[k - 1] * delta;
  }
  std::array<double, kMaxExpExponent + 1> exp_factors{};
  // Entry 0 must be 1 and not exp(-delta^0) = exp(-1), because terms with l = 0 carry no
  // exponential. That is why the loop below starts at 1.
  exp_factors[0] = 1.0;
  for (std::size_t l = 1; l < exp_factors.size(); ++l) {
    exp_factors[l] = std::exp(-delta_powers[l]);
  }

  ResidualSums sums{};
  for (std::size_t i = 0; i < kResidualTerms.size(); ++i) {
    const auto& [n, d, t, l] = kResidualTerms[i];
    // For d = 3, l = 2 and delta = 0.5 this is 2 · 0.25 = 0.5, so u = 2.5 and the
    // second-derivative factor below is 2.5 · 1.5 - 2 · 0.5 = 2.75.
    const double l_delta_l = l * delta_powers[l];
    const double u = d - l_delta_l;
    const double base = tau_factors[i] * delta_powers[d] * exp_factors[l];
    sums.delta_ar_delta += base * u;
    sums.delta2_ar_deltadelta += base * (u * (u - 1.0) - l * l_delta_l);
    sums.tau2_ar_tautau += base * t * (t - 1.0);
    sums.delta_tau_ar_deltatau += base * t * u;
  }
  return sums;
}

// Newton on delta·(1 + delta·ar_delta) = p / (rho_r R T) from the ideal-gas density. In the
// accepted range the isotherms are monotonic, so the slope stays positive.
std::optional<double> SolveReducedDensity(const TauFactors& tau_factors, double reduced_pressure) {
  // reduced_pressure is the density an ideal gas would have. At 298.15 K and 101325 Pa the start
  // is about 0.0039122 and the solution about 0.0039135.
  double delta = reduced_pressure;
  for (int iteration = 0; iteration < kMaxNewtonIterations; ++iteration) {
    const ResidualSums sums = SumResidual(tau_factors, delta);
    const double residual = delta * (1.0 + sums.delta_ar_delta) - reduced_pressure;
    // Derivative of delta · (1 + delta · ar_delta) with respect to delta; GetMolarCp divides by
    // the same expression.
    const double slope = 1.0 + 2.0 * sums.delta_ar_delta + sums.delta2_ar_deltadelta;
    const double step = residual / slope;
    delta -= step;
    // "<=" so that a density that underflows to zero also counts as converged.
    if (std::abs(step) <= kNewtonTolerance * std::abs(delta)) {
      return delta;
    }
  }
  // A NaN step also ends here, since it never satisfies the convergence test.
  return std::nullopt;
}

double MassCp(const AirState& state) {
  return GetMolarCp(state) / kMolarMass;
}
double MassCv(const AirState& state) {
  return GetMolarCv(state) / kMolarMass;
}
double MassIdealGasCp(const AirState& state) {
  return GetMolarIdealGasCp(state) / kMolarMass;
}
// Density is per volume, so it is multiplied by the molar mass where the heat capacities are
// divided: 40.887 mol/m³ becomes about 1.184 kg/m³.
double MassDensity(const AirState& state) {
  return GetMolarDensity(state) * kMolarMass;
}

// The built-in route calls evaluate, while the CoolProp route passes on only the name. Each name
// must therefore mean the same quantity in the same unit in both.
struct Output {
  std::string_view name;
  double (*evaluate)(const AirState&);
};

// The table order is also the order in which refusals list the available outputs, and the tests
// compare that text exactly.
constexpr std::array<Output, 6> kOutputs{{
    {"Cpmass", MassCp},
    {"Cvmass", MassCv},
    {"Cp0mass", MassIdealGasCp},
    {"Dmass", MassDensity},
    {"Dmolar", GetMolarDensity},
    {"Z", GetCompressibilityFactor},
}};

// The match is exact and case-sensitive. The pointer refers to the static table, so it stays valid
// and must not be deleted; an unknown name gives nullptr.
const Output* FindOutput(std::string_view name) {
  for (const Output& output : kOutputs) {
    if (output.name == name) {
      return &output;
    }
  }
  return nullptr;
}

std::string ListOutputs() {
  std::string list;
  for (const Output& output : kOutputs) {
    list += (list.empty() ? "" : ", ") + std::string(output.name);
  }
  return list;
}

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Repeats the inputs in the caller's own order, before Answer sorts them into temperature and
// pressure.
std::string DescribeRequest(std::string_view output, std::string_view name1, double value1,
                            std::string_view name2, double value2, std::string_view fluid) {
  return "PropsSI(" + Quote(output) + ", " + Quote(name1) + ", " + FormatNumber(value1) + ", " +
         Quote(name2) + ", " + FormatNumber(value2) + ", " + Quote(fluid) + ")";
}

double ComputeBuiltIn(const Output& output, double temperature_k, double pressure_pa) {
  return output.evaluate(GetAirStateFromTP(temperature_k, pressure_pa));
}

#ifdef KELVORA_WITH_COOLPROP
// Always passes temperature first, whatever order the caller used. Answer catches the
// InvalidRequest thrown here and puts the request text in front of it.
double ComputeForwarded(const Output& output, double temperature_k, double pressure_pa) {
  // The library reports failures as a non-finite result plus a global error text.
  const double value =
      CoolProp::PropsSI(std::string(output.name), "T", temperature_k, "P", pressure_pa, "Air");
  if (!std::isfinite(value)) {
    throw InvalidRequest(CoolProp::get_global_param_string("errstring"));
  }
  return value;
}
constexpr bool kForwardsToCoolProp = true;
#else
// Without CoolProp both names denote one function, so PropsSI and BuiltInPropsSI run the same
// code.
constexpr auto ComputeForwarded = ComputeBuiltIn;
constexpr bool kForwardsToCoolProp = false;
#endif

using Compute = double (*)(const Output&, double temperature_k, double pressure_pa);

// Every request is checked here, before either source sees it, so that both refuse alike.
double Answer(Compute compute, std::string_view output, std::string_view name1, double value1,
              std::string_view name2, double value2, std::string_view fluid) {
  // Only builds the exception; each caller has to throw it.
  const auto refuse = [&](const std::string& reason) {
    return InvalidRequest(DescribeRequest(output, name1, value1, name2, value2, fluid) + ": " +
                          reason);
  };
  // The checks run in the order fluid, output, input names, state, and only the first failure is
  // reported.
  if (fluid != "Air") {
    throw refuse("unknown fluid " + Quote(fluid) + "; only \"Air\" is available");
  }
  const Output* known_output = FindOutput(output);
  if (known_output == nullptr) {
    throw refuse("unknown output " + Quote(output) + "; available: " + ListOutputs());
  }
  const bool t_first = name1 == "T" && name2 == "P";
  if (!t_first && !(name1 == "P" && name2 == "T")) {
    throw refuse("inputs must be \"T\" and \"P\" in either order, not " + Quote(name1) + " and " +
                 Quote(name2));
  }
  const double temperature_k = t_first ? value1 : value2;
  const double pressure_pa = t_first ? value2 : value1;
  if (const auto fault = FindStateFault(temperature_k, pressure_pa)) {
    throw refuse(*fault);
  }
  // The refusals above lie outside this try block, so no message gets the request prefix twice.
  // Exceptions of other types pass through unchanged.
  try {
    return compute(*known_output, temperature_k, pressure_pa);
  } catch (const InvalidRequest& failure) {
    throw refuse(failure.what());
  }
}

}  // namespace

AirState GetAirStateFromTP(double temperature_k, double pressure_pa) {
  // Checked here as well because callers can reach this function without Answer. The division and
  // the logarithm below need a positive, finite temperature.
  if (const auto fault = FindStateFault(temperature_k, pressure_pa)) {
    throw InvalidRequest(*fault);
  }
  const double tau = kReducingTemperature / temperature_k;
  const double log_tau = std::log(tau);
  const TauFactors tau_factors = ComputeTauFactors(log_tau);
  const double reduced_pressure = pressure_pa / (kReducingDensity * kGasConstant * temperature_k);
  const std::optional<double> delta = SolveReducedDensity(tau_factors, reduced_pressure);
  if (!delta) {
    throw InvalidRequest("density solve did not converge at T = " + FormatNumber(temperature_k) +
                         " K, P = " + FormatNumber(pressure_pa) + " Pa");
  }
  // The solver's last sums belong to the density before its final step, so the derivatives are
  // evaluated once more at the density returned.
  const ResidualSums sums = SumResidual(tau_factors, *delta);
  return {.tau = tau,
          .delta = *delta,
          .tau2_a0_tautau = IdealTau2AlphaTauTau(tau, log_tau),
          .delta_ar_delta = sums.delta_ar_delta,
          .delta2_ar_deltadelta = sums.delta2_ar_deltadelta,
          .tau2_ar_tautau = sums.tau2_ar_tautau,
          .delta_tau_ar_deltatau = sums.delta_tau_ar_deltatau};
}

double GetMolarDensity(const AirState& state) {
  return state.delta * kReducingDensity;
}

double GetCompressibilityFactor(const AirState& state) {
  return 1.0 + state.delta_ar_delta;
}

// The ideal part is negative, roughly -2.5 near room temperature, so the leading minus makes cv
// positive.
double GetMolarCv(const AirState& state) {
  return -kGasConstant * (state.tau2_a0_tautau + state.tau2_ar_tautau);
}

// The quotient is (cp - cv) / R. As the density goes to zero the residual sums vanish, it becomes
// 1, and the result equals GetMolarIdealGasCp.
double GetMolarCp(const AirState& state) {
  const double numerator = 1.0 + state.delta_ar_delta - state.delta_tau_ar_deltatau;
  const double denominator = 1.0 + 2.0 * state.delta_ar_delta + state.delta2_ar_deltadelta;
  return kGasConstant *
         (-(state.tau2_a0_tautau + state.tau2_ar_tautau) + numerator * numerator / denominator);
}

// Uses no residual member, so the result depends on temperature only, although building the state
// still takes a density solve.
double GetMolarIdealGasCp(const AirState& state) {
  return kGasConstant * (1.0 - state.tau2_a0_tautau);
}

double PropsSI(std::string_view output, std::string_view name1, double value1,
               std::string_view name2, double value2, std::string_view fluid) {
  return Answer(ComputeForwarded, output, name1, value1, name2, value2, fluid);
}

double BuiltInPropsSI(std::string_view output, std::string_view name1, double value1,
                      std::string_view name2, double value2, std::string_view fluid) {
  return Answer(ComputeBuiltIn, output, name1, value1, name2, value2, fluid);
}

bool ForwardsToCoolProp() {
  return kForwardsToCoolProp;
}

}  // namespace airprops
