#include "airprops/air.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using airprops::PropsSI;

constexpr double kAirMolarMass = 0.02896546;  // kg/mol
constexpr double kAirGasConstant = 8.31451;   // J/(mol·K)

// Reference values of the equation of state for air of E. W. Lemmon, R. T. Jacobsen,
// S. G. Penoncello and D. G. Friend, "Thermodynamic Properties of Air and Mixtures of Nitrogen,
// Argon, and Oxygen from 60 to 2000 K at Pressures to 2000 MPa", J. Phys. Chem. Ref. Data 29(3),
// 331–385 (2000), as CoolProp 6 evaluates it with PropsSI(..., "Air") (M = 0.02896546 kg/mol,
// R = 8.31451 J/(mol·K)); ten significant digits each.
struct ReferenceRow {
  double t_celsius;
  double pressure_pa;
  double cp_mass;
  double d_molar;
  double cp0_mass;
  double z;
};

constexpr ReferenceRow kReferenceRows[] = {
    {25.00, 101325.00, 1006.308143, 40.88726656, 1004.686548, 0.9996709254},
    {25.00, 89874.52, 1006.124801, 36.26536227, 1004.686548, 0.9997078217},
    {12.50, 101325.00, 1005.934943, 42.68179522, 1004.137957, 0.9995466000},
    {35.00, 101325.00, 1006.696305, 39.55703282, 1005.197315, 0.9997561233},
    {-5.00, 101325.00, 1005.618235, 45.47709916, 1003.523984, 0.9993310846},
    {60.00, 79495.22, 1007.754534, 28.70053998, 1006.776554, 0.9999412173},
    {-50.00, 101325.00, 1005.920980, 54.69758385, 1002.611207, 0.9984237851},
    {-25.00, 101325.00, 1005.548732, 49.15839793, 1003.014931, 0.9990056676},
    {0.00, 101325.00, 1005.684396, 44.64163926, 1003.682162, 0.9993983173},
    {20.00, 101325.00, 1006.144032, 41.58660634, 1004.455475, 0.9996237652},
    {50.00, 101325.00, 1007.430580, 37.71678847, 1006.091228, 0.9998643550},
    {75.00, 101325.00, 1009.068531, 35.00353169, 1007.944431, 1.000003887},
    {100.00, 101325.00, 1011.233123, 32.65506666, 1010.277019, 1.000105768},
    {25.00, 30000.00, 1005.166479, 12.10298126, 1004.686548, 0.9999019613},
    {-50.00, 30000.00, 1003.588565, 16.17673131, 1002.611207, 0.9995325269},
    {100.00, 110000.00, 1011.314932, 35.45052281, 1010.277019, 1.000114986},
};

double KelvinOf(const ReferenceRow& row) {
  return 273.15 + row.t_celsius;
}

// Half a unit in the tenth significant digit: the value rounds to the tabulated digits.
double TenDigitTolerance(double reference) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(std::abs(reference))) - 9.0);
}

double RoundToFourDecimals(double value) {
  return std::round(value * 1e4) / 1e4;
}

class ReferenceTable : public testing::TestWithParam<ReferenceRow> {};

TEST_P(ReferenceTable, EveryOutputRoundsToTheTabulatedDigits) {
  const ReferenceRow& row = GetParam();
  const struct {
    std::string_view output;
    double expected;
    double tolerance;
  } checks[] = {
      {"Cpmass", row.cp_mass, TenDigitTolerance(row.cp_mass)},
      {"Dmolar", row.d_molar, TenDigitTolerance(row.d_molar)},
      {"Dmass", row.d_molar * kAirMolarMass, TenDigitTolerance(row.d_molar) * kAirMolarMass},
      {"Cp0mass", row.cp0_mass, TenDigitTolerance(row.cp0_mass)},
      {"Z", row.z, TenDigitTolerance(row.z)},
  };
  for (const auto& check : checks) {
    EXPECT_NEAR(PropsSI(check.output, "T", KelvinOf(row), "P", row.pressure_pa, "Air"),
                check.expected, check.tolerance)
        << check.output;
  }
}

