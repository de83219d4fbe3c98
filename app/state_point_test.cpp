#include "app/state_point.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/number_format.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

class StatePointTest : public ::testing::Test {
 protected:
  void SetUp() override { hygrocalc::SetUnitSystem(hygrocalc::SI); }
};

std::array<double, 9> evaluate(const char* altitude, const char* dry_bulb, std::string_view kind,
                               const char* value) {
  return final_values(
      evaluate_state_point(kind, dry_bulb, value, pressure_from_altitude_text(altitude)));
}

TEST_F(StatePointTest, TableValuesOfTheEntries) {
  struct Case {
    const char* altitude;
    const char* dry_bulb;
    std::string_view kind;
    const char* value;
    std::array<double, 9> expected;
  };
  // kPa, dry bulb, wet bulb, RH %, dew point, g/kg, kJ/kg, m³/kg, kg/m³.
  const Case cases[] = {
      {"0",
       "25",
       kKindWetBulb,
       "20",
       {101.325, 25.0, 20.0, 63.5, 17.59, 12.598, 57.24, 0.862, 1.16}},
      {"0",
       "25",
       kKindRelHum,
       "50",
       {101.325, 25.0, 17.89, 50.0, 13.86, 9.881, 50.32, 0.858, 1.165}},
      {"0",
       "25",
       kKindEnthalpy,
       "50",
       {101.325, 25.0, 17.79, 49.4, 13.67, 9.7547, 50.0, 0.858, 1.166}},
      // The enthalpy 50.625 is an exact tie and goes to the even digit.
      {"0",
       "25",
       kKindHumRatio,
       "10",
       {101.325, 25.0, 17.99, 50.6, 14.05, 10.0, 50.62, 0.858, 1.165}},
      {"1000",
       "25",
       kKindWetBulb,
       "20",
       {89.875, 25.0, 20.0, 64.7, 17.88, 14.513, 62.12, 0.974, 1.026}},
      // Above saturation: no error, wet bulb and dew point at the dry bulb. The density is
      // 1 / v (1.129), not the moist-air density (1 + w) / v (1.164).
      {"0",
       "25",
       kKindHumRatio,
       "30",
       {101.325, 25.0, 25.0, 147.1, 25.0, 30.0, 101.57, 0.885, 1.129}},
      {"0",
       "25",
       kKindRelHum,
       "100",
       {101.325, 25.0, 25.0, 100.0, 25.0, 20.0811, 76.31, 0.872, 1.147}},
      // The psychrometer equation goes negative: minimum humidity ratio, wet bulb as entered.
      {"0", "50", kKindWetBulb, "5", {101.325, 50.0, 5.0, 0.0, -87.11, 0.0001, 50.3, 0.915, 1.092}},
      {"0", "0", kKindWetBulb, "0", {101.325, 0.0, 0.0, 100.0, 0.0, 3.7741, 9.44, 0.778, 1.285}},
      // Exactly the enthalpy of dry air: a humidity ratio of zero, without error.
      {"0",
       "25",
       kKindEnthalpy,
       "25.15",
       {101.325, 25.0, 8.27, 0.0, -87.11, 0.0, 25.15, 0.845, 1.184}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.altitude << " m, " << c.dry_bulb << " C, " << c.kind << " " << c.value);
    const auto values = evaluate(c.altitude, c.dry_bulb, c.kind, c.value);
    for (std::size_t row = 0; row < values.size(); ++row) {
      EXPECT_EQ(values[row], c.expected[row]) << "row " << row;
    }
  }
}

TEST_F(StatePointTest, StatePointKeepsUnroundedValues) {
  const StatePoint point = evaluate_state_point(kKindRelHum, "25", "55", 101325);
  // The fraction goes back to percent last, with its rounding error, which is not rounded away.
  EXPECT_NE(point.RH, 55.0);
  EXPECT_NEAR(point.RH, 55, 1e-12);
  EXPECT_EQ(point.P, 101325);
  EXPECT_EQ(point.Tdb, 25);
}

