/*
 * Builds zone outlines and checks them point by point against humidity ratios, enthalpies and
 * volumes computed directly with hygrocalc. Most tests make a ChartZone with zone_of and pass it
 * through outline_in_default_box to make_zone_curve; a few call make_zone_curve themselves to get
 * another chart box. The later tests exercise the geometry helpers on lines simple enough to solve
 * by hand, then the region above the saturation line. Temperatures are in °C and outline heights
 * in g/kg, so ratios from hygrocalc are multiplied by 1000 before they are compared. The order of
 * points within an outline is part of what is asserted.
 */
#include "humigraph/chartzones.hpp"
#include "humigraph/chartzones_internal.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "humigraph/chartdata.hpp"
#include "humigraph/log.hpp"
#include "humigraph/si_test_support.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {
namespace {

namespace hc = hygrocalc;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using namespace test_support;

// Both styles' colours are fixed because these tests look at geometry. Passing std::nullopt gives
// a zone without a label, while leaving the argument out gives "Zone".
ChartZone zone_of(ZoneKind kind, std::vector<double> xs, std::vector<double> ys,
                  std::optional<std::string> label = "Zone") {
  return ChartZone(std::move(xs), std::move(ys), ZoneStyle({0, 0, 0}, {1, 1, 1}), kind,
                   std::move(label));
}

// Outline of a zone in the default chart box: 0 to 50 °C, 0 to 40 g/kg, step 1.
std::optional<PsychroCurve> outline_in_default_box(const ChartZone& zone) {
  return make_zone_curve(zone, SEA_LEVEL, 1.0, 0, 50, 0, 40);
}

// Exact comparison is intended: the closing point has to repeat the first one bit for bit, not
// come near it through a second calculation.
void expect_closed(const PsychroCurve& outline) {
  EXPECT_EQ(outline.x_data.front(), outline.x_data.back());
  EXPECT_EQ(outline.y_data.front(), outline.y_data.back());
}

using ChartZonesTest = SiUnitsTest;

TEST_F(ChartZonesTest, SummerZoneRunsAlongSixtyAndBackAlongFortyFivePercent) {
  const ChartZone& summer = DEFAULT_ZONES.zones().at(0);
  const auto outline = outline_in_default_box(summer);
  ASSERT_TRUE(outline);
  // Step 1 over 23 to 25 °C gives three points on the 60 % curve and three on the way back at 45
  // %; the repeated first point makes seven.
  EXPECT_THAT(outline->x_data, ElementsAre(23, 24, 25, 25, 24, 23, 23));
  const double expected_ys[] = {w_g_kg(23, 60), w_g_kg(24, 60), w_g_kg(25, 60), w_g_kg(25, 45),
                                w_g_kg(24, 45), w_g_kg(23, 45), w_g_kg(23, 60)};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(outline->y_data[i], expected_ys[i], 1e-9) << i;
  }
  EXPECT_EQ(outline->label, "Summer");
  EXPECT_EQ(outline->type_curve, "dbt-rh");
  EXPECT_FALSE(outline->internal_value);
  // Compares addresses, so the outline must share the zone's own style record; an equal copy would
  // fail.
  EXPECT_EQ(outline->zone_style(), summer.style_ptr().get());
  EXPECT_EQ(outline->annotation_style, summer.annotation_style_ptr());
}

TEST_F(ChartZonesTest, DryBulbRhZonesAreNeitherCutNorDropped) {
  const auto to_saturation = outline_in_default_box(zone_of(ZoneKind::dbt_rh, {20, 22}, {40, 100}));
  ASSERT_TRUE(to_saturation);
  // The upper curve comes first in the outline, so indices 0 to 2 are 20, 21 and 22 °C at 100 %,
  // which must agree with saturation itself.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(to_saturation->y_data[i], 1000 * hc::GetSatHumRatio(20.0 + i, SEA_LEVEL), 1e-9);
  }
  const auto outside = outline_in_default_box(zone_of(ZoneKind::dbt_rh, {60, 70}, {40, 60}));
  ASSERT_TRUE(outside);
  // 60 to 70 °C in steps of 1 is 11 points for each of the two curves, plus the closing point: 23,
  // all kept although the chart ends at 50 °C.
  EXPECT_EQ(outside->x_data.size(), 2u * 11 + 1);
  EXPECT_TRUE(outside->outside_limits(0, 50, 0, 40));
}

