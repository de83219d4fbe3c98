/*
 * Holds the library to single reference figures, to equations written out a second time and to
 * exact error messages. Most tests build a table of named lambdas and hand it to ExpectFigures or
 * ExpectFailures, which run the rows one by one and go on after a mismatch. The unit system is
 * process-wide state, so the fixtures select it before each test, and tests without a fixture
 * select their own before calling a global form. The last tests compare each explicit-unit form
 * with its global form while the other system is selected.
 */
#include "hygrocalc/hygrocalc.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hygrocalc {
namespace {

// These are also the exact results expected of GetStandardAtmPressure at altitude 0 in the two
// systems.
constexpr double kSeaLevelPa = 101325;
constexpr double kSeaLevelPsi = 14.696;

// A computed value and its reference figure; the default tolerance suits six significant digits.
struct Figure {
  const char* name;
  // Runs only inside ExpectFigures, whereas expected is evaluated when the table is built. Rows
  // that use a library call as the expected value therefore need the unit system selected before
  // the table.
  std::function<double()> compute;
  double expected;
  // Relative to the size of expected. Zero asks for exact equality, which the rows for clamps and
  // for results returned unchanged use.
  double relative_tolerance = 1e-5;
};

void ExpectFigures(const std::vector<Figure>& figures) {
  for (const auto& figure : figures) {
    SCOPED_TRACE(figure.name);
    const double value = figure.compute();
    if (figure.relative_tolerance == 0) {
      EXPECT_EQ(value, figure.expected);
    } else {
      // The absolute value is needed because some references are negative, such as the deficit of
      // -1493.37, and EXPECT_NEAR needs a bound that is not negative.
      EXPECT_NEAR(value, figure.expected, std::abs(figure.expected) * figure.relative_tolerance);
    }
  }
}

// A call that must be refused, with the full text of its message. The text also shows which of
// several checks fired, so the tables pin the order of the checks as well.
struct Failure {
  const char* name;
  std::function<void()> call;
  std::string message;
};

// Runs each call and compares the message of the InvalidValue it throws. An exception of another
// type is not caught here: it ends the test and is reported by GoogleTest, leaving the later rows
// unrun.
void ExpectFailures(const std::vector<Failure>& failures) {
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.name);
    try {
      failure.call();
      // Records the failure without throwing, so the loop goes on to the next row.
      ADD_FAILURE() << "no error";
    } catch (const InvalidValue& error) {
      // One side is a std::string, so the characters are compared and not the pointers.
      EXPECT_EQ(error.what(), failure.message);
    }
  }
}

// Selects SI before each test; bare numbers in these tests are °C, Pa, J/kg, m³/kg and m.
class SiUnits : public ::testing::Test {
 protected:
  void SetUp() override { SetUnitSystem(SI); }
};

// Selects IP before each test; bare numbers in these tests are °F, psi, Btu/lb, ft³/lb and ft.
class IpUnits : public ::testing::Test {
 protected:
  void SetUp() override { SetUnitSystem(IP); }
};

TEST(UnitSystemTest, SelectionSetsSystemAndToleranceTogether) {
  SetUnitSystem(IP);
  EXPECT_EQ(GetUnitSystem(), UnitSystem::IP);
  EXPECT_TRUE(isIP());
  EXPECT_EQ(GetTolerance(), 0.001 * 1.8);
  // As doubles, the product 0.001 × 1.8 and the literal 0.0018 differ in the last bit. Pinning the
  // product shows that rewriting it as the literal would change the value.
  EXPECT_NE(GetTolerance(), 0.0018);

  SetUnitSystem(SI);
  EXPECT_EQ(GetUnitSystem(), UnitSystem::SI);
  EXPECT_FALSE(isIP());
  EXPECT_EQ(GetTolerance(), 0.001);
}

// IP is selected first so that a partial change would show: neither the system nor the tolerance
// may move when the call throws.
TEST(UnitSystemTest, RefusedSystemLeavesSelectionUnchanged) {
  SetUnitSystem(IP);
  try {
    // The enumeration has int as its underlying type, so 7 is a valid value of the type although
    // it names no enumerator.
    SetUnitSystem(static_cast<UnitSystem>(7));
    ADD_FAILURE() << "no error";
  } catch (const InvalidValue& error) {
    EXPECT_STREQ(error.what(), "The system of units has to be either SI or IP.");
  }
  EXPECT_EQ(GetUnitSystem(), UnitSystem::IP);
  EXPECT_EQ(GetTolerance(), 0.001 * 1.8);
}

// Callers can catch the standard base class without knowing the library's own type.
TEST(UnitSystemTest, ErrorIsAnInvalidArgument) {
  SetUnitSystem(SI);
  EXPECT_THROW(GetSatVapPres(300), std::invalid_argument);
}

// The switch comes at the triple point and not at freezing: 0.01 °C still uses the ice equation
// and 0.02 °C uses the water equation. The row at -100 °C has a wider tolerance because its
// reference carries only five digits.
TEST_F(SiUnits, SaturationPressureOverIceUpToTheTriplePointThenOverWater) {
  ExpectFigures({
      {"20 C", [] { return GetSatVapPres(20); }, 2338.80},
      {"0 C, ice", [] { return GetSatVapPres(0); }, 611.154},
      {"0.01 C, ice", [] { return GetSatVapPres(0.01); }, 611.657},
      {"0.02 C, water", [] { return GetSatVapPres(0.02); }, 612.101},
      {"-100 C, lower end", [] { return GetSatVapPres(-100); }, 0.0014051, 1e-4},
      {"200 C, upper end", [] { return GetSatVapPres(200); }, 1555074},
      {"vapour pressure at a dew point", [] { return GetVapPresFromTDewPoint(20); }, 2338.80},
  });
}

TEST_F(SiUnits, LogDerivativeMatchesTheSlopeOfTheSaturationPressure) {
  for (const double t : {-40.0, -0.5, 0.005, 0.02, 25.0, 150.0}) {
    SCOPED_TRACE(t);
    const double step = 1e-5;
    const double slope =
        (std::log(GetSatVapPres(t + step)) - std::log(GetSatVapPres(t - step))) / (2 * step);
    EXPECT_NEAR(dLnPws_(t), slope, 1e-6);
  }
}