TEST_F(StatePointTest, BelowZeroStatesOfWinterAndBelowSeaLevel) {
  // Hand calculations from the ASHRAE relations: at -10 °C the saturation pressure over ice is
  // 259.87 Pa (Handbook table 3), so 80 % gives p_w = 207.90 Pa and
  // W = 0.621945 p_w / (101325 - p_w) = 1.2788 g/kg, h = 1.006 (-10) + W (2501 - 18.6) = -6.88.
  const auto winter = evaluate("0", "-10", kKindRelHum, "80");
  EXPECT_NEAR(winter[5], 1.2788, 0.0005);
  EXPECT_NEAR(winter[6], -6.88, 0.01);
  EXPECT_EQ(winter[1], -10.0);

  // An enthalpy below zero: W = (h - 1.006 t) / (2501 + 1.86 t) = 5.06 / 2482.4 = 2.03835 g/kg.
  const auto cold_enthalpy = evaluate("0", "-10", kKindEnthalpy, "-5");
  EXPECT_NEAR(cold_enthalpy[5], 2.03835, 0.0001);
  EXPECT_EQ(cold_enthalpy[6], -5.0);

  // A negative wet bulb is shown as entered.
  EXPECT_EQ(evaluate("0", "-5", kKindWetBulb, "-6")[2], -6.0);

  // Handbook table 1 gives 107.478 kPa at -500 m; the Dead Sea shore lies near -430 m.
  EXPECT_EQ(evaluate("-500", "25", kKindWetBulb, "20")[0], 107.478);
  EXPECT_NEAR(pressure_from_altitude_text("-430"), 106598, 1);
}

TEST_F(StatePointTest, FailuresNameTheEntryAndItsValue) {
  struct Case {
    const char* dry_bulb;
    std::string_view kind;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"25", kKindRelHum, "0",
       "Relative humidity 0 % at 101.325 kPa: the vapour pressure is outside the range of "
       "validity of the equations"},
      {"25", kKindEnthalpy, "20",
       "Specific enthalpy 20 kJ/kg is below 25.15 kJ/kg, the enthalpy of dry air at 25 °C"},
      {"25", kKindRelHum, "101", "Relative humidity 101 % is above 100 %"},
      {"25", kKindRelHum, "100.5", "Relative humidity 100.5 % is above 100 %"},
      {"201", kKindHumRatio, "10", "Dry bulb temperature 201 °C is above 200 °C"},
      {"-101", kKindRelHum, "50", "Dry bulb temperature -101 °C is below -100 °C"},
      // The dry bulb is checked before the wet bulb is compared with it.
      {"201", kKindWetBulb, "250", "Dry bulb temperature 201 °C is above 200 °C"},
      {"25", kKindWetBulb, "26",
       "Wet bulb temperature 26 °C is above the dry bulb temperature 25 °C"},
      {"25", kKindWetBulb, "-150", "Wet bulb temperature -150 °C is below -100 °C"},
      {"", kKindWetBulb, "20", "Dry bulb temperature: not a number"},
      // The dry bulb is read before the value.
      {".", kKindWetBulb, "", "Dry bulb temperature: \".\" is not a number"},
      {"25", kKindRelHum, "", "Relative humidity: not a number"},
      {"25", kKindWetBulb, "-", "Wet bulb temperature: \"-\" is not a number"},
      {"25", kKindWetBulb, "--5", "Wet bulb temperature: \"--5\" is not a number"},
      {"25", kKindRelHum, "-5", "Relative humidity -5 % cannot be negative"},
      {"25", kKindHumRatio, "-2.5", "Humidity ratio -2.5 g/kg cannot be negative"},
      {"25", kKindDewPoint, "-150", "Dew point temperature -150 °C is below -100 °C"},
      {"25", kKindDewPoint, "201", "Dew point temperature 201 °C is above 200 °C"},
      {"25", kKindDewPoint, "", "Dew point temperature: not a number"},
      {"25", kKindDewPoint, "-", "Dew point temperature: \"-\" is not a number"},
      {"25", "Dew point", "20", "Unknown kind of second property: \"Dew point\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dry_bulb << " C, " << c.kind << " " << c.value);
    EXPECT_THAT([&] { evaluate_state_point(c.kind, c.dry_bulb, c.value, 101325); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.message)));
  }
}

