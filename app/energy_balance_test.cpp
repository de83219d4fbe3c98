/*
 * Checks the energy balance of a process against figures worked by hand: the total, the split into
 * sensible and latent parts, the special cases, the step table, the heat ratio and the label
 * texts. Small tables are built in memory from four quantities per point, and the results are
 * mostly compared as formatted text, which pins the rounding as well as the difference between a
 * computed 0.0, an integer 0 and a dash. Where the specific heat matters, the expected figure is
 * taken from airprops and then rounded and combined in the same order as the balance does it.
 */
#include "app/energy_balance.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "airprops/air.hpp"

namespace kelvora {
namespace {

constexpr double kSeaLevelPa = 101325.0;

// The four quantities the balance reads from a table column.
struct Column {
  // In table_of these are °C, g/kg, kJ/kg and kg/m³. ip_table_of reads the same fields as °F,
  // gr/lb, Btu/lb and lb/ft³, so the suffix of hum_ratio_g_kg holds for SI tables alone.
  double dry_bulb, hum_ratio_g_kg, enthalpy, density;
};

// Columns are appended in the order given, so the first and last list entries become the ends of
// the process. The zeros fill quantities the balance does not read.
PropertyData table_of(const std::vector<Column>& columns) {
  PropertyData data = reset_property_data();
  for (const Column& c : columns) {
    append_point(
        data, {101.325, c.dry_bulb, 0.0, 0.0, 0.0, c.hum_ratio_g_kg, c.enthalpy, 0.0, c.density});
  }
  return data;
}

// A TableValue may hold a double, an integer or a string. As text the double 0.0 gives "0.0" and
// the integer 0 gives "0", so a comparison of texts also tells a computed zero from a special
// case.
std::vector<std::string> texts_of(const EnergyBalance& balance) {
  return {format_value(balance.total), format_value(balance.sensible),
          format_value(balance.latent)};
}

// One two-point process with its flow in m³/h and the three texts it must give. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct SpecialCase {
  const char* name;
  Column first, last;
  double flow_rate;
  std::vector<std::string> expected;  // total, sensible, latent
};

// A failing case prints its inputs, not the bytes of the struct.
void PrintTo(const SpecialCase& c, std::ostream* out) {
  const auto column = [&](const Column& col) {
    *out << "{" << col.dry_bulb << " °C, " << col.hum_ratio_g_kg << " g/kg, " << col.enthalpy
         << " kJ/kg, " << col.density << " kg/m³}";
  };
  *out << c.name << ": ";
  column(c.first);
  *out << " -> ";
  column(c.last);
  *out << " at " << c.flow_rate << " m³/h";
}

class EnergyBalanceSpecialCase : public testing::TestWithParam<SpecialCase> {};

// In the first sign conflict the total is 1.2 × 1.38 = 1.66 kW, but 5 K of heating alone needs
// about 1.2 × 1.006 × 5 = 6.04 kW. That would leave a latent part of −4.38 kW while the humidity
// ratio rises from 10 to 10.5 g/kg, so both parts become dashes and the total stays.
TEST_P(EnergyBalanceSpecialCase, GivesTheExpectedPowers) {
  const SpecialCase& c = GetParam();
  const auto balance =
      compute_energy_balance(table_of({c.first, c.last}), c.flow_rate, kSeaLevelPa);
  // An assertion rather than an expectation, because the next line dereferences the optional.
  ASSERT_TRUE(balance.has_value());
  EXPECT_EQ(texts_of(*balance), c.expected);
}

// m_dot = 1.2 kg/m³ × 3600 m³/h / 3600 = 1.2 kg/s, so the total is 1.2 × Δh.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnergyBalanceSpecialCase,
    testing::Values(SpecialCase{"IdenticalPoints",
                                {25, 10, 50.62, 1.2},
                                {25, 10, 50.62, 1.2},
                                3600,
                                {"0.0", "0.0", "0"}},
                    SpecialCase{"EqualDryBulbMakesSensibleZero",
                                {25, 10, 50.62, 1.2},
                                {25, 12, 55.72, 1.2},
                                3600,
                                {"6.12", "0", "6.12"}},
                    SpecialCase{"EqualHumRatioMakesLatentZero",
                                {20, 10, 45.5, 1.2},
                                {30, 10, 55.7, 1.2},
                                3600,
                                {"12.24", "12.24", "0"}},
                    SpecialCase{"HumidificationWithNegativeLatentIsASignConflict",
                                {25, 10, 50.62, 1.2},
                                {30, 10.5, 52.0, 1.2},
                                3600,
                                {"1.66", "-", "-"}},
                    SpecialCase{"DehumidificationWithPositiveLatentIsASignConflict",
                                {30, 12, 60.0, 1.2},
                                {20, 11.9, 59.0, 1.2},
                                3600,
                                {"-1.2", "-", "-"}},
                    SpecialCase{"NoFlowGivesZeroPowers",
                                {20, 10, 45.5, 1.2},
                                {30, 12, 60.8, 1.2},
                                0,
                                {"0.0", "0.0", "0.0"}}),
    [](const testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

// Unequal densities, half the usual flow and a pressure below sea level make each input count. The
// mass flow is 1.18 × 1800 / 3600 = 0.59 kg/s and the total 0.59 × 20.43 = 12.05 kW.
TEST(EnergyBalance, SplitsTheTotalWithTheRoundedSpecificHeatAtTheMeanTemperature) {
  const auto balance =
      compute_energy_balance(table_of({{20, 8, 40.37, 1.2}, {30, 12, 60.8, 1.16}}), 1800, 90000.0);
  ASSERT_TRUE(balance.has_value());
  // 298.15 K is the mean of 20 and 30 °C. The specific heat is rounded to four decimals before it
  // is used, and the exact comparisons below depend on that order.
  const double cp = round_to(airprops::PropsSI("Cpmass", "T", 298.15, "P", 90000.0, "Air"), 4);
  const double mass_flow = (1.2 + 1.16) / 2.0 * 1800 / 3600;
  const double total = round_to(mass_flow * (60.8 - 40.37), 2);
  const double sensible = round_to(mass_flow * cp / 1000.0 * 10.0, 2);
  EXPECT_EQ(std::get<double>(balance->total), total);
  EXPECT_EQ(std::get<double>(balance->sensible), sensible);
  // The latent part is the difference of the two rounded powers, so the three displayed figures
  // add up. The outer rounding removes the binary residue of the subtraction.
  EXPECT_EQ(std::get<double>(balance->latent), round_to(total - sensible, 2));
  EXPECT_NEAR(sensible, 5.94, 0.01);  // about 1.006 kJ/(kg·K) for air near room temperature
}

TEST(EnergyBalance, CoolingCoilWorkedByHand) {
  // 35 °C, 14 g/kg, 71.1 kJ/kg, 1.13 kg/m³ cooled to 15 °C, 10 g/kg, 40.3 kJ/kg, 1.21 kg/m³ at
  // sea level, 3600 m³/h:
  //   mass flow  = (1.13 + 1.21) / 2 × 3600 / 3600          = 1.17 kg/s
  //   total      = 1.17 × (40.3 − 71.1)                     = −36.036  → −36.04 kW
  //   cp at the mean 25 °C, 101325 Pa (Lemmon et al. 2000)  = 1006.308143 J/(kg·K) → 1006.3081
  //   sensible   = 1.17 × 1.0063081 × (15 − 35)             = −23.5476 → −23.55 kW
  //   latent     = −36.04 − (−23.55)                        = −12.49 kW
  const auto balance = compute_energy_balance(
      table_of({{35, 14, 71.1, 1.13}, {15, 10, 40.3, 1.21}}), 3600, kSeaLevelPa);
  ASSERT_TRUE(balance.has_value());
  EXPECT_EQ(texts_of(*balance), (std::vector<std::string>{"-36.04", "-23.55", "-12.49"}));
}

// A table in IP: °F, gr/lb, Btu/lb, lb/ft³.
PropertyData ip_table_of(const std::vector<Column>& columns) {
  // The table is started in IP to agree with the units argument of compute_energy_balance, which
  // expects an IP table together with cfm and psi.
  PropertyData data = reset_property_data(hygrocalc::IP);
  for (const Column& c : columns) {
    append_point(data,
                 {14.696, c.dry_bulb, 0.0, 0.0, 0.0, c.hum_ratio_g_kg, c.enthalpy, 0.0, c.density});
  }
  return data;
}

TEST(EnergyBalance, CoolingCoilInIpWorkedByHand) {
  // 95 °F, 98 gr/lb, 38.25 Btu/lb, 0.0705 lb/ft³ cooled to 59 °F, 70 gr/lb, 25.03 Btu/lb,
  // 0.0755 lb/ft³ at 14.696 psi, 2000 cfm:
  //   mass flow = (0.0705 + 0.0755) / 2 × 2000 × 60 min/h           = 8760 lb/h
  //   total     = 8760 × (25.03 − 38.25)                            = −115807.2 → −115807 Btu/h
  //   cp at the mean 77 °F = 298.15 K, 14.696 psi = 101325.3 Pa, J/(kg·K) to four decimals,
  //             / 4186.8 J/(kg·K) per Btu/(lb·°F)                   ≈ 0.24035
  //   sensible  = 8760 × cp × (59 − 95)                             ≈ −75797 Btu/h
  const double cp =
      round_to(airprops::PropsSI("Cpmass", "T", 298.15, "P", 14.696 * 6894.757293168361, "Air"),
               4) /
      4186.8;
  // −36 is 59 − 95 °F. IP powers are rounded to whole Btu/h, where SI keeps two decimals of a kW.
  const double sensible = round_to(8760 * cp * -36, 0);
  const auto balance = compute_energy_balance(
      ip_table_of({{95, 98, 38.25, 0.0705}, {59, 70, 25.03, 0.0755}}), 2000, 14.696, hygrocalc::IP);
  ASSERT_TRUE(balance.has_value());
  EXPECT_NEAR(cp, 0.24035, 1e-5);
  EXPECT_DOUBLE_EQ(std::get<double>(balance->total), -115807.0);
  EXPECT_DOUBLE_EQ(std::get<double>(balance->sensible), sensible);
  EXPECT_DOUBLE_EQ(std::get<double>(balance->latent), -115807.0 - sensible);
  // −115807 Btu/h × 0.29307107 W per Btu/h = −33.94 kW; / 12000 = −9.65 tons.
  EXPECT_EQ(energy_label_text(*balance, hygrocalc::IP).substr(0, 52),
            "Energy (total) -115807 Btu/h (-9.65 tons, -33.94 kW)");
}

// Tons and kW stand beside a real power but not beside the integer 0 or the dash. Here 1200 /
// 12000 = 0.1 tons and 1200 × 0.29307107 / 1000 = 0.35 kW.
TEST(EnergyBalance, IpLabelKeepsTheSpecialCasesAndTheDash) {
  const EnergyBalance balance{1200.0, 0LL, std::string("-")};
  EXPECT_EQ(
      energy_label_text(balance, hygrocalc::IP),
      "Energy (total) 1200 Btu/h (0.1 tons, 0.35 kW)\n (sensible) 0 Btu/h\n (latent) - Btu/h");
}

// The mean density also comes from the two ends, (1.2 + 1.16) / 2 = 1.18 kg/m³, whatever lies
// between them. At 1000 m³/h both tables therefore give a total of 6.7 kW.
TEST(EnergyBalance, UsesOnlyTheFirstAndTheNewestPoint) {
  const Column first{20, 8, 40.37, 1.2}, last{30, 12, 60.8, 1.16};
  const auto direct = compute_energy_balance(table_of({first, last}), 1000, kSeaLevelPa);
  const auto through = compute_energy_balance(
      table_of({first, {5, 3, 12.5, 1.27}, {45, 30, 122.6, 1.08}, last}), 1000, kSeaLevelPa);
  ASSERT_TRUE(direct && through);
  EXPECT_EQ(texts_of(*direct), texts_of(*through));
}

// One point is the ordinary state after the first press and gives an empty result. A table without
// points is a caller's mistake and throws.
TEST(EnergyBalance, ASinglePointGivesNoBalanceAndAnEmptyTableIsRefused) {
  EXPECT_FALSE(compute_energy_balance(table_of({{25, 10, 50.62, 1.165}}), 1, kSeaLevelPa));
  EXPECT_THROW(compute_energy_balance(reset_property_data(), 1, kSeaLevelPa),
               std::invalid_argument);
}

TEST(EnergyBalance, ASinglePointStillEvaluatesTheSpecificHeat) {
  // A pressure the specific-heat function refuses fails already on the first point.
  EXPECT_THROW(compute_energy_balance(table_of({{25, 10, 50.62, 1.165}}), 1, -1.0),
               std::invalid_argument);
}

// Every step uses the process's one mass flow, (1.2 + 1.1) / 2 × 3600 / 3600 = 1.15 kg/s, not
// the mean density of its own two points: steps 1.15 × (50 − 40) = 11.5 and 1.15 × (45 − 50)
// = −5.75, summing to the first-to-last 1.15 × 5 = 5.75.
TEST(StepTable, UsesTheProcessMassFlowForEveryStep) {
  // The middle point's density of 1.0 would show up if a step used its own mean: the first step
  // would be 1.1 × 10 = 11.0 instead of 11.5.
  const PropertyData data = table_of({{20, 8, 40.0, 1.2}, {30, 8, 50.0, 1.0}, {25, 8, 45.0, 1.1}});
  const StepTable table = compute_step_table(data, 3600, {kSeaLevelPa, kSeaLevelPa, kSeaLevelPa});
  ASSERT_EQ(table.steps.size(), 2u);
  // With an unchanged humidity ratio the latent part is the integer 0 and the sensible part takes
  // the whole total. The specific heat alone would have given about 1.15 × 1.006 × 10 = 11.57.
  EXPECT_EQ(texts_of(table.steps[0]), (std::vector<std::string>{"11.5", "11.5", "0"}));
  EXPECT_EQ(texts_of(table.steps[1]), (std::vector<std::string>{"-5.75", "-5.75", "0"}));
  // The latent sum reads "0.0" although both steps hold the integer 0, because summing yields a
  // decimal number.
  EXPECT_EQ(texts_of(table.sum), (std::vector<std::string>{"5.75", "5.75", "0.0"}));
  EXPECT_EQ(format_value(compute_energy_balance(data, 3600, kSeaLevelPa)->total), "5.75");
}

TEST(StepTable, ASignConflictInOneStepLeavesTheSumUnknownAndShortTablesAreRefused) {
  // The second step humidifies while its latent part comes out negative.
  const PropertyData data =
      table_of({{20, 8, 40.0, 1.2}, {25, 10, 50.62, 1.2}, {30, 10.5, 52.0, 1.2}});
  const StepTable table = compute_step_table(data, 3600, std::vector<double>(3, kSeaLevelPa));
  EXPECT_EQ(format_value(table.steps[1].sensible), "-");
  EXPECT_EQ(format_value(table.sum.sensible), "-");
  EXPECT_EQ(format_value(table.sum.latent), "-");
  // The total does not depend on the split, so it survives the conflict: 12.74 + 1.66 = 14.4, the
  // same as first to last.
  EXPECT_EQ(format_value(table.sum.total), "14.4");  // 1.2 × 12.0
  EXPECT_THROW(compute_step_table(table_of({{20, 8, 40.0, 1.2}}), 1, {kSeaLevelPa}),
               std::invalid_argument);
  // Three points with one pressure: the list must match the points in length.
  EXPECT_THROW(compute_step_table(data, 1, {kSeaLevelPa}), std::invalid_argument);
}

// Equal signs cancel, so cooling gives a positive ratio: −2 / −8 = 0.25. A total of zero has no
// quotient and gives the dash, and a sensible part of integer 0 still gives a decimal "0.0".
TEST(SensibleHeatRatio, IsSensibleOverTotalWhereBothAreKnown) {
  const std::pair<EnergyBalance, std::string> cases[] = {
      {{10.0, 6.0, 4.0}, "0.6"},
      {{-8.0, -2.0, -6.0}, "0.25"},  // cooling and drying
      {{3.0, 0LL, 3.0}, "0.0"},      // no temperature change
      {{3.0, 3.0, 0LL}, "1.0"},      // no humidity change
      {{0.0, 0.0, 0LL}, "-"},        // no change at all
      {{1.66, std::string("-"), std::string("-")}, "-"},
  };
  for (const auto& [balance, expected] : cases) {
    EXPECT_EQ(format_value(sensible_heat_ratio(balance)), expected) << expected;
  }
}

TEST(EnergyBalance, LabelHasThreeLinesInTheTableNumberFormat) {
  const EnergyBalance balance{1.5, 0LL, std::string("-")};
  EXPECT_EQ(energy_label_text(balance), "Energy (total) 1.5 KW\n (sensible) 0 KW\n (latent) - KW");
}

}  // namespace
}  // namespace kelvora