TEST_F(ChartZonesTest, RhBoundedZonesTouchTheirRhCurvesAndLines) {
  const struct {
    ZoneKind kind;
    std::vector<double> xs;
    // Property the straight lines keep, from dry bulb and humidity ratio in g/kg; the lines are
    // chords, so it holds only to within the tolerance.
    std::function<double(double, double)> property;
    double tolerance;
  } cases[] = {
      {ZoneKind::enthalpy_rh,
       {40, 60},
       [](double t, double w) { return hc::GetMoistAirEnthalpy(t, w / 1000) / 1000; },
       0.15},
      {ZoneKind::volume_rh,
       {0.85, 0.87},
       [](double t, double w) { return hc::GetMoistAirVolume(t, w / 1000, SEA_LEVEL); },
       0.0005},
  };
  for (const auto& c : cases) {
    // The humidity bounds carry fractions on purpose. The outline is expected on 45 % and 60 %, so
    // fractions are dropped; rounding would turn 45.9 into 46 and miss the 0.05 tolerance below.
    const auto outline = outline_in_default_box(zone_of(c.kind, c.xs, {45.9, 60.5}));
    ASSERT_TRUE(outline);
    expect_closed(*outline);
    EXPECT_EQ(outline->type_curve, zone_kind_name(c.kind));
    const auto& xs = outline->x_data;
    const auto& ys = outline->y_data;
    const std::size_t n = xs.size();
    // Top left on 60 % at the lower bound; bottom left (last but one) on 45 % at the same bound.
    EXPECT_NEAR(rh_percent_at(xs[0], ys[0]), 60, 0.05);
    EXPECT_NEAR(c.property(xs[0], ys[0]), c.xs[0], c.tolerance);
    EXPECT_NEAR(rh_percent_at(xs[n - 2], ys[n - 2]), 45, 0.05);
    EXPECT_NEAR(c.property(xs[n - 2], ys[n - 2]), c.xs[0], c.tolerance);
    // Every point lies between the two RH curves.
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_THAT(rh_percent_at(xs[i], ys[i]),
                  ::testing::AllOf(::testing::Ge(44.95), ::testing::Le(60.05)));
    }
  }
}

TEST_F(ChartZonesTest, EnthalpyZoneAboveTheChartWarnsThenLogsItsInfoLine) {
  log::LogCapture capture;
  // Even the chart's far corner, 30 °C at 40 g/kg, holds only about 132 kJ/kg, so both bounds, 150
  // and 200, lie beyond it.
  const auto outline = make_zone_curve(zone_of(ZoneKind::enthalpy_rh, {150, 200}, {40, 60}, "Hot"),
                                       SEA_LEVEL, 1, 0, 30, 0, 40);
  EXPECT_FALSE(outline);
  const auto lines = capture.lines();
  // The order matters as well as the count: the warning about the curves comes before the line
  // that names the zone.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, log::Level::warn);
  EXPECT_THAT(lines[0].text, ::testing::StartsWith("All 2 enthalpy curves are outside limits"));
  EXPECT_EQ(lines[1], (log::LogLine{log::Level::info, "Zone[enthalpy-rh,Hot] outside limits"}));
}