TEST_F(StatePointTest, FailuresCarryTheFieldThatCausedThem) {
  const auto field_of = [](const char* dry_bulb, std::string_view kind, const char* value) {
    try {
      evaluate_state_point(kind, dry_bulb, value, 101325);
    } catch (const EntryError& error) {
      return std::string(error.field().name);
    }
    return std::string("no failure");
  };
  EXPECT_EQ(field_of("201", kKindWetBulb, "20"), "Dry bulb temperature");
  EXPECT_EQ(field_of("25", kKindWetBulb, "26"), "Wet bulb temperature");
  EXPECT_EQ(field_of("25", kKindEnthalpy, "20"), "Specific enthalpy");
}

TEST_F(StatePointTest, VeryDryAirHighUpIsOutsideTheEquations) {
  // The standard atmosphere at 20 km: 101.325 (1 - 2.25577e-5 * 20000)^5.2559 = 4.328 kPa.
  const double pressure = pressure_from_altitude_text("20000");
  EXPECT_THAT([&] { evaluate_state_point(kKindHumRatio, "25", "0", pressure); },
              ThrowsMessage<EntryError>(StrEq(
                  "Humidity ratio 0 g/kg at 4.328 kPa: the vapour pressure is outside the range "
                  "of validity of the equations")));
}

TEST_F(StatePointTest, AltitudeTextBecomesThePressure) {
  EXPECT_EQ(pressure_from_altitude_text("0"), 101325);
  EXPECT_EQ(pressure_from_altitude_text("-0"), 101325);
  EXPECT_NEAR(pressure_from_altitude_text("1000"), 89874.52, 0.01);
  EXPECT_NO_THROW(pressure_from_altitude_text("44330.76"));
  struct Case {
    const char* altitude;
    const char* message;
  };
  const Case refused[] = {
      {"", "Altitude: not a number"},
      {".", "Altitude: \".\" is not a number"},
      {"44331", "Altitude: above 44,330 m, where the standard atmosphere ends"},
      {"-500.5", "Altitude -500.5 m is below -500 m"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.altitude);
    EXPECT_THAT([&] { pressure_from_altitude_text(c.altitude); },
                ThrowsMessage<EntryError>(StrEq(c.message)));
  }
}