TEST_P(ReferenceTable, CpRoundedToFourDecimalsAsTheEnergyBalanceUsesIt) {
  const ReferenceRow& row = GetParam();
  EXPECT_EQ(RoundToFourDecimals(PropsSI("Cpmass", "T", KelvinOf(row), "P", row.pressure_pa, "Air")),
            RoundToFourDecimals(row.cp_mass));
}

TEST_P(ReferenceTable, InputsInEitherOrderGiveTheSameValue) {
  const ReferenceRow& row = GetParam();
  for (std::string_view output : {"Cpmass", "Cvmass", "Cp0mass", "Dmass", "Dmolar", "Z"}) {
    EXPECT_EQ(PropsSI(output, "P", row.pressure_pa, "T", KelvinOf(row), "Air"),
              PropsSI(output, "T", KelvinOf(row), "P", row.pressure_pa, "Air"))
        << output;
  }
}

void PrintTo(const ReferenceRow& row, std::ostream* out) {
  *out << KelvinOf(row) << " K, " << row.pressure_pa << " Pa";
}

// "T298_15K_P89874_52Pa": test names may hold letters, digits and underscores only.
std::string RowName(const testing::TestParamInfo<ReferenceRow>& info) {
  const auto digits = [](double value) {
    std::array<char, 32> text{};
    std::string name(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
  };
  return "T" + digits(KelvinOf(info.param)) + "K_P" + digits(info.param.pressure_pa) + "Pa";
}

INSTANTIATE_TEST_SUITE_P(PublishedStates, ReferenceTable, testing::ValuesIn(kReferenceRows),
                         RowName);

// The heat capacities obey their defining relations in the reduced Helmholtz energy:
//   cv / R  = −τ² (α⁰_ττ + αʳ_ττ)
//   cp⁰ / R = 1 − τ² α⁰_ττ
//   cp / R  = cv / R + (1 + δ αʳ_δ − δ τ αʳ_δτ)² / (1 + 2 δ αʳ_δ + δ² αʳ_δδ)
//   Z       = 1 + δ αʳ_δ,  with τ = T_r / T and δ = ρ / ρ_r (T_r = 132.6312 K, ρ_r = 10447.7
//   mol/m³).
TEST(AirState, HeatCapacitiesFollowFromTheHelmholtzDerivatives) {
  for (const ReferenceRow& row : {kReferenceRows[0], kReferenceRows[5], kReferenceRows[6]}) {
    SCOPED_TRACE(KelvinOf(row));
    const airprops::AirState state = airprops::GetAirStateFromTP(KelvinOf(row), row.pressure_pa);
    EXPECT_NEAR(state.tau, 132.6312 / KelvinOf(row), 1e-15);
    EXPECT_NEAR(state.delta * 10447.7, row.d_molar, TenDigitTolerance(row.d_molar));
    const double cv_over_r = -(state.tau2_a0_tautau + state.tau2_ar_tautau);
    const double cp0_over_r = 1 - state.tau2_a0_tautau;
    const double numerator = 1 + state.delta_ar_delta - state.delta_tau_ar_deltatau;
    const double cp_over_r =
        cv_over_r +
        numerator * numerator / (1 + 2 * state.delta_ar_delta + state.delta2_ar_deltadelta);
    const auto mass = [](double over_r) { return over_r * kAirGasConstant / kAirMolarMass; };
    const double T = KelvinOf(row), P = row.pressure_pa;
    EXPECT_NEAR(PropsSI("Cvmass", "T", T, "P", P, "Air"), mass(cv_over_r), 1e-12 * mass(cv_over_r));
    EXPECT_NEAR(PropsSI("Cp0mass", "T", T, "P", P, "Air"), mass(cp0_over_r),
                1e-12 * mass(cp0_over_r));
    EXPECT_NEAR(PropsSI("Cpmass", "T", T, "P", P, "Air"), mass(cp_over_r), 1e-12 * mass(cp_over_r));
    EXPECT_NEAR(PropsSI("Z", "T", T, "P", P, "Air"), 1 + state.delta_ar_delta, 1e-15);
    // Near ambient air is nearly ideal: cp⁰ ≈ 3.5 R and cp − cv ≈ R.
    EXPECT_NEAR(cp0_over_r, 3.5, 0.01);
    EXPECT_NEAR(cp_over_r - cv_over_r, 1, 0.01);
  }
}

// The density solve must land on the state whose pressure was asked for, up to the edges of
// the accepted range, including the dense fluid near 150 K and 10 MPa.
TEST(AirState, DensitySolveReproducesThePressureAcrossTheAcceptedRange) {
  for (double temperature_k : {150.0, 200.0, 298.15, 1000.0, 2000.0}) {
    for (double pressure_pa : {1e-3, 1e3, 101325.0, 3.8e6, 1e7}) {
      const airprops::AirState state = airprops::GetAirStateFromTP(temperature_k, pressure_pa);
      const double density = airprops::GetMolarDensity(state);
      const double pressure =
          density * kAirGasConstant * temperature_k * airprops::GetCompressibilityFactor(state);
      EXPECT_NEAR(pressure, pressure_pa, 1e-13 * pressure_pa)
          << temperature_k << " K, " << pressure_pa << " Pa";
      EXPECT_GT(airprops::GetMolarCp(state), airprops::GetMolarCv(state))
          << temperature_k << " K, " << pressure_pa << " Pa";
    }
  }
}

// Towards zero pressure the real-gas heat capacity must become the ideal-gas one, down to a
// density that underflows.
TEST(AirState, CpTendsToTheIdealGasValueAtVanishingPressure) {
  for (double pressure_pa : {1e-200, 1e-310, std::numeric_limits<double>::denorm_min()}) {
    const airprops::AirState state = airprops::GetAirStateFromTP(298.15, pressure_pa);
    EXPECT_EQ(airprops::GetMolarCp(state), airprops::GetMolarIdealGasCp(state))
        << pressure_pa << " Pa";
  }
}

using PropsFunction = double (*)(std::string_view, std::string_view, double, std::string_view,
                                 double, std::string_view);

std::string RefusalMessage(PropsFunction props, std::string_view output, std::string_view name1,
                           double value1, std::string_view name2, double value2,
                           std::string_view fluid) {
  try {
    const double value = props(output, name1, value1, name2, value2, fluid);
    return "no refusal, got " + std::to_string(value);
  } catch (const std::invalid_argument& refusal) {
    EXPECT_NE(dynamic_cast<const airprops::InvalidRequest*>(&refusal), nullptr);
    return refusal.what();
  }
}

TEST(PropsSI, RefusesWhatItCannotAnswerAndSaysWhatWasAsked) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    std::string_view output;
    std::string_view name1;
    double value1;
    std::string_view name2;
    double value2;
    std::string_view fluid;
    std::string_view message;
  } cases[] = {
      {"Cpmass", "T", 298.15, "P", 101325, "Water",
       R"(PropsSI("Cpmass", "T", 298.15, "P", 101325, "Water"): unknown fluid "Water"; )"
       R"(only "Air" is available)"},
      {"Hmass", "T", 298.15, "P", 101325, "Air",
       R"(PropsSI("Hmass", "T", 298.15, "P", 101325, "Air"): unknown output "Hmass"; )"
       R"(available: Cpmass, Cvmass, Cp0mass, Dmass, Dmolar, Z)"},
      {"Cpmass", "T", 298.15, "Q", 0, "Air",
       R"(PropsSI("Cpmass", "T", 298.15, "Q", 0, "Air"): inputs must be "T" and "P" in )"
       R"(either order, not "T" and "Q")"},
      {"Cpmass", "T", 298.15, "T", 300, "Air",
       R"(PropsSI("Cpmass", "T", 298.15, "T", 300, "Air"): inputs must be "T" and "P" in )"
       R"(either order, not "T" and "T")"},
      {"Cpmass", "t", 298.15, "p", 101325, "Air",
       R"(PropsSI("Cpmass", "t", 298.15, "p", 101325, "Air"): inputs must be "T" and "P" in )"
       R"(either order, not "t" and "p")"},
      {"Cpmass", "T", kNaN, "P", 101325, "Air",
       R"(PropsSI("Cpmass", "T", nan, "P", 101325, "Air"): T = nan is not a finite number)"},
      {"Cpmass", "P", kInf, "T", 298.15, "Air",
       R"(PropsSI("Cpmass", "P", inf, "T", 298.15, "Air"): P = inf is not a finite number)"},
      {"Cpmass", "T", 149.99, "P", 101325, "Air",
       R"(PropsSI("Cpmass", "T", 149.99, "P", 101325, "Air"): T = 149.99 K is outside )"
       R"(150 to 2000 K)"},
      {"Dmass", "P", 101325, "T", 2000.5, "Air",
       R"(PropsSI("Dmass", "P", 101325, "T", 2000.5, "Air"): T = 2000.5 K is outside )"
       R"(150 to 2000 K)"},
      {"Cpmass", "T", 298.15, "P", 0, "Air",
       R"(PropsSI("Cpmass", "T", 298.15, "P", 0, "Air"): P = 0 Pa is not above 0 Pa)"},
      {"Cpmass", "T", 298.15, "P", -101325, "Air",
       R"(PropsSI("Cpmass", "T", 298.15, "P", -101325, "Air"): P = -101325 Pa is not )"
       R"(above 0 Pa)"},
      {"Cpmass", "T", 298.15, "P", 1.0000001e7, "Air",
       R"(PropsSI("Cpmass", "T", 298.15, "P", 10000001, "Air"): P = 10000001 Pa is )"
       R"(above 1e+07 Pa)"},
  };
  // Builds that forward to CoolProp must refuse exactly as the built-in equation does.
  for (const auto& c : cases) {
    for (PropsFunction props : {&PropsSI, &airprops::BuiltInPropsSI}) {
      EXPECT_EQ(RefusalMessage(props, c.output, c.name1, c.value1, c.name2, c.value2, c.fluid),
                c.message);
    }
  }
}