TEST_F(IpUnits, SaturationPressure) {
  // In the last row the two equations are compared 0.002 °F apart across the switch. The pressure
  // grows by roughly 4 % per °F there, so about 8e-5 of the difference is genuine slope, just
  // inside the tolerance of 1e-4.
  ExpectFigures({
      {"68 F", [] { return GetSatVapPres(68); }, 0.339215},
      {"-148 F, lower end", [] { return GetSatVapPres(-148); }, 2.0380e-07, 1e-3},
      {"32.018 F, ice, meets 32.02 F water", [] { return GetSatVapPres(32.018); },
       GetSatVapPres(32.02), 1e-4},
  });
}

TEST_F(SiUnits, DewPointFromVapourPressure) {
  const double vap_pres = 0.8 * GetSatVapPres(25);
  EXPECT_NEAR(GetTDewPointFromVapPres(25, vap_pres), 21.3094, 1e-4);
  // The solver stops at a step within the tolerance; three or so steps leave it far closer.
  EXPECT_NEAR(GetSatVapPres(GetTDewPointFromVapPres(25, vap_pres)), vap_pres, 1e-6 * vap_pres);
  // Above saturation the result is capped at the dry bulb.
  EXPECT_EQ(GetTDewPointFromVapPres(25, 1.2 * GetSatVapPres(25)), 25);
  // A vapour pressure far above saturation at -20 °C, taken from 10 °C, is still within the valid
  // range, so it is capped and not refused.
  EXPECT_EQ(GetTDewPointFromVapPres(-20, GetSatVapPres(10)), -20);
}

TEST_F(IpUnits, DewPointFromVapourPressure) {
  const double vap_pres = 0.8 * GetSatVapPres(77);
  // The same state as the SI test, as 77 °F is 25 °C: 21.3094 × 1.8 + 32 = 70.3569 °F.
  EXPECT_NEAR(GetTDewPointFromVapPres(77, vap_pres), 21.3094 * 1.8 + 32, 1e-3);
}

// Both ends of the relative humidity range are accepted and give exact results. The reverse
// direction has no upper limit, so twice the saturation pressure gives exactly 2.
TEST_F(SiUnits, RelativeHumidityAndVapourPressure) {
  ExpectFigures({
      {"RH 0 accepted", [] { return GetVapPresFromRelHum(25, 0); }, 0, 0},
      {"RH 1 accepted", [] { return GetVapPresFromRelHum(25, 1); }, GetSatVapPres(25), 0},
      {"above saturation gives RH above 1",
       [] { return GetRelHumFromVapPres(25, 2 * GetSatVapPres(25)); }, 2, 0},
  });
}