TEST_F(StatePointTest, NoticesOfStatesThatAreNotRealAir) {
  struct Case {
    const char* altitude;
    const char* dry_bulb;
    std::string_view kind;
    const char* value;
    const char* notice;  // a part of the notice; empty when there is none
  };
  const Case cases[] = {
      {"0", "25", kKindWetBulb, "20", ""},
      {"0", "25", kKindRelHum, "100", ""},
      {"0", "25", kKindEnthalpy, "25.15", ""},
      // 30 g/kg at 25 °C is 147.1 % (the table value of the edge cases).
      {"0", "25", kKindHumRatio, "30", "above saturation: RH 147.1 % — fog"},
      // Dry air at 50 °C has a wet bulb near 18 °C; 5 °C cannot be reached.
      {"0", "50", kKindWetBulb, "5", "humidity ratio held at the minimum 0.0001 g/kg"},
      // Steam tables: 198.67 kPa saturation pressure at 120 °C, so 60 % is 119.2 kPa.
      {"0", "120", kKindRelHum, "60", "at or above the total pressure 101.325 kPa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dry_bulb << " C, " << c.kind << " " << c.value);
    const std::string notice = state_notice(
        evaluate_state_point(c.kind, c.dry_bulb, c.value, pressure_from_altitude_text(c.altitude)));
    if (*c.notice == '\0') {
      EXPECT_EQ(notice, "");
    } else {
      EXPECT_THAT(notice, ::testing::HasSubstr(c.notice));
    }
  }
  EXPECT_THAT(state_notice(evaluate_state_point(kKindRelHum, "120", "60", 101325)),
              ::testing::StartsWith("vapour pressure 119.2"));
}

TEST(EntryTextTest, MinusOnlyWhereTheFieldAllowsIt) {
  struct Case {
    const char* text;
    bool signed_field;
    bool unsigned_field;
  };
  const Case cases[] = {
      {"", true, true},      {"-", true, false},     {"-10", true, false},  {"-.5", true, false},
      {"10.", true, true},   {"1.2.", false, false}, {"--1", false, false}, {"1-", false, false},
      {"1e5", false, false}, {" 1", false, false},   {"2,5", false, false}, {".", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(entry_text_allowed(kDryBulbField, c.text), c.signed_field);
    EXPECT_EQ(entry_text_allowed(kFlowRateField, c.text), c.unsigned_field);
  }
  EXPECT_TRUE(value_field(kKindWetBulb).negative_allowed);
  EXPECT_TRUE(value_field(kKindEnthalpy).negative_allowed);
  EXPECT_FALSE(value_field(kKindRelHum).negative_allowed);
  EXPECT_FALSE(value_field(kKindHumRatio).negative_allowed);
  EXPECT_EQ(field_caption(value_field(kKindWetBulb)), "Wet bulb temperature (°C)");
}

// The window's dew-point kind reaches the library's humidity ratio of the dew point, a leading
// minus included, and rounds as the other kinds do.
TEST_F(StatePointTest, DewPointKindTakesTheHumidityRatioOfTheDewPoint) {
  struct Case {
    const char* dry_bulb;
    const char* dew_point;
  };
  const Case cases[] = {{"25", "13.86"}, {"-10", "-12.5"}, {"30", "-5"}, {"20", "22"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dry_bulb << " C, dew point " << c.dew_point);
    const double dry_bulb = std::stod(c.dry_bulb);
    const double dew_point = std::stod(c.dew_point);
    const double w = hygrocalc::GetHumRatioFromTDewPoint(hygrocalc::SI, dew_point, 101325);
    const auto values = evaluate("0", c.dry_bulb, kKindDewPoint, c.dew_point);
    EXPECT_EQ(values[1], dry_bulb);
    EXPECT_EQ(values[4], dew_point);  // as entered
    EXPECT_EQ(values[5], round_to(1000 * w, 4));
    EXPECT_EQ(values[2],
              round_to(hygrocalc::GetTWetBulbFromHumRatio(hygrocalc::SI, dry_bulb, w, 101325), 2));
    EXPECT_EQ(
        values[3],
        round_to(100 * hygrocalc::GetRelHumFromHumRatio(hygrocalc::SI, dry_bulb, w, 101325), 1));
  }
  // 13.86 °C is the dew point of 25 °C and 50 % (the table case above).
  EXPECT_NEAR(evaluate("0", "25", kKindDewPoint, "13.86")[3], 50.0, 0.11);
  EXPECT_TRUE(value_field(kKindDewPoint).negative_allowed);
}

// A dew point gives back the state it came from: the dew points of the table cases above.
TEST(EvaluateStateTest, DewPointKindReturnsTheStateOfItsDewPoint) {
  struct Case {
    double dry_bulb, dew_point, wet_bulb, rel_hum;
  };
  const Case cases[] = {{25, 13.86, 17.89, 50.0}, {25, 17.59, 20.0, 63.5}, {0, 0, 0, 100.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dry_bulb << " C, dew point " << c.dew_point);
    const auto values = final_values(
        evaluate_state(hygrocalc::SI, SecondProperty::DewPoint, c.dry_bulb, c.dew_point, 101325));
    EXPECT_NEAR(values[2], c.wet_bulb, 0.011);
    EXPECT_NEAR(values[3], c.rel_hum, 0.11);
    EXPECT_EQ(values[4], c.dew_point);  // shown as entered
  }
  // Above the dry bulb: kept, as a state above saturation, like a humidity ratio above it.
  const StatePoint fog = evaluate_state(hygrocalc::SI, SecondProperty::DewPoint, 20, 22, 101325);
  EXPECT_GT(fog.RH, 100);
  EXPECT_EQ(fog.Twb, 20);
  EXPECT_EQ(fog.Tdp, 22);
}

// The same air in the two systems: each IP value, converted to SI by the exact factors, meets
// the SI value. The enthalpies have different zero points and are left out.
TEST(EvaluateStateTest, ImperialUnitsDescribeTheSameAir) {
  struct Case {
    SecondProperty kind;
    double si_input, ip_input;  // °C and °F, %, g/kg and gr/lb
  };
  constexpr double kPaPerPsi = 6894.757293168361, kM3KgPerFt3Lb = 0.028316846592 / 0.45359237;
  const auto fahrenheit = [](double celsius) { return celsius * 1.8 + 32; };
  const Case cases[] = {{SecondProperty::WetBulb, 20, fahrenheit(20)},
                        {SecondProperty::RelHum, 50, 50},
                        {SecondProperty::HumRatio, 10, 70},
                        {SecondProperty::DewPoint, -5, fahrenheit(-5)}};
  const double pressure = 95000;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const StatePoint si = evaluate_state(hygrocalc::SI, c.kind, 25, c.si_input, pressure);
    const StatePoint ip =
        evaluate_state(hygrocalc::IP, c.kind, fahrenheit(25), c.ip_input, pressure / kPaPerPsi);
    EXPECT_NEAR((ip.Twb - 32) / 1.8, si.Twb, 0.01);
    EXPECT_NEAR(ip.RH, si.RH, 0.05);
    EXPECT_NEAR((ip.Tdp - 32) / 1.8, si.Tdp, 0.01);
    EXPECT_NEAR(ip.w, si.w, si.w * 1e-3);
    EXPECT_NEAR(ip.v * kM3KgPerFt3Lb, si.v, si.v * 1e-3);
    const auto table = final_values(hygrocalc::IP, ip);
    EXPECT_EQ(table[0], round_to(pressure / kPaPerPsi, 4));
    EXPECT_NEAR(table[5], ip.w * 7000, 5e-4);  // grains per pound
    // The enthalpy entry solves the library's own IP enthalpy for the humidity ratio.
    const StatePoint by_enthalpy =
        evaluate_state(hygrocalc::IP, SecondProperty::Enthalpy, ip.Tdb, ip.h, ip.P);
    EXPECT_NEAR(by_enthalpy.w, ip.w, 1e-12);
  }
}

TEST(ParseNumberTest, ReadsUnsignedDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"25", 25},
      {"0", 0},
      {"007", 7},
      {".5", 0.5},
      {"5.", 5},
      {"2.675", 2.675},
      {"", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"1.2.3", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e5", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"inf", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.value) {
      EXPECT_EQ(parse_number(c.text), *c.value);
    } else {
      EXPECT_THAT([&] { parse_number(c.text); },
                  ThrowsMessage<std::invalid_argument>(
                      StrEq("\"" + std::string(c.text) + "\" is not a number")));
    }
  }
}

TEST(ParseNumberTest, RefusesDigitsBeyondTheRangeOfDoubles) {
  const std::string huge(400, '9');
  EXPECT_THROW(parse_number(huge), std::invalid_argument);
}

}  // namespace
}  // namespace kelvora
