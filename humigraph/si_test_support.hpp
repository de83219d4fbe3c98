#pragma once

// Shared pieces of the chart tests, which work in SI units at sea-level pressure.

#include <gtest/gtest.h>

#include "hygrocalc/hygrocalc.hpp"

namespace humigraph::test_support {

inline constexpr double SEA_LEVEL = 101325.0;

// Humidity ratio in g/kg at a temperature and a relative humidity in percent.
inline double w_g_kg(double temp, double rh_percent) {
  return 1000.0 * hygrocalc::GetHumRatioFromRelHum(temp, rh_percent / 100.0, SEA_LEVEL);
}

// Relative humidity in percent at a temperature and a humidity ratio in g/kg.
inline double rh_percent_at(double temp, double w_g_kg) {
  return 100.0 * hygrocalc::GetRelHumFromHumRatio(temp, w_g_kg / 1000.0, SEA_LEVEL);
}

// Selects SI before each test and again after it, so that a test that switches to IP leaves
// the next one as it expects.
class SiUnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { hygrocalc::SetUnitSystem(hygrocalc::SI); }
  void TearDown() override { hygrocalc::SetUnitSystem(hygrocalc::SI); }
};

}  // namespace humigraph::test_support