TEST_F(ChartZonesTest, BoxZonesAreClampedAndCutBySaturation) {
  const auto clamped = outline_in_default_box(zone_of(ZoneKind::dbt_wmax, {10, 80}, {0, 50}));
  ASSERT_TRUE(clamped);
  // The requested box of 10 to 80 °C and 0 to 50 g/kg is cut to the chart's 50 °C and 40 g/kg, and
  // the internal value records the top after the cut, not the configured 50.
  EXPECT_EQ(clamped->internal_value, 40);
  expect_closed(*clamped);
  const auto& xs = clamped->x_data;
  const auto& ys = clamped->y_data;
  const std::size_t n = xs.size();
  // The outline starts at the bottom left and climbs the left edge only as far as saturation,
  // about 7.6 g/kg at 10 °C, well short of the zone's top.
  EXPECT_THAT(std::vector<double>(xs.begin(), xs.begin() + 2), ElementsAre(10, 10));
  EXPECT_THAT(std::vector<double>(ys.begin(), ys.begin() + 2),
              ElementsAre(0, DoubleNear(w_g_kg(10, 100), 1e-9)));
  // Then along saturation to where it reaches 40 g/kg, across the top and down the right edge.
  EXPECT_NEAR(1000 * hc::GetSatHumRatio(xs[n - 4], SEA_LEVEL), 40, 0.1);
  EXPECT_THAT(std::vector<double>(xs.end() - 4, xs.end()), ElementsAre(xs[n - 4], 50, 50, 10));
  EXPECT_THAT(std::vector<double>(ys.end() - 4, ys.end()), ElementsAre(40, 40, 0, 0));

  // Saturated air at 30 °C holds about 27 g/kg, so a top of 5 g/kg never meets the saturation line
  // and the outline stays a plain closed rectangle of five points.
  const auto under = outline_in_default_box(zone_of(ZoneKind::dbt_wmax, {30, 40}, {0, 5}));
  ASSERT_TRUE(under);
  EXPECT_THAT(under->x_data, ElementsAre(30, 30, 40, 40, 30));
  EXPECT_THAT(under->y_data, ElementsAre(0, 5, 5, 0, 0));
}

TEST_F(ChartZonesTest, BoxZonesOutsideTheChartOrAboveSaturationGiveNothingAndNoLog) {
  log::LogCapture capture;
  const struct {
    std::vector<double> xs, ys;
  } cases[] = {{{60, 70}, {0, 10}}, {{-20, -5}, {0, 10}}, {{0, 10}, {45, 50}}, {{0, 10}, {30, 40}}};
  // In order: right of the chart, left of it, above it, and inside it but over saturation, since
  // air at 10 °C cannot hold the 30 g/kg where the last box begins.
  for (const auto& c : cases) {
    EXPECT_FALSE(outline_in_default_box(zone_of(ZoneKind::dbt_wmax, c.xs, c.ys)));
  }
  EXPECT_THAT(capture.lines(), IsEmpty());
}

TEST_F(ChartZonesTest, BoxZoneWhoseSaturationMissesTheChartIsTwoCorners) {
  // Saturation over −10 … 0 °C lies wholly above a chart topped at 0.5 g/kg.
  const auto corners =
      make_zone_curve(zone_of(ZoneKind::dbt_wmax, {-10, 0}, {0, 1}), SEA_LEVEL, 1, -20, 50, 0, 0.5);
  // At −10 °C saturation is already about 1.6 g/kg. What remains is the lower left and upper right
  // corner, with the zone's top of 1 cut to the chart's 0.5.
  ASSERT_TRUE(corners);
  EXPECT_THAT(corners->x_data, ElementsAre(-10, 0));
  EXPECT_THAT(corners->y_data, ElementsAre(0, 0.5));
  EXPECT_EQ(corners->internal_value, 0.5);
}

TEST_F(ChartZonesTest, PolygonZonesKeepTheirPoints) {
  const auto outline =
      outline_in_default_box(zone_of(ZoneKind::xy_points, {20, 25, 22}, {5, 6, 9}, std::nullopt));
  ASSERT_TRUE(outline);
  // Three points stay three: unlike the other kinds, a polygon is not closed by repeating its
  // first point.
  EXPECT_THAT(outline->x_data, ElementsAre(20, 25, 22));
  EXPECT_THAT(outline->y_data, ElementsAre(5, 6, 9));
  EXPECT_FALSE(outline->annotation_style);
  ASSERT_TRUE(outline->internal_value);
  // Pins the range of the generated value and leaves the number itself open.
  EXPECT_THAT(*outline->internal_value, ::testing::AllOf(::testing::Ge(0), ::testing::Le(65535)));
}

