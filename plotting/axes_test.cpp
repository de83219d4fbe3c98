/*
 * Checks the mapping between data and display pixels, the conversion of angles, and the refusal of
 * unusable limits. The fixture has a box twice as wide as it is high with equal limits on both
 * axes, so x and y scale differently and a mix-up between them shows in the expected numbers.
 */
#include "plotting/axes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plotting/figure.hpp"

namespace plotting {
namespace {

// A figure whose axes box is exactly 400 × 200 pt at 72 dpi, so display pixels are points.
struct TwoByOneAxes : ::testing::Test {
  Figure figure{10.0, 5.0, 72.0};
  // The page is 720 by 360 pt, so the box starts at (0.1 * 720, 0.2 * 360) = (72, 72) and ends at
  // (472, 272).
  Axes& axes = figure.add_axes({0.1, 0.2, 400.0 / 720.0, 200.0 / 360.0});
  void SetUp() override {
    axes.set_xlim(0, 10);
    axes.set_ylim(0, 10);
  }
};

TEST_F(TwoByOneAxes, MapsDataToDisplayAndBack) {
  struct Case {
    Point data;
    Point display;
  };
  const Case cases[] = {{{0, 0}, {72, 72}}, {{10, 10}, {472, 272}}, {{5, 2.5}, {272, 122}}};
  for (const auto& [data, display] : cases) {
    const Point mapped = axes.data_to_display(data);
    EXPECT_NEAR(mapped.x, display.x, 1e-9);
    EXPECT_NEAR(mapped.y, display.y, 1e-9);
    const Point back = axes.display_to_data(display);
    EXPECT_NEAR(back.x, data.x, 1e-9);
    EXPECT_NEAR(back.y, data.y, 1e-9);
  }
}

TEST_F(TwoByOneAxes, ConvertsDataAnglesToScreenAngles) {
  struct Case {
    double data_degrees;
    double screen_degrees;
  };
  const double flat =
      std::atan2(1.0, 2.0) * 180.0 / std::numbers::pi;  // a 45° data line on a 2:1 box
  // The obtuse and negative angles check that the quadrant survives the conversion.
  const Case cases[] = {{45, flat}, {0, 0}, {90, 90}, {-45, -flat}, {135, 180 - flat}, {180, 180}};
  for (const auto& [data_degrees, screen_degrees] : cases) {
    EXPECT_NEAR(axes.data_angle_to_screen(data_degrees, {3, 4}), screen_degrees, 1e-6)
        << data_degrees;
  }
}

TEST_F(TwoByOneAxes, InvertedLimitsMirrorTheMapping) {
  axes.set_xlim(10, 0);
  EXPECT_NEAR(axes.data_to_display({10, 0}).x, 72, 1e-9);
  EXPECT_NEAR(axes.data_angle_to_screen(45, {5, 5}),
              180 - std::atan2(1.0, 2.0) * 180 / std::numbers::pi, 1e-6);
}

TEST_F(TwoByOneAxes, RefusesDegenerateLimits) {
  EXPECT_THROW(axes.set_xlim(1, 1), std::invalid_argument);
  EXPECT_THROW(axes.set_ylim(0, std::nan("")), std::invalid_argument);
  // A refused call must leave the limits from SetUp untouched.
  EXPECT_EQ(axes.xlim(), std::make_pair(0.0, 10.0));
}

}  // namespace
}  // namespace plotting