// In a build that forwards to CoolProp, its answers must be those of the built-in equation
// (both evaluate the same published equation of state) over the whole accepted range.
TEST(Forwarding, PropsSIAgreesWithTheBuiltInEquationAcrossTheAcceptedRange) {
  for (double temperature_k :
       {150.0, 200.0, 253.15, 273.15, 298.15, 350.0, 500.0, 1000.0, 2000.0}) {
    for (double pressure_pa : {1e3, 3e4, 79495.22, 101325.0, 1e6, 3.8e6, 1e7}) {
      for (std::string_view output : {"Cpmass", "Cvmass", "Cp0mass", "Dmass", "Dmolar", "Z"}) {
        const double built_in =
            airprops::BuiltInPropsSI(output, "T", temperature_k, "P", pressure_pa, "Air");
        EXPECT_NEAR(PropsSI(output, "T", temperature_k, "P", pressure_pa, "Air"), built_in,
                    1e-9 * std::abs(built_in))
            << output << " at " << temperature_k << " K, " << pressure_pa << " Pa";
      }
    }
  }
}

// A build whose configure step found CoolProp must really answer from it, and no other may;
// the build tells the test through KELVORA_EXPECT_COOLPROP.
TEST(Forwarding, AnswersFromWhereTheConfigureStepSaid) {
  EXPECT_EQ(airprops::ForwardsToCoolProp(), KELVORA_EXPECT_COOLPROP == 1);
}

TEST(AirState, RefusesStatesOutsideTheAcceptedRange) {
  EXPECT_THROW(airprops::GetAirStateFromTP(100.0, 101325.0), airprops::InvalidRequest);
  EXPECT_THROW(airprops::GetAirStateFromTP(298.15, std::nan("")), airprops::InvalidRequest);
}

}  // namespace