TEST_F(ChartZonesTest, InvalidZonesFail) {
  // Two cases have a humidity bound above 100 %, and two have a range of no width, once in dry
  // bulb and once in enthalpy.
  const ChartZone cases[] = {
      zone_of(ZoneKind::dbt_rh, {20, 25}, {40, 110}),
      zone_of(ZoneKind::dbt_rh, {20, 20}, {40, 60}),
      zone_of(ZoneKind::enthalpy_rh, {40, 40}, {40, 60}),
      zone_of(ZoneKind::volume_rh, {0.85, 0.87}, {40, 120}),
  };
  for (const ChartZone& zone : cases) {
    EXPECT_THROW(outline_in_default_box(zone), std::invalid_argument) << zone.to_json().dump();
  }
}

TEST_F(ChartZonesTest, StartTemperatureReachesWhereTheLowerBoundMeetsSaturation) {
  // Works out to 0 °C: saturated air holds about 9.5 kJ/kg there and about 13 at 2 °C, so 0 is the
  // last point on the two-degree grid counted down from 20 that is still at or below 10.
  const double start = _adjust_temp_range_for_enthalpy(hc::SI, {10, 30}, {20, 50}, SEA_LEVEL, 1);
  EXPECT_LE(hc::GetSatAirEnthalpy(start, SEA_LEVEL) / 1000, 10);
  EXPECT_GT(hc::GetSatAirEnthalpy(start + 2, SEA_LEVEL) / 1000, 10);
  EXPECT_EQ(std::fmod(20 - start, 2), 0);
  // Saturated air at 0 °C takes up about 0.78 m³/kg, already below the bound of 0.9, so the start
  // stays put. A temperature range of no width is refused.
  EXPECT_EQ(_adjust_temp_range_for_volume(hc::SI, {0.9, 1.0}, {0, 50}, SEA_LEVEL, 1), 0);
  EXPECT_THROW(_adjust_temp_range_for_volume(hc::SI, {0.9, 1.0}, {50, 50}, SEA_LEVEL, 1),
               std::invalid_argument);
}

TEST_F(ChartZonesTest, CrossingsOfStraightLinesAndRhCurves) {
  // The lines y = x and y = 2 − x meet at (1, 1). The two refusals further down are a parallel
  // pair and a vertical line, whose slope is undefined.
  EXPECT_EQ(_crossing_point_between_rect_lines({0, 1}, {0, 1}, {0, 2}, {2, 0}),
            std::pair(1.0, 1.0));
  // The lines are unbounded: the crossing may lie beyond both pairs of points.
  EXPECT_EQ(_crossing_point_between_rect_lines({0, 1}, {0, 1}, {3, 4}, {1, 0}),
            std::pair(2.0, 2.0));
  EXPECT_THROW(_crossing_point_between_rect_lines({0, 1}, {0, 1}, {0, 1}, {1, 2}),
               std::invalid_argument);
  EXPECT_THROW(_crossing_point_between_rect_lines({1, 1}, {0, 1}, {0, 1}, {1, 2}),
               std::invalid_argument);

  const auto style = std::make_shared<CurveStyle>();
  const PsychroCurve rh_curve({0, 1, 2}, {0, 1, 2}, style, {.internal_value = 50});
  const PsychroCurve line({0, 2}, {2, 0}, style, {.internal_value = 1});
  const auto sum = [](double x, double w) { return x + 1000 * w; };
  EXPECT_EQ(_cross_rh_curve_with_rect_line(hc::SI, rh_curve, line, 2, sum), std::pair(1.0, 1.0));
  // A target beyond the curve's end prolongs its last segment.
  const PsychroCurve far_line({4, 6}, {6, 4}, style, {.internal_value = 1});
  EXPECT_EQ(_cross_rh_curve_with_rect_line(hc::SI, rh_curve, far_line, 10, sum),
            std::pair(5.0, 5.0));
  // A target of 0 is met on the curve's very first point and is refused, as is a line that
  // coincides with the curve and so has no single crossing.
  EXPECT_THROW(_cross_rh_curve_with_rect_line(hc::SI, rh_curve, line, 0, sum),
               std::invalid_argument);
  EXPECT_THROW(_cross_rh_curve_with_rect_line(hc::SI, rh_curve, rh_curve, 2, sum),
               std::invalid_argument);
}