TEST_F(SiUnits, FailuresOfSaturationAndDewPoint) {
  // Half the pressure at the lower end of the range, about 0.0007 Pa: positive, yet below any
  // pressure the equations can produce.
  const double below_validity = 0.5 * GetSatVapPres(-100);
  // Each row isolates one check. The 2e6 Pa row exceeds the 1555074 Pa reached at 200 °C, while
  // the row at 250 °C uses a valid 1000 Pa, so only the dry bulb is left to refuse.
  ExpectFailures({
      {"below -100 C", [] { GetSatVapPres(-100.0001); },
       "Dry bulb temperature must be in range [-100, 200]°C"},
      {"above 200 C", [] { GetSatVapPres(200.0001); },
       "Dry bulb temperature must be in range [-100, 200]°C"},
      {"dew point of zero vapour pressure", [] { GetTDewPointFromVapPres(25, 0); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"dew point of negative vapour pressure", [] { GetTDewPointFromVapPres(25, -1); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"dew point below validity", [=] { GetTDewPointFromVapPres(25, below_validity); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"dew point above validity", [] { GetTDewPointFromVapPres(25, 2e6); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"dew point starts at a dry bulb out of range", [] { GetTDewPointFromVapPres(250, 1000); },
       "Dry bulb temperature must be in range [-100, 200]°C"},
      {"dew point of a vapour pressure that is not a number",
       [] { GetTDewPointFromVapPres(25, std::numeric_limits<double>::quiet_NaN()); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"RH above 1", [] { GetVapPresFromRelHum(25, 1.0000001); },
       "Relative humidity is outside range [0, 1]"},
      {"RH below 0", [] { GetVapPresFromRelHum(25, -0.1); },
       "Relative humidity is outside range [0, 1]"},
      {"negative vapour pressure", [] { GetRelHumFromVapPres(25, -1); },
       "Partial pressure of water vapor in moist air cannot be negative"},
  });
}

// The upper end itself is accepted; half a degree beyond either end is refused, with a message
// that names the IP limits and °F.
TEST_F(IpUnits, RangeOfTheSaturationPressure) {
  EXPECT_GT(GetSatVapPres(392), 0);
  ExpectFailures({
      {"above 392 F", [] { GetSatVapPres(392.5); },
       "Dry bulb temperature must be in range [-148, 392]°F"},
      {"below -148 F", [] { GetSatVapPres(-148.5); },
       "Dry bulb temperature must be in range [-148, 392]°F"},
  });
}

TEST_F(SiUnits, RelationsOfAStatePoint) {
  const double P = kSeaLevelPa;
  // The clamped rows show the floor of 1e-07 from several sides. For 50 °C dry and 5 °C wet, the
  // numerator is about 2501 × 0.0054 - 1.006 × 45, which is negative, so the floor is returned.
  // Enthalpy at W = 0 also uses the floor: 25150 + 1000 × 1e-07 × 2547.5 = 25150.25475 J/kg.
  // Without a clamp, 25 °C and W = 0.01 give 1000 × (25.15 + 0.01 × 2547.5) = 50625 J/kg.
  ExpectFigures({
      {"W from wet bulb", [=] { return GetHumRatioFromTWetBulb(25, 20, P); }, 0.0125980},
      {"W from wet bulb, clamped", [=] { return GetHumRatioFromTWetBulb(50, 5, P); }, 1e-07, 0},
      {"wet bulb from W", [=] { return GetTWetBulbFromHumRatio(25, 0.01, P); }, 17.9859},
      {"wet bulb of saturated air", [=] { return GetTWetBulbFromHumRatio(25, 0.03, P); }, 25, 0},
      {"RH above saturation", [=] { return GetRelHumFromHumRatio(25, 0.03, P); }, 1.4712, 1e-4},
      {"W from RH 0, clamped", [=] { return GetHumRatioFromRelHum(25, 0, P); }, 1e-07, 0},
      {"dew point of W 0, clamped", [=] { return GetTDewPointFromHumRatio(25, 0, P); }, -87.107,
       1e-5},
      {"W of vapour above total pressure", [] { return GetHumRatioFromVapPres(2000, 1000); }, 1e-07,
       0},
      {"vapour pressure of W 0, clamped", [=] { return GetVapPresFromHumRatio(0, P); },
       P * 1e-07 / (0.621945 + 1e-07), 1e-12},
      {"enthalpy", [] { return GetMoistAirEnthalpy(25, 0.01); }, 50625, 1e-12},
      {"enthalpy of W 0, clamped", [] { return GetMoistAirEnthalpy(25, 0); }, 25150.25475, 1e-12},
      {"volume", [=] { return GetMoistAirVolume(25, 0.01, P); }, 0.858205},
      {"saturation W", [=] { return GetSatHumRatio(25, P); }, 0.0200811},
      {"W from dew point", [=] { return GetHumRatioFromTDewPoint(13.8640, P); }, 0.00988104, 1e-5},
      {"dew point from RH", [] { return GetTDewPointFromRelHum(25, 0.5); }, 13.8640, 1e-5},
      {"RH from dew point", [] { return GetRelHumFromTDewPoint(25, 25); }, 1, 0},
      {"wet bulb from RH", [=] { return GetTWetBulbFromRelHum(25, 0.5, P); }, 17.8894},
      {"wet bulb from dew point", [=] { return GetTWetBulbFromTDewPoint(25, 13.8640, P); }, 17.8894,
       1e-5},
      {"RH from wet bulb", [=] { return GetRelHumFromTWetBulb(25, 20, P); }, 0.634754},
      {"dew point from wet bulb", [=] { return GetTDewPointFromTWetBulb(25, 20, P); }, 17.5902},
      {"atmosphere at sea level", [] { return GetStandardAtmPressure(0); }, 101325, 0},
      {"atmosphere at 1000 m", [] { return GetStandardAtmPressure(1000); }, 89874.52, 1e-7},
      {"atmosphere at -500 m", [] { return GetStandardAtmPressure(-500); }, 107477.54, 1e-7},
  });
}

TEST_F(SiUnits, PsychrometerEquationSwitchesAtFreezing) {
  const double P = kSeaLevelPa;
  const double ws_at_zero = GetSatHumRatio(0, P);
  // A wet bulb of exactly 0 belongs to the water form. Its terms in the wet bulb vanish there,
  // which leaves only the constants and the dry bulb of 5 °C.
  const double water_form = (2501 * ws_at_zero - 1.006 * 5) / (2501 + 1.86 * 5);
  EXPECT_NEAR(GetHumRatioFromTWetBulb(5, 0, P), water_form, 1e-15);

  const double ws_below = GetSatHumRatio(-0.5, P);
  // The negative wet bulb turns signs round: 0.24 × 0.5 is added to 2830, the difference from the
  // dry bulb is 5.5, and 1.05 is 2.1 × 0.5.
  const double ice_form = ((2830 + 0.24 * 0.5) * ws_below - 1.006 * 5.5) / (2830 + 1.86 * 5 + 1.05);
  EXPECT_NEAR(GetHumRatioFromTWetBulb(5, -0.5, P), ice_form, 1e-15);
}

TEST(WetBulbSolverTest, InvertsThePsychrometerEquationAboveAndBelowFreezing) {
  struct Case {
    UnitSystem units;
    double t_dry_bulb, hum_ratio, pressure;
  };
  // The dry bulbs and humidity ratios place the solution on both sides of freezing. At 2 °C and W
  // = 0.001 the dry bulb is above freezing while the wet bulb is below it, so the solver has to
  // cross the change of form.
  for (const Case& c : {Case{SI, 25, 0.01, kSeaLevelPa}, Case{SI, 2, 0.001, kSeaLevelPa},
                        Case{SI, -20, 0.0002, 80000}, Case{IP, 30, 0.001, kSeaLevelPsi},
                        Case{IP, 95, 0.015, kSeaLevelPsi}}) {
    SCOPED_TRACE(c.t_dry_bulb);
    SetUnitSystem(c.units);
    const double t_wet_bulb = GetTWetBulbFromHumRatio(c.t_dry_bulb, c.hum_ratio, c.pressure);
    // All these states are unsaturated, so the wet bulb must be strictly below the dry bulb; only
    // saturated air may return the dry bulb itself.
    EXPECT_LT(t_wet_bulb, c.t_dry_bulb);
    // Within the tolerance of the bisection, the wet bulb gives back the humidity ratio.
    const double tolerance = GetTolerance();
    // The humidity ratio rises with the wet bulb, so the true answer lies within the tolerance if
    // the value just below gives no more than the target and the value just above gives no less.
    EXPECT_LE(GetHumRatioFromTWetBulb(c.t_dry_bulb, t_wet_bulb - tolerance, c.pressure),
              c.hum_ratio);
    EXPECT_GE(GetHumRatioFromTWetBulb(c.t_dry_bulb, t_wet_bulb + tolerance, c.pressure),
              c.hum_ratio);
  }
}

TEST_F(IpUnits, RelationsOfAStatePoint) {
  const double P = kSeaLevelPsi;
  // The enthalpy row is 0.24 × 77 + 0.01 × (1061 + 0.444 × 77) = 18.48 + 10.95188 = 29.43188
  // Btu/lb.
  ExpectFigures({
      {"W from wet bulb", [=] { return GetHumRatioFromTWetBulb(77, 68, P); }, 0.0126003},
      {"wet bulb from W", [=] { return GetTWetBulbFromHumRatio(77, 0.01, P); }, 64.3698},
      {"enthalpy", [] { return GetMoistAirEnthalpy(77, 0.01); }, 29.43188},
      {"volume", [=] { return GetMoistAirVolume(77, 0.01, P); }, 13.74698},
      {"atmosphere at sea level", [] { return GetStandardAtmPressure(0); }, 14.696, 0},
  });
  // The factor 1 - 6.8754e-6 × Z reaches zero near 145446 ft. One foot further it is negative, and
  // a fractional power of it would be NaN.
  EXPECT_THROW(GetStandardAtmPressure(145447), std::domain_error);
}

TEST_F(SiUnits, FailuresOfTheStatePointRelations) {
  const double P = kSeaLevelPa;
  // Two wordings exist for a negative humidity ratio, "is negative" and "cannot be negative", and
  // each function keeps its own. Rows with two bad inputs fix the order of checks: a relative
  // humidity of 2 is reported before a dry bulb of 300. Dry air at 5000 Pa is refused because the
  // floor W of 1e-07 corresponds to about 0.0008 Pa, below the 0.0014 Pa at -100 °C.
  ExpectFailures({
      {"W from negative vapour pressure", [=] { GetHumRatioFromVapPres(-1, P); },
       "Partial pressure of water vapor in moist air cannot be negative"},
      {"vapour pressure of negative W", [=] { GetVapPresFromHumRatio(-0.001, P); },
       "Humidity ratio is negative"},
      {"W from RH above 1", [=] { GetHumRatioFromRelHum(25, 1.01, P); },
       "Relative humidity is outside range [0, 1]"},
      {"RH of negative W, own wording", [=] { GetRelHumFromHumRatio(25, -0.001, P); },
       "Humidity ratio cannot be negative"},
      {"dew point of negative W", [=] { GetTDewPointFromHumRatio(25, -0.001, P); },
       "Humidity ratio cannot be negative"},
      {"dew point of RH 0", [] { GetTDewPointFromRelHum(25, 0); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"dew point of RH checked before the dry bulb", [] { GetTDewPointFromRelHum(300, 2); },
       "Relative humidity is outside range [0, 1]"},
      {"RH from dew point above dry bulb", [] { GetRelHumFromTDewPoint(25, 26); },
       "Dew point temperature is above dry bulb temperature"},
      {"W from wet bulb above dry bulb", [=] { GetHumRatioFromTWetBulb(25, 26, P); },
       "Wet bulb temperature is above dry bulb temperature"},
      {"wet bulb check before the range check", [=] { GetHumRatioFromTWetBulb(250, 260, P); },
       "Wet bulb temperature is above dry bulb temperature"},
      {"W from wet bulb out of range", [=] { GetHumRatioFromTWetBulb(25, -120, P); },
       "Dry bulb temperature must be in range [-100, 200]°C"},
      {"wet bulb of negative W", [=] { GetTWetBulbFromHumRatio(25, -0.001, P); },
       "Humidity ratio cannot be negative"},
      {"wet bulb of dry air at low pressure", [] { GetTWetBulbFromHumRatio(25, 0, 5000); },
       "Partial pressure of water vapor is outside range of validity of equations"},
      {"wet bulb from RH above 1", [=] { GetTWetBulbFromRelHum(25, 1.5, P); },
       "Relative humidity is outside range [0, 1]"},
      {"wet bulb from dew point above dry bulb", [=] { GetTWetBulbFromTDewPoint(25, 30, P); },
       "Dew point temperature is above dry bulb temperature"},
      {"RH from wet bulb above dry bulb", [=] { GetRelHumFromTWetBulb(25, 26, P); },
       "Wet bulb temperature is above dry bulb temperature"},
      {"dew point from wet bulb above dry bulb", [=] { GetTDewPointFromTWetBulb(25, 26, P); },
       "Wet bulb temperature is above dry bulb temperature"},
      {"enthalpy of negative W", [] { GetMoistAirEnthalpy(25, -0.001); },
       "Humidity ratio is negative"},
      {"volume of negative W", [=] { GetMoistAirVolume(25, -0.001, P); },
       "Humidity ratio is negative"},
  });
  EXPECT_THROW(GetStandardAtmPressure(50000), std::domain_error);
  // The last altitudes before the end of the atmosphere are still accepted, however small the
  // pressure gets.
  EXPECT_NO_THROW(GetStandardAtmPressure(44330.76));
}

TEST_F(SiUnits, FurtherRelations) {
  const double P = kSeaLevelPa;
  // Specific humidity is per mass of moist air, hence 0.01 / 1.01 one way and 0.01 / 0.99 the
  // other. Moist-air density counts the vapour too, so it is 1.01 / 0.858205 = 1.176875 and not
  // the plain reciprocal of the volume. An enthalpy of 20000 J/kg is less than the 25150 J/kg of
  // dry air at 25 °C, so W would be negative and is clamped.
  ExpectFigures({
      {"specific humidity", [] { return GetSpecificHumFromHumRatio(0.01); }, 0.00990099},
      {"W from specific humidity", [] { return GetHumRatioFromSpecificHum(0.01); }, 0.0101010},
      {"W from specific humidity 0, clamped", [] { return GetHumRatioFromSpecificHum(0); }, 1e-07,
       0},
      {"dry-air enthalpy", [] { return GetDryAirEnthalpy(25); }, 25150, 1e-12},
      {"dry-air density", [=] { return GetDryAirDensity(25, P); }, 1.18396},
      {"dry-air volume", [=] { return GetDryAirVolume(25, P); }, 0.844624},
      {"dry bulb from enthalpy", [] { return GetTDryBulbFromEnthalpyAndHumRatio(50625, 0.01); }, 25,
       1e-12},
      {"W from enthalpy", [] { return GetHumRatioFromEnthalpyAndTDryBulb(50625, 25); }, 0.01,
       1e-12},
      {"W from enthalpy below dry air, clamped",
       [] { return GetHumRatioFromEnthalpyAndTDryBulb(20000, 25); }, 1e-07, 0},
      {"saturated-air enthalpy", [=] { return GetSatAirEnthalpy(25, P); }, 76306.66, 1e-7},
      {"vapour pressure deficit", [=] { return GetVaporPressureDeficit(25, 0.01, P); }, 1565.83},
      {"deficit of supersaturated air", [=] { return GetVaporPressureDeficit(25, 0.03, P); },
       -1493.37},
      {"degree of saturation", [=] { return GetDegreeOfSaturation(25, 0.01, P); }, 0.497980},
      {"moist-air density", [=] { return GetMoistAirDensity(25, 0.01, P); }, 1.176875},
      {"dry bulb from volume",
       [=] { return GetTDryBulbFromMoistAirVolumeAndHumRatio(0.8582048, 0.01, P); }, 25, 1e-6},
      {"atmosphere temperature", [] { return GetStandardAtmTemperature(1000); }, 8.5, 1e-12},
      {"sea-level pressure", [] { return GetSeaLevelPressure(89874.52, 1000, 8.5); }, 101324.77,
       1e-7},
      {"station pressure", [] { return GetStationPressure(101325, 1000, 8.5); }, 89874.73, 1e-7},
  });
}

TEST_F(IpUnits, FurtherRelations) {
  // In the last row the two reductions use the same altitude and temperature, so their exponential
  // factors cancel and 13.0 psi returns to within rounding.
  ExpectFigures({
      {"dry-air enthalpy", [] { return GetDryAirEnthalpy(77); }, 18.48, 1e-12},
      {"dry-air volume", [] { return GetDryAirVolume(77, kSeaLevelPsi); }, 13.52945},
      {"dry bulb from enthalpy", [] { return GetTDryBulbFromEnthalpyAndHumRatio(29.43188, 0.01); },
       77, 1e-6},
      {"atmosphere temperature", [] { return GetStandardAtmTemperature(1000); }, 55.4338},
      {"sea level and back",
       [] { return GetStationPressure(GetSeaLevelPressure(13.0, 3000, 50), 3000, 50); }, 13.0,
       1e-12},
  });
}

// Reference figures in IP worked by hand from ASHRAE Handbook—Fundamentals 2017, chapter 1.
// Each helper below writes out the Handbook's equation so the library is held against a second,
// independent evaluation of the same published coefficients.

// Equation 5 (over ice), T in °R, pws in psi.
double HandbookSatPresOverIceIp(double t_fahrenheit) {
  // The published coefficients need absolute temperature, so Fahrenheit is shifted by 459.67
  // first.
  const double T = t_fahrenheit + 459.67;
  return std::exp(-1.0214165e+04 / T - 4.8932428e+00 - 5.3765794e-03 * T + 1.9202377e-07 * T * T +
                  3.5575832e-10 * T * T * T - 9.0344688e-14 * T * T * T * T +
                  4.1635019e+00 * std::log(T));
}

// Equation 6 (over liquid water), T in °R, pws in psi.
double HandbookSatPresOverWaterIp(double t_fahrenheit) {
  const double T = t_fahrenheit + 459.67;
  // The equation gives the natural logarithm of the pressure, hence the outer exp. Unlike the ice
  // equation it has no fourth-power term.
  return std::exp(-1.0440397e+04 / T - 1.1294650e+01 - 2.7022355e-02 * T + 1.2890360e-05 * T * T -
                  2.4780681e-09 * T * T * T + 6.5459673e+00 * std::log(T));
}

// Equation 20: W = 0.621945 pw / (p - pw).
double HandbookHumRatioIp(double vapour_pressure, double pressure) {
  // Needs a vapour pressure below the total pressure and applies no floor, so it agrees with the
  // library only where the humidity ratio is above 1e-07.
  return 0.621945 * vapour_pressure / (pressure - vapour_pressure);
}

TEST_F(IpUnits, SaturationPressureOverIceAndWaterByTheHandbookEquations) {
  // The lists split at the triple point, 32.018 °F: 32 is the last round value on the ice side and
  // 33 lies on the water side.
  for (const double t : {-100.0, -40.0, 0.0, 20.0, 32.0}) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(GetSatVapPres(t), HandbookSatPresOverIceIp(t), 1e-12 * HandbookSatPresOverIceIp(t));
  }
  for (const double t : {33.0, 68.0, 100.0, 212.0, 300.0}) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(GetSatVapPres(t), HandbookSatPresOverWaterIp(t),
                1e-12 * HandbookSatPresOverWaterIp(t));
  }
  // Handbook Table 3 (IP): 0.08865 psia at 32 °F (ice), 0.9503 psia at 100 °F, 14.709 psia at 212
  // °F.
  EXPECT_NEAR(GetSatVapPres(32), 0.08865, 5e-5);
  EXPECT_NEAR(GetSatVapPres(100), 0.9503, 5e-4);
  EXPECT_NEAR(GetSatVapPres(212), 14.709, 5e-3);
}

TEST_F(IpUnits, WetBulbBelowFreezingUsesTheIcePsychrometerEquation) {
  // Equation 37 (IP, wet bulb at or below 32 °F):
  //   W = ((1220 - 0.04 t*) Ws* - 0.240 (t - t*)) / (1220 + 0.444 t - 0.48 t*)
  // 40 °F dry bulb, 30 °F wet bulb, 14.696 psi; Ws* from equations 5 and 20.
  const double P = kSeaLevelPsi;
  const double t = 40, t_star = 30;
  // The saturation ratio is taken at the wet bulb and not at the dry bulb, and over ice because 30
  // °F is below the switch.
  const double ws_star = HandbookHumRatioIp(HandbookSatPresOverIceIp(t_star), P);
  // With 40 °F dry and 30 °F wet this is (1218.8 × ws_star - 2.4) / 1223.36.
  const double w_ice = ((1220 - 0.04 * t_star) * ws_star - 0.240 * (t - t_star)) /
                       (1220 + 0.444 * t - 0.48 * t_star);
  EXPECT_NEAR(GetHumRatioFromTWetBulb(t, t_star, P), w_ice, 1e-12);
  // The solver stops within its tolerance, so the inverse is only held to twice that, 0.0036 °F,
  // while the direct equation above must agree to 1e-12.
  EXPECT_NEAR(GetTWetBulbFromHumRatio(t, w_ice, P), t_star, 2 * GetTolerance());

  // Equation 35 (IP, above 32 °F): W = ((1093 - 0.556 t*) Ws* - 0.240 (t - t*)) / (1093 + 0.444 t -
  // t*).
  const double t_star_water = 36;
  const double ws_water = HandbookHumRatioIp(HandbookSatPresOverWaterIp(t_star_water), P);
  // With a wet bulb of 36 °F this is (1072.984 × ws_water - 0.96) / 1074.76; the constants differ
  // from the ice form, so using the wrong branch would show.
  const double w_water = ((1093 - 0.556 * t_star_water) * ws_water - 0.240 * (t - t_star_water)) /
                         (1093 + 0.444 * t - t_star_water);
  EXPECT_NEAR(GetHumRatioFromTWetBulb(t, t_star_water, P), w_water, 1e-12);
}

TEST_F(IpUnits, StandardAtmosphereAtSeveralAltitudes) {
  // Equation 3 (IP): p = 14.696 (1 - 6.8754e-6 Z)^5.2559 psi, Z in ft; worked by hand:
  //   -1000 ft: 15.2349, 1000 ft: 14.1727, 5000 ft: 12.2278, 10000 ft: 10.1066, 30000 ft: 4.3643.
  // Handbook Table 1 lists 15.236, 14.175, 12.228, 10.108 and 4.364 psia for the same altitudes.
  struct Case {
    double altitude_ft, worked_psi, table_psi;
  };
  for (const Case& c :
       {Case{-1000, 15.2349, 15.236}, Case{1000, 14.1727, 14.175}, Case{5000, 12.2278, 12.228},
        Case{10000, 10.1066, 10.108}, Case{30000, 4.3643, 4.364}}) {
    SCOPED_TRACE(c.altitude_ft);
    const double p = GetStandardAtmPressure(c.altitude_ft);
    // The three checks have bounds that suit their sources: rounding error for the formula, half a
    // unit of the fourth decimal for the hand-worked figure, and 3e-3 for the table, which differs
    // from the formula by up to 0.0023 psi at 1000 ft.
    EXPECT_NEAR(p, 14.696 * std::pow(1 - 6.8754e-6 * c.altitude_ft, 5.2559), 1e-12 * p);
    EXPECT_NEAR(p, c.worked_psi, 5e-5);
    EXPECT_NEAR(p, c.table_psi, 3e-3);
  }
}

TEST_F(IpUnits, SeaLevelAndStationPressureReductions) {
  // Column temperature t + 0.0036 Z / 2 °F; scale height H = 53.351 (t_column + 459.67) ft.
  // 12 psi at 5000 ft and 50 °F: t_column = 59 °F, H = 53.351 × 518.67 = 27671.563 ft,
  // sea level = 12 × exp(5000 / 27671.563) = 14.376538 psi.
  EXPECT_NEAR(GetSeaLevelPressure(12, 5000, 50), 14.376538, 1e-6);
  // The inverse: 14.376538 psi at sea level gives back 12 psi at the station.
  EXPECT_NEAR(GetStationPressure(14.376538, 5000, 50), 12, 1e-6);
  // 14.696 psi at sea level, 2000 ft, 70 °F: H = 53.351 × (70 + 3.6 + 459.67) = 28450.49 ft,
  // station = 14.696 / exp(2000 / 28450.49) = 13.69838 psi.
  const double H = 53.351 * (70 + 0.0036 * 2000 / 2 + 459.67);
  // The scale height uses 53.351, not the 53.35 of R_DA_IP. Swapping them would move this result
  // by about 1.8e-5 psi, far outside the bound of 1e-9.
  EXPECT_NEAR(GetStationPressure(14.696, 2000, 70), 14.696 / std::exp(2000 / H), 1e-9);
  EXPECT_NEAR(GetStationPressure(14.696, 2000, 70), 13.69838, 1e-5);
}

TEST_F(SiUnits, FailuresOfTheFurtherRelations) {
  const double P = kSeaLevelPa;
  // The row for the deficit expects "is negative", whereas GetRelHumFromHumRatio says "cannot be
  // negative". The wording therefore shows that the deficit function makes its own check first.
  ExpectFailures({
      {"specific humidity of negative W", [] { GetSpecificHumFromHumRatio(-0.001); },
       "Humidity ratio cannot be negative"},
      {"W from specific humidity 1", [] { GetHumRatioFromSpecificHum(1); },
       "Specific humidity is outside range [0, 1)"},
      {"W from negative specific humidity", [] { GetHumRatioFromSpecificHum(-0.1); },
       "Specific humidity is outside range [0, 1)"},
      {"dry bulb from enthalpy, negative W", [] { GetTDryBulbFromEnthalpyAndHumRatio(5e4, -1); },
       "Humidity ratio is negative"},
      {"deficit, own check before the nested one", [=] { GetVaporPressureDeficit(25, -1, P); },
       "Humidity ratio is negative"},
      {"degree of saturation, negative W", [=] { GetDegreeOfSaturation(25, -1, P); },
       "Humidity ratio is negative"},
      {"moist-air density, negative W", [=] { GetMoistAirDensity(25, -1, P); },
       "Humidity ratio is negative"},
      {"dry bulb from volume, negative W",
       [=] { GetTDryBulbFromMoistAirVolumeAndHumRatio(0.85, -1, P); },
       "Humidity ratio is negative"},
      {"saturated-air enthalpy out of range", [=] { GetSatAirEnthalpy(201, P); },
       "Dry bulb temperature must be in range [-100, 200]°C"},
  });
}

// Compares position by position with a relative bound. It takes no absolute value, so the expected
// numbers must be positive, as those passed here are.
void ExpectBundle(const std::array<double, 7>& actual, const std::array<double, 7>& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-5 * expected[i]) << "position " << i;
  }
}

TEST_F(SiUnits, StateBundlesInTheirOrder) {
  const double P = kSeaLevelPa;
  // The result replaces the input at the front of the list: from a wet bulb, position 1 is the dew
  // point and position 2 the relative humidity; from a relative humidity, they are the wet bulb
  // and the dew point.
  ExpectBundle(CalcPsychrometricsFromTWetBulb(25, 20, P),
               {0.0125980, 17.5902, 0.634754, 2011.67, 57243.42, 0.861733, 0.627356});
  ExpectBundle(CalcPsychrometricsFromRelHum(25, 0.5, P),
               {0.00988104, 17.8894, 13.8640, 1584.61, 50321.96, 0.858043, 0.492056});
  // A dew point above the dry bulb is not refused here.
  const auto from_dew_point = CalcPsychrometricsFromTDewPoint(25, 30, P);
  // Position 2 is the relative humidity here, the ratio of saturation pressures at 30 and 25 °C.
  // The air is supersaturated, so the wet bulb at position 1 stays at the dry bulb and the degree
  // of saturation at position 6 exceeds 1.
  EXPECT_NEAR(from_dew_point[2], 1.33977, 1e-5);
  EXPECT_EQ(from_dew_point[1], 25);
  EXPECT_GT(from_dew_point[6], 1);
}

// A call written once as a generic lambda: with no argument it is the global form, with a unit
// system the explicit form, so the two are compared on exactly the same inputs.
struct TwoForms {
  const char* name;
  std::function<double()> global;
  std::function<double(UnitSystem)> explicit_form;
};

template <typename Call>
TwoForms both_forms(const char* name, Call call) {
  // An empty argument pack picks the overload without units, and a UnitSystem argument picks the
  // explicit one. Each wrapper copies the call, so the returned object does not depend on the
  // parameter's lifetime.
  return {name, [call] { return call(); }, [call](UnitSystem units) { return call(units); }};
}

// Inputs valid in both systems; the SI sea-level pressure is a nonsense IP pressure but a
// valid number for every relation.
std::vector<TwoForms> every_unit_dependent_relation(double P) {
  // Building the table calls no library function; each lambda runs later, under the selection in
  // force at that moment. Every input must be accepted in both systems: a vapour pressure of 0.2,
  // for instance, is valid both in Pa and in psi. A new relation with a units form needs a row
  // here to be covered.
  return {
      both_forms("GetSatVapPres", [](auto... u) { return GetSatVapPres(u..., 20); }),
      both_forms("dLnPws_", [](auto... u) { return dLnPws_(u..., 20); }),
      both_forms("GetTDewPointFromVapPres",
                 [](auto... u) { return GetTDewPointFromVapPres(u..., 25, 0.2); }),
      both_forms("GetVapPresFromTDewPoint",
                 [](auto... u) { return GetVapPresFromTDewPoint(u..., 10); }),
      both_forms("GetVapPresFromRelHum",
                 [](auto... u) { return GetVapPresFromRelHum(u..., 25, 0.5); }),
      both_forms("GetRelHumFromVapPres",
                 [](auto... u) { return GetRelHumFromVapPres(u..., 25, 0.2); }),
      both_forms("GetSatHumRatio", [P](auto... u) { return GetSatHumRatio(u..., 25, P); }),
      both_forms("GetHumRatioFromRelHum",
                 [P](auto... u) { return GetHumRatioFromRelHum(u..., 25, 0.5, P); }),
      both_forms("GetRelHumFromHumRatio",
                 [P](auto... u) { return GetRelHumFromHumRatio(u..., 25, 0.01, P); }),
      both_forms("GetHumRatioFromTDewPoint",
                 [P](auto... u) { return GetHumRatioFromTDewPoint(u..., 10, P); }),
      both_forms("GetTDewPointFromHumRatio",
                 [P](auto... u) { return GetTDewPointFromHumRatio(u..., 25, 0.01, P); }),
      both_forms("GetTDewPointFromRelHum",
                 [](auto... u) { return GetTDewPointFromRelHum(u..., 25, 0.5); }),
      both_forms("GetRelHumFromTDewPoint",
                 [](auto... u) { return GetRelHumFromTDewPoint(u..., 25, 10); }),
      both_forms("GetHumRatioFromTWetBulb",
                 [P](auto... u) { return GetHumRatioFromTWetBulb(u..., 25, 20, P); }),
      both_forms("GetTWetBulbFromHumRatio",
                 [P](auto... u) { return GetTWetBulbFromHumRatio(u..., 25, 0.01, P); }),
      both_forms("GetTWetBulbFromRelHum",
                 [P](auto... u) { return GetTWetBulbFromRelHum(u..., 25, 0.5, P); }),
      both_forms("GetTWetBulbFromTDewPoint",
                 [P](auto... u) { return GetTWetBulbFromTDewPoint(u..., 25, 10, P); }),
      both_forms("GetRelHumFromTWetBulb",
                 [P](auto... u) { return GetRelHumFromTWetBulb(u..., 25, 20, P); }),
      both_forms("GetTDewPointFromTWetBulb",
                 [P](auto... u) { return GetTDewPointFromTWetBulb(u..., 25, 20, P); }),
      both_forms("GetMoistAirEnthalpy",
                 [](auto... u) { return GetMoistAirEnthalpy(u..., 25, 0.01); }),
      both_forms("GetMoistAirVolume",
                 [P](auto... u) { return GetMoistAirVolume(u..., 25, 0.01, P); }),
      both_forms("GetStandardAtmPressure",
                 [](auto... u) { return GetStandardAtmPressure(u..., 1000); }),
      both_forms("GetDryAirEnthalpy", [](auto... u) { return GetDryAirEnthalpy(u..., 25); }),
      both_forms("GetDryAirDensity", [P](auto... u) { return GetDryAirDensity(u..., 25, P); }),
      both_forms("GetDryAirVolume", [P](auto... u) { return GetDryAirVolume(u..., 25, P); }),
      both_forms("GetTDryBulbFromEnthalpyAndHumRatio",
                 [](auto... u) { return GetTDryBulbFromEnthalpyAndHumRatio(u..., 50, 0.01); }),
      both_forms("GetHumRatioFromEnthalpyAndTDryBulb",
                 [](auto... u) { return GetHumRatioFromEnthalpyAndTDryBulb(u..., 50, 25); }),
      both_forms("GetSatAirEnthalpy", [P](auto... u) { return GetSatAirEnthalpy(u..., 25, P); }),
      both_forms("GetVaporPressureDeficit",
                 [P](auto... u) { return GetVaporPressureDeficit(u..., 25, 0.01, P); }),
      both_forms("GetDegreeOfSaturation",
                 [P](auto... u) { return GetDegreeOfSaturation(u..., 25, 0.01, P); }),
      both_forms("GetMoistAirDensity",
                 [P](auto... u) { return GetMoistAirDensity(u..., 25, 0.01, P); }),
      both_forms(
          "GetTDryBulbFromMoistAirVolumeAndHumRatio",
          [P](auto... u) { return GetTDryBulbFromMoistAirVolumeAndHumRatio(u..., 0.86, 0.01, P); }),
      both_forms("GetStandardAtmTemperature",
                 [](auto... u) { return GetStandardAtmTemperature(u..., 1000); }),
      both_forms("GetSeaLevelPressure",
                 [](auto... u) { return GetSeaLevelPressure(u..., 12, 1000, 8.5); }),
      both_forms("GetStationPressure",
                 [](auto... u) { return GetStationPressure(u..., 14, 1000, 8.5); }),
      both_forms("CalcPsychrometricsFromTWetBulb, every value",
                 [P](auto... u) {
                   const auto s = CalcPsychrometricsFromTWetBulb(u..., 25, 20, P);
                   // Folds the seven values into the one number a row can hold, so a difference in
                   // one of them shows up in the sum. The sum says nothing about positions;
                   // StateBundlesInTheirOrder fixes those.
                   return s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6];
                 }),
      both_forms("CalcPsychrometricsFromTDewPoint, every value",
                 [P](auto... u) {
                   // The dew point is kept below the dry bulb, so this row compares an ordinary
                   // unsaturated state.
                   const auto s = CalcPsychrometricsFromTDewPoint(u..., 25, 10, P);
                   return s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6];
                 }),
      both_forms("CalcPsychrometricsFromRelHum, every value",
                 [P](auto... u) {
                   const auto s = CalcPsychrometricsFromRelHum(u..., 25, 0.5, P);
                   return s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6];
                 }),
  };
}

