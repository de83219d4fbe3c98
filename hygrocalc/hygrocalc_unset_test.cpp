// Behaviour before any unit system is selected; its own program, as the selection is
// process-wide and cannot be undone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hygrocalc/hygrocalc.hpp"

namespace hygrocalc {
namespace {

// Exercises the state before any selection. Nothing in either test selects a system, so the two
// can run in any order in this process.
TEST(UnsetUnitSystemTest, UnitFreeFunctionsWorkAndTheRestRefuse) {
  EXPECT_FALSE(GetUnitSystem().has_value());
  EXPECT_EQ(GetTolerance(), 1.0);

  // The Celsius pair is compared exactly (25 + 273.15 = 298.15), while the Fahrenheit pair (77 +
  // 459.67 = 536.67) is allowed a few units of rounding.
  EXPECT_EQ(GetTKelvinFromTCelsius(25), 298.15);
  EXPECT_EQ(GetTCelsiusFromTKelvin(298.15), 25);
  EXPECT_DOUBLE_EQ(GetTRankineFromTFahrenheit(77), 536.67);
  EXPECT_DOUBLE_EQ(GetTFahrenheitFromTRankine(536.67), 77);
  // The humidity ratio depends on the ratio of the two pressures, so no unit system is needed as
  // long as both share a unit.
  EXPECT_NEAR(GetHumRatioFromVapPres(1000, 101325), 0.00619930, 1e-8);
  EXPECT_NEAR(GetVapPresFromHumRatio(0.01, 101325), 1603.383, 1e-3);
  // 0.01 / 1.01 gives 0.00990099, and the way back 0.01 / 0.99 gives 0.0101010.
  EXPECT_NEAR(GetSpecificHumFromHumRatio(0.01), 0.00990099, 1e-8);
  EXPECT_NEAR(GetHumRatioFromSpecificHum(0.01), 0.0101010, 1e-7);

  const std::function<void()> unit_dependent[] = {
      [] { isIP(); },
      [] { GetSatVapPres(20); },
      [] { GetTDewPointFromVapPres(25, 1000); },
      [] { GetMoistAirEnthalpy(25, 0.01); },
      [] { GetStandardAtmPressure(0); },
  };
  for (const auto& call : unit_dependent) {
    try {
      call();
      // Records a failure without stopping, so the remaining calls are still tried.
      ADD_FAILURE() << "no error";
    } catch (const InvalidValue& error) {
      EXPECT_STREQ(error.what(), "The system of units has not been defined.");
    }
  }
}

TEST(UnsetUnitSystemTest, ExplicitFormsNeedNoSelectionAndMakeNone) {
  // Sea-level figures of the standard atmosphere and the 20 °C / 68 °F saturation pressure.
  EXPECT_EQ(GetStandardAtmPressure(SI, 0), 101325);
  EXPECT_EQ(GetStandardAtmPressure(IP, 0), 14.696);
  EXPECT_NEAR(GetSatVapPres(SI, 20), 2338.80, 0.01);
  EXPECT_NEAR(GetSatVapPres(IP, 68), 0.339215, 1e-6);
  EXPECT_NEAR(GetTWetBulbFromHumRatio(SI, 25, 0.01, 101325), 17.9859, 1e-4);
  // Passing a system explicitly must leave the process-wide selection and the tolerance as they
  // were.
  EXPECT_FALSE(GetUnitSystem().has_value());
  EXPECT_EQ(GetTolerance(), 1.0);
}

}  // namespace
}  // namespace hygrocalc