TEST_F(ChartZonesTest, OverSaturatedRegionAtSeaLevel) {
  const PsychroCurve sat = make_saturation_line(-10, 63, 1, SEA_LEVEL);
  const auto region = make_over_saturated_zone(sat, -10, 63, 0, 40);
  ASSERT_TRUE(region);
  const auto& xs = region->x_data;
  const auto& ys = region->y_data;
  EXPECT_EQ(xs[0], -10);
  EXPECT_NEAR(ys[0], w_g_kg(-10, 100), 1e-9);
  EXPECT_THAT(std::vector<double>(xs.begin(), xs.begin() + 2), ElementsAre(-10, -10));
  EXPECT_EQ(ys[1], 40);
  EXPECT_EQ(ys[2], 40);
  EXPECT_NEAR(1000 * hc::GetSatHumRatio(xs[2], SEA_LEVEL), 40, 0.1);
  // Back down the saturation line to its first point.
  EXPECT_EQ(xs[3], std::floor(xs[2]));
  EXPECT_EQ(xs.back(), -10);
  EXPECT_EQ(ys.back(), ys.front());
  // Saturation reaches 40 g/kg between 36 and 37 °C. The samples from 36 down to −10 are 47, and
  // with the three points before them the region has 50.
  EXPECT_EQ(xs.size(), 3 + static_cast<std::size_t>(xs[3] + 10) + 1);

  EXPECT_EQ(region->type_curve, "over_saturated");
  EXPECT_EQ(region->internal_value, 0);
  EXPECT_FALSE(region->label);
  const ZoneStyle* style = region->zone_style();
  ASSERT_NE(style, nullptr);
  // No colour was passed, so this is the default fill, its channels scaled from 0–255 to 0–1; the
  // edge is fully transparent.
  EXPECT_THAT(style->facecolor(),
              ElementsAre(DoubleNear(12 / 255.0, 1e-9), DoubleNear(146 / 255.0, 1e-9),
                          DoubleNear(246 / 255.0, 1e-9), 1));
  EXPECT_THAT(style->edgecolor(), ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(style->linestyle(), "-");
}

TEST_F(ChartZonesTest, OverSaturatedRegionStartingBelowTheBottomEndsOnTheFirstSampleAbove) {
  const PsychroCurve sat = make_saturation_line(-10, 40, 1, SEA_LEVEL);
  const auto region = make_over_saturated_zone(sat, -10, 40, 2, 60, Json::array({1, 0, 0}));
  ASSERT_TRUE(region);
  const auto& xs = region->x_data;
  const auto& ys = region->y_data;
  EXPECT_NEAR(1000 * hc::GetSatHumRatio(xs[0], SEA_LEVEL), 2, 0.01);
  // Saturation at 40 °C is about 49 g/kg, below the top of 60, so the region runs to the upper
  // right corner and then drops to the end of the saturation line.
  EXPECT_THAT(std::vector<double>(ys.begin(), ys.begin() + 5),
              ElementsAre(2, 2, 60, 60, DoubleNear(w_g_kg(40, 100), 1e-9)));
  EXPECT_THAT(std::vector<double>(xs.begin() + 1, xs.begin() + 5), ElementsAre(-10, -10, 40, 40));
  EXPECT_EQ(xs[5], 40);  // the last saturation point twice in a row
  // The bottom edge is crossed between −8 and −7 °C, so the way back stops at −7 and the outline
  // does not return to its first point.
  EXPECT_EQ(xs.back(), std::ceil(xs[0]));
  // The saturation line ends at 40 °C, left of a box that begins at 45 °C, so there is nothing to
  // enclose.
  EXPECT_FALSE(make_over_saturated_zone(sat, 45, 60, 0, 40));
}

}  // namespace
}  // namespace humigraph