TEST_F(SiUnits, NamedStatesHoldTheBundlesValuesAndTheInputs) {
  const double P = kSeaLevelPa;
  // The reference states of StateBundlesInTheirOrder, field by field.
  const PsychrometricState from_wet_bulb = CalcPsychrometricStateFromTWetBulb(25, 20, P);
  // Uses the explicit form while its neighbours use the global one, so both ways of filling the
  // struct are held to the same reference figures.
  const PsychrometricState from_rel_hum = CalcPsychrometricStateFromRelHum(SI, 25, 0.5, P);
  // 13.8640 °C is the dew point of 50 % relative humidity at 25 °C, so this state and the previous
  // one must agree although they start from different inputs.
  const PsychrometricState from_dew_point = CalcPsychrometricStateFromTDewPoint(25, 13.8640, P);
  struct Field {
    const char* name;
    double actual, expected;
  };
  // The inputs are checked along with the results, because the struct repeats them where the
  // arrays leave them out. A value stored in the wrong field shows up under the row's name.
  const Field fields[] = {
      {"wet bulb: dry bulb", from_wet_bulb.TDryBulb, 25},
      {"wet bulb: wet bulb", from_wet_bulb.TWetBulb, 20},
      {"wet bulb: dew point", from_wet_bulb.TDewPoint, 17.5902},
      {"wet bulb: relative humidity", from_wet_bulb.RelHum, 0.634754},
      {"wet bulb: humidity ratio", from_wet_bulb.HumRatio, 0.0125980},
      {"wet bulb: vapour pressure", from_wet_bulb.VapPres, 2011.67},
      {"wet bulb: enthalpy", from_wet_bulb.MoistAirEnthalpy, 57243.42},
      {"wet bulb: volume", from_wet_bulb.MoistAirVolume, 0.861733},
      {"wet bulb: degree of saturation", from_wet_bulb.DegreeOfSaturation, 0.627356},
      {"RH: wet bulb", from_rel_hum.TWetBulb, 17.8894},
      {"RH: dew point", from_rel_hum.TDewPoint, 13.8640},
      {"RH: relative humidity", from_rel_hum.RelHum, 0.5},
      {"RH: humidity ratio", from_rel_hum.HumRatio, 0.00988104},
      {"RH: enthalpy", from_rel_hum.MoistAirEnthalpy, 50321.96},
      {"dew point: wet bulb", from_dew_point.TWetBulb, 17.8894},
      {"dew point: dew point", from_dew_point.TDewPoint, 13.8640},
      {"dew point: relative humidity", from_dew_point.RelHum, 0.5},
      {"dew point: volume", from_dew_point.MoistAirVolume, 0.858043},
  };
  for (const Field& field : fields) {
    EXPECT_NEAR(field.actual, field.expected, 1e-5 * field.expected) << field.name;
  }
}

