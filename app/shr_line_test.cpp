#include "app/shr_line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

constexpr ChartBox kWindowBox{-10, 63, 40};

TEST(ShrLine, SlopeWorkedByHand) {
  // 24 °C, 9.3 g/kg, SHR 0.7: (1.006 / 0.7 − 1.006 − 1.86 × 0.0093) / (2501 + 1.86 × 24)
  //   = 0.4138449 / 2545.64 = 1.625702e-4 kg/kg per K.
  EXPECT_NEAR(shr_line_slope(24, 9.3, 0.7), 0.1625702, 1e-6);
}

TEST(ShrLine, AProcessAlongTheLineHasItsSensibleHeatRatio) {
  // Cooled 10 K along the line: the sensible heat 1.006 × 10 kJ/kg over the enthalpy change from
  // the property library is the ratio, within the line's linearisation (here 0.7015).
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  for (const double shr : {0.5, 0.7, 0.9}) {
    SCOPED_TRACE(shr);
    const double w_cold = 9.3 - 10 * shr_line_slope(24, 9.3, shr);
    const double total_kj = (hygrocalc::GetMoistAirEnthalpy(24, 0.0093) -
                             hygrocalc::GetMoistAirEnthalpy(14, w_cold / 1000)) /
                            1000;
    EXPECT_NEAR(1.006 * 10 / total_kj, shr, 0.005);
  }
}

TEST(ShrLine, EndsWhereTheLineLeavesTheBox) {
  // Nearly level at SHR 1: from side to side.
  const auto [left, right] = shr_line(24, 9.3, 1.0, kWindowBox);
  EXPECT_EQ(left.first, -10);
  EXPECT_EQ(right.first, 63);
  EXPECT_LT(right.second, left.second);
  // Steep at SHR 0.1: through the bottom and the top.
  const auto [bottom, top] = shr_line(24, 9.3, 0.1, kWindowBox);
  EXPECT_NEAR(bottom.second, 0, 1e-12);
  EXPECT_NEAR(top.second, 40, 1e-12);
  EXPECT_LT(bottom.first, 24);
  EXPECT_GT(top.first, 24);
}

TEST(ShrLine, RatiosOutsideZeroToOneAreRefused) {
  for (const double shr : {0.0, -0.2, 1.01, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(shr_line_slope(24, 9.3, shr), std::invalid_argument) << shr;
  }
}

}  // namespace
}  // namespace kelvora