TEST(ExplicitUnitsTest, EveryRelationGivesTheGlobalFormsResultInThatSystem) {
  for (const UnitSystem units : {SI, IP}) {
    // The pressure follows the system under test and is captured by the table, so the later switch
    // of the selection does not alter it.
    const double P = units == SI ? kSeaLevelPa : kSeaLevelPsi;
    for (const auto& relation : every_unit_dependent_relation(P)) {
      SCOPED_TRACE(relation.name);
      SetUnitSystem(units);
      // Must run before the switch below, since the global form reads the selection at the time of
      // the call.
      const double global = relation.global();
      // The other system selected: the explicit form must not look at the selection.
      SetUnitSystem(units == SI ? IP : SI);
      // Exact equality is right here: both forms perform the same calculation on the same inputs,
      // so even the last bit has to match.
      EXPECT_EQ(relation.explicit_form(units), global);
      // The explicit form must not write the selection either, not even for a moment that it fails
      // to restore.
      EXPECT_EQ(GetUnitSystem(), units == SI ? IP : SI);
    }
  }
}

TEST(ExplicitUnitsTest, ReferenceFiguresWhileTheOtherSystemIsSelected) {
  // With IP selected, an SI call that consulted the selection would read 20 as °F and miss its
  // figure by a wide margin.
  SetUnitSystem(IP);
  ExpectFigures({
      {"SI saturation pressure", [] { return GetSatVapPres(SI, 20); }, 2338.80},
      {"SI wet bulb from W", [] { return GetTWetBulbFromHumRatio(SI, 25, 0.01, kSeaLevelPa); },
       17.9859},
      {"SI atmosphere at 1000 m", [] { return GetStandardAtmPressure(SI, 1000); }, 89874.52, 1e-7},
      {"SI bundle, enthalpy",
       [] { return CalcPsychrometricsFromRelHum(SI, 25, 0.5, kSeaLevelPa)[4]; }, 50321.96},
      {"SI tolerance", [] { return GetTolerance(SI); }, 0.001, 0},
  });
  // The reverse direction: the explicit IP calls now run with SI selected.
  SetUnitSystem(SI);
  ExpectFigures({
      {"IP saturation pressure", [] { return GetSatVapPres(IP, 68); }, 0.339215},
      {"IP wet bulb from W", [] { return GetTWetBulbFromHumRatio(IP, 77, 0.01, kSeaLevelPsi); },
       64.3698},
      {"IP atmosphere at sea level", [] { return GetStandardAtmPressure(IP, 0); }, 14.696, 0},
      {"IP tolerance", [] { return GetTolerance(IP); }, 0.001 * 1.8, 0},
  });
  // The limits and the degree sign in a message must follow the argument and not the selection:
  // 400 is refused with the IP range although SI is selected. A value that names no system is
  // refused by the explicit form with the same text SetUnitSystem uses.
  ExpectFailures({
      {"IP range message", [] { GetSatVapPres(IP, 400); },
       "Dry bulb temperature must be in range [-148, 392]°F"},
      {"IP wet bulb check", [] { GetHumRatioFromTWetBulb(IP, 70, 75, kSeaLevelPsi); },
       "Wet bulb temperature is above dry bulb temperature"},
      {"a value that is no unit system", [] { GetSatVapPres(static_cast<UnitSystem>(7), 20); },
       "The system of units has to be either SI or IP."},
  });
  // Neither the successful calls nor the ones that threw may have changed the selection.
  EXPECT_EQ(GetUnitSystem(), UnitSystem::SI);
}

}  // namespace
}  // namespace hygrocalc
