/*
 * Checks the chart's polylines against numbers computed directly with hygrocalc, so a wrong
 * factor, bound or end point shows up as a numeric difference. The tests call the forms without a
 * unit-system argument, which makes the library's global selection a hidden input: a test that
 * needs IP selects it before computing anything. Line families are built from a saturation curve
 * or a chart box, then reduced to their values and labels for comparison, or probed point by
 * point. Families that come out empty or shortened are checked through the captured warnings as
 * well as the result.
 */
#include "humigraph/chartdata.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "humigraph/log.hpp"
#include "humigraph/si_test_support.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {
namespace {

namespace hc = hygrocalc;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

using namespace test_support;

// The tests expect SI results unless they select another system themselves. GoogleTest constructs
// a fresh fixture object per test, so changes to its members do not carry over from one test to
// the next.
class ChartDataTest : public SiUnitsTest {
 protected:
  // Passed to the families by shared pointer and therefore open to change by them: a negative
  // enthalpy label_loc turns this very object's line style to "--". Tests also compare its address
  // to prove that curves share it.
  std::shared_ptr<CurveStyle> style_ = std::make_shared<CurveStyle>();
};

// Saturation humidity ratio in g/kg, straight from the property library.
double sat_w_g_kg(double temp, double pressure = SEA_LEVEL) {
  // The library returns kg/kg, and 1000 is the SI factor, so this helper gives wrong reference
  // values while IP is selected.
  return 1000.0 * hc::GetSatHumRatio(temp, pressure);
}

// Unlabelled curves stay in the list as nullopt, so positions still match those in the family.
std::vector<std::optional<std::string>> labels_of(const PsychroCurves& family) {
  std::vector<std::optional<std::string>> labels;
  for (const auto& curve : family.curves) {
    labels.push_back(curve.label);
  }
  return labels;
}

// Dereferences without a check, so each curve passed in must carry an internal value. Order and
// duplicates are kept, which lets callers test sorting and filtering.
std::vector<double> values_of(const PsychroCurves& family) {
  std::vector<double> values;
  for (const auto& curve : family.curves) {
    values.push_back(*curve.internal_value);
  }
  return values;
}

TEST_F(ChartDataTest, UnitFactorsAndLabelsFollowTheUnitSystem) {
  const struct {
    hc::UnitSystem units;
    double f_w, f_h;
    const char *enthalpy, *volume, *temp;
  } cases[] = {
      {hc::SI, 1000.0, 1000.0, "25 $kJ/kg_{da}$", "0.8 $m³/kg_{da}$", "-5 °C"},
      {hc::IP, 7000.0, 1.0, "25 $Btu/lb_{da}$", "0.8 $ft³/lb_{da}$", "-5 °F"},
  };
  for (const auto& c : cases) {
    // The selection must precede the calls below, because these forms look it up when called.
    hc::SetUnitSystem(c.units);
    EXPECT_EQ(_factor_out_w(), c.f_w);
    EXPECT_EQ(_factor_out_h(), c.f_h);
    EXPECT_EQ(_make_enthalpy_label(25.0), c.enthalpy);
    // The input carries floating-point noise; the "g" format keeps six significant digits and
    // drops trailing zeros, so it still prints as 0.8.
    EXPECT_EQ(_make_vol_label(0.8000000000000002), c.volume);
    EXPECT_EQ(_make_temp_label(-5.0), c.temp);
  }
}

// The count is the quotient rounded up: 0 to 5.5 by 2 gives ⌈2.75⌉ = 3 values, and 1 to 40.1 by 1
// gives ⌈39.1⌉ = 40, the same list as with stop 41. Equal or descending bounds give no values.
TEST_F(ChartDataTest, SteppedRangeExcludesTheStopUnlessRoundingLetsItIn) {
  const struct {
    double start, stop, step;
    std::vector<double> expected;
  } cases[] = {
      {0, 5, 1, {0, 1, 2, 3, 4}},
      {0, 5.5, 2, {0, 2, 4}},
      {5, 5, 1, {}},
      {5, 0, 1, {}},
      {1, 40.1, 1, stepped_range(1, 41, 1)},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(stepped_range(c.start, c.stop, c.step), ElementsAreArray(c.expected));
  }
  // (1.3 - 1) / 0.1 is just above 3, so a fourth value close to the stop comes in.
  const auto rounded_in = stepped_range(1.0, 1.3, 0.1);
  // Fatal on mismatch, since back() on an empty vector would be undefined.
  ASSERT_EQ(rounded_in.size(), 4u);
  EXPECT_NEAR(rounded_in.back(), 1.3, 1e-12);
}

TEST_F(ChartDataTest, ElementwiseFormsBroadcastSingleValues) {
  const std::vector<double> temps{0.0, 20.0, 40.0};
  // Chains two element-wise calls: the list of pressures sets the length and the single sea-level
  // pressure is reused for each element.
  const auto ws = f_vec_hum_ratio_from_vap_press(f_vec_sat_press(temps), SEA_LEVEL);
  ASSERT_EQ(ws.size(), 3u);
  for (std::size_t i = 0; i < temps.size(); ++i) {
    EXPECT_DOUBLE_EQ(ws[i], hc::GetSatHumRatio(temps[i], SEA_LEVEL));
  }
  // Two single values still give a vector, of length 1.
  EXPECT_THAT(f_vec_moist_air_enthalpy(20.0, 0.01),
              ElementsAre(hc::GetMoistAirEnthalpy(20.0, 0.01)));
  // Round trip: volumes computed from the temperatures must lead back to 0, 20 and 40 at the same
  // humidity ratio and pressure.
  const auto back =
      f_vec_dry_temp_from_spec_vol(f_vec_moist_air_volume(temps, 0.01, SEA_LEVEL), 0.01, SEA_LEVEL);
  EXPECT_THAT(back, ElementsAre(::testing::DoubleNear(0, 1e-9), ::testing::DoubleNear(20, 1e-9),
                                ::testing::DoubleNear(40, 1e-9)));
  // Three temperatures against two humidity ratios: neither is a single value, so nothing can be
  // broadcast.
  EXPECT_THROW(f_vec_moist_air_enthalpy(temps, std::vector<double>{0.01, 0.02}),
               std::invalid_argument);
}

TEST_F(ChartDataTest, ConstantRelativeHumidityPointsClampAndPairPerTemperature) {
  const std::vector<double> temps{10.0, 25.0, 30.0};
  const auto one_for_all = gen_points_in_constant_relative_humidity(temps, 50.0, SEA_LEVEL);
  // Pairs by position: −5 is raised to 0 at 10 °C, 150 is lowered to 100 at 25 °C, and 40 passes
  // unchanged at 30 °C.
  const auto per_point =
      gen_points_in_constant_relative_humidity(temps, std::vector<double>{-5, 150, 40}, SEA_LEVEL);
  for (std::size_t i = 0; i < temps.size(); ++i) {
    EXPECT_NEAR(one_for_all[i], 1000.0 * hc::GetHumRatioFromRelHum(temps[i], 0.5, SEA_LEVEL), 1e-9);
  }
  // Zero percent does not give a zero humidity ratio: the library's minimum applies, here scaled
  // to g/kg.
  EXPECT_DOUBLE_EQ(per_point[0], 1000.0 * hc::MIN_HUM_RATIO);
  EXPECT_NEAR(per_point[1], sat_w_g_kg(25.0), 1e-9);
  EXPECT_NEAR(per_point[2], 1000.0 * hc::GetHumRatioFromRelHum(30.0, 0.4, SEA_LEVEL), 1e-9);
  EXPECT_THROW(
      gen_points_in_constant_relative_humidity(temps, std::vector<double>{40, 50}, SEA_LEVEL),
      std::invalid_argument);
}

TEST_F(ChartDataTest, VisibleRelativeHumidityRangeOfTheBox) {
  // The top-left corner, 0 °C with 40 g/kg, is far above saturation (about 3.8 g/kg), so the upper
  // limit is cut to 100.
  const RhRange whole = get_rh_max_min_in_limits(0, 50, 0, 40, SEA_LEVEL);
  EXPECT_NEAR(whole.lowest, 100 * hc::GetRelHumFromHumRatio(50, 0, SEA_LEVEL), 1e-12);
  EXPECT_EQ(whole.highest, 100.0);

  // Here both corners lie below saturation, so neither limit is clamped. The driest corner is 30
  // °C with 5 g/kg, the most humid 20 °C with 10 g/kg; the library takes these as 0.005 and 0.010.
  const RhRange inner = get_rh_max_min_in_limits(20, 30, 5, 10, SEA_LEVEL);
  EXPECT_NEAR(inner.lowest, 100 * hc::GetRelHumFromHumRatio(30, 0.005, SEA_LEVEL), 1e-9);
  EXPECT_NEAR(inner.highest, 100 * hc::GetRelHumFromHumRatio(20, 0.010, SEA_LEVEL), 1e-9);
}

TEST_F(ChartDataTest, SaturationLineCoversTheSpanInWholeSteps) {
  // With a step of 3 the range stops before 53, giving ⌈53 / 3⌉ = 18 points and a last one at 17 ×
  // 3 = 51, one degree past dbt_max. Steps that divide the span end exactly on dbt_max.
  const struct {
    double dbt_min, dbt_max, step;
    std::size_t points;
    double last;
  } cases[] = {{-10, 63, 1, 74, 63}, {0, 50, 3, 18, 51}, {0, 50, 1, 51, 50}};
  for (const auto& c : cases) {
    const PsychroCurve sat = make_saturation_line(c.dbt_min, c.dbt_max, c.step, SEA_LEVEL);
    ASSERT_EQ(sat.x_data.size(), c.points);
    EXPECT_EQ(sat.x_data.front(), c.dbt_min);
    EXPECT_DOUBLE_EQ(sat.x_data.back(), c.last);
    EXPECT_EQ(sat.type_curve, "saturation");
    EXPECT_EQ(sat.internal_value, 100.0);
    ASSERT_NE(sat.curve_style(), nullptr);
    // Samples the first, middle and last point. The tolerance scales with the value because
    // humidity ratio grows steeply along the line.
    for (const std::size_t i : {std::size_t{0}, c.points / 2, c.points - 1}) {
      EXPECT_NEAR(sat.y_data[i], sat_w_g_kg(sat.x_data[i]), 1e-9 * sat.y_data[i]);
    }
  }
  // At altitude the line lies higher: the same vapour pressure weighs more per kg of dry air.
  const double high = hc::GetStandardAtmPressure(2000);
  EXPECT_NEAR(make_saturation_line(20, 30, 1, high).y_data[0], sat_w_g_kg(20, high), 1e-9);
}

TEST_F(ChartDataTest, RelativeHumidityFamilyFiltersSortsAndLabels) {
  // The unsorted input tests three rules at once: 120 is dropped as out of range, the rest is
  // sorted, and the repeated 50 yields two curves. The 0 % curve has no label because 0 is not
  // among the label values.
  const auto family = make_constant_relative_humidity_lines(
      0, 50, 1, SEA_LEVEL, {50, 120, 0, 30, 50}, style_,
      {.label_values = std::vector<double>{30, 50}, .label_loc = 0.85, .family_label = "RH"});
  EXPECT_THAT(values_of(family), ElementsAre(0, 30, 50, 50));
  EXPECT_THAT(labels_of(family), ElementsAre(std::nullopt, "RH 30 %", "RH 50 %", "RH 50 %"));
  EXPECT_EQ(family.family_label, "RH");
  for (const auto& curve : family.curves) {
    EXPECT_EQ(curve.x_data.size(), 51u);
    // Compares addresses, not contents: the curves must refer to the caller's style, so that later
    // changes to it reach them.
    EXPECT_EQ(curve.curve_style(), style_.get());
    EXPECT_EQ(curve.label_loc, 0.85);
    EXPECT_EQ(curve.type_curve, "constant_rh_data");
  }
  EXPECT_THAT(family.curves[0].y_data, ::testing::Each(1000.0 * hc::MIN_HUM_RATIO));
  // The grid starts at 0 with step 1, so index 25 is the point at 25 °C.
  EXPECT_NEAR(family.curves[1].y_data[25], 1000 * hc::GetHumRatioFromRelHum(25, 0.3, SEA_LEVEL),
              1e-9);
  // With 120 filtered out no curve remains, and the family record refuses to be empty.
  EXPECT_THROW(make_constant_relative_humidity_lines(0, 50, 1, SEA_LEVEL, {120}, style_),
               ValidationError);
}

TEST_F(ChartDataTest, VerticalAndHorizontalLines) {
  const auto verticals = make_constant_dry_bulb_v_lines(2, SEA_LEVEL, {10, 30}, style_, "DBT");
  ASSERT_EQ(verticals.curves.size(), 2u);
  const PsychroCurve& at_30 = verticals.curves[1];
  EXPECT_THAT(at_30.x_data, ElementsAre(30, 30));
  EXPECT_EQ(at_30.y_data[0], 2);
  EXPECT_NEAR(at_30.y_data[1], sat_w_g_kg(30), 1e-9);
  EXPECT_EQ(at_30.type_curve, "constant_dry_temp_data");
  EXPECT_EQ(at_30.internal_value, 30);

  // The reversed form swaps the two points, so saturation comes first and w_min last.
  const auto single = make_constant_dry_bulb_v_line(2, 30, SEA_LEVEL, style_, "constant-dbt", true);
  EXPECT_THAT(single.y_data, ElementsAre(at_30.y_data[1], 2));
  EXPECT_EQ(single.type_curve, "constant-dbt");

  // 60 g/kg lies above saturation at 40 °C: the line shrinks to a point on the right edge.
  const auto horizontals = make_constant_humidity_ratio_h_lines(40, SEA_LEVEL, {10, 60}, style_);
  const PsychroCurve& at_10 = horizontals.curves[0];
  // The left end is the dew point of 10 g/kg, where the horizontal line meets saturation.
  EXPECT_NEAR(at_10.x_data[0], hc::GetTDewPointFromHumRatio(40, 0.010, SEA_LEVEL), 1e-3);
  EXPECT_THAT(at_10.y_data, ElementsAre(10, 10));
  EXPECT_THAT(horizontals.curves[1].x_data, ElementsAre(40, 40));
  EXPECT_EQ(horizontals.curves[1].internal_value, 60);
}

TEST_F(ChartDataTest, EnthalpyLinesRunFromSaturationDownToTheBottom) {
  const PsychroCurve sat = make_saturation_line(0, 50, 1, SEA_LEVEL);
  // The range yields 5 to 150 in steps of 5; 155 is excluded. All lie between the enthalpy at the
  // bottom-left corner, near 0, and saturation at 50 °C.
  const auto family = make_constant_enthalpy_lines(
      0, SEA_LEVEL, stepped_range(5, 155, 5), sat, style_, 50, std::nullopt,
      {.label_values = std::vector<double>{5, 25, 50, 75, 100, 125}, .label_loc = 1.0});
  ASSERT_TRUE(family);
  std::vector<std::string> labelled;
  for (const auto& curve : family->curves) {
    const double h = *curve.internal_value;
    // The top lies on saturation with the line's enthalpy, the bottom at w_min 0.
    EXPECT_NEAR(hc::GetSatAirEnthalpy(curve.x_data[0], SEA_LEVEL) / 1000, h, 0.011) << h;
    EXPECT_NEAR(curve.y_data[0], sat_w_g_kg(curve.x_data[0]), 1e-9);
    EXPECT_EQ(curve.y_data[1], 0);
    // The line is drawn down to 0, but the library works with its minimum humidity ratio, so the
    // expected enthalpy uses that minimum. This end is held to 1e-9, the saturation end to 0.011
    // kJ/kg.
    EXPECT_NEAR(hc::GetMoistAirEnthalpy(curve.x_data[1], hc::MIN_HUM_RATIO) / 1000, h, 1e-9);
    if (curve.label) {
      labelled.push_back(*curve.label);
    }
  }
  EXPECT_EQ(values_of(*family).front(), 5);
  EXPECT_THAT(labelled, ElementsAre("5 $kJ/kg_{da}$", "25 $kJ/kg_{da}$", "50 $kJ/kg_{da}$",
                                    "75 $kJ/kg_{da}$", "100 $kJ/kg_{da}$", "125 $kJ/kg_{da}$"));
  // A label_loc of 1.0 is not negative, so the shared style must be left alone.
  EXPECT_EQ(style_->linestyle(), "-");
}

TEST_F(ChartDataTest, EnthalpyLabelsLeftOfSaturationGetDashedExtensions) {
  const PsychroCurve sat = make_saturation_line(-10, 63, 1, SEA_LEVEL);
  // delta_t 73 with label_loc −0.1 makes each extension 73 × 0.1 = 7.3 °C long.
  const auto family = make_constant_enthalpy_lines(
      0, SEA_LEVEL, {20, 30, 40}, sat, style_, 73, std::nullopt,
      {.label_values = std::vector<double>{20, 40}, .label_loc = -0.1});
  ASSERT_TRUE(family);
  EXPECT_EQ(style_->linestyle(), "--");
  // Three main lines come first, then one extension for each of the two labelled values, 20 and
  // 40.
  ASSERT_EQ(family->curves.size(), 5u);
  for (const std::size_t main : {0, 2}) {
    const PsychroCurve& line = family->curves[main];
    const PsychroCurve& extension = family->curves[3 + main / 2];
    EXPECT_EQ(extension.internal_value, line.internal_value);
    EXPECT_FALSE(extension.label);
    EXPECT_EQ(extension.label_loc, 0.75);
    EXPECT_EQ(extension.x_data[1], line.x_data[0]);
    EXPECT_NEAR(line.x_data[0] - extension.x_data[0], 7.3, 1e-12);
    // On the same straight line as the main segment.
    const double slope = (line.y_data[1] - line.y_data[0]) / (line.x_data[1] - line.x_data[0]);
    // The slope is negative, so going 7.3 °C left raises the humidity ratio above the saturation
    // point.
    EXPECT_NEAR(extension.y_data[0], line.y_data[0] - 7.3 * slope, 1e-9);
  }
}

TEST_F(ChartDataTest, FamiliesWhollyOutsideWarnAndGiveNone) {
  const PsychroCurve sat = make_saturation_line(0, 50, 1, SEA_LEVEL);
  // Must exist before the calls below, whose warnings it collects in call order; the indices
  // further down rely on that order.
  log::LogCapture capture;
  EXPECT_FALSE(make_constant_enthalpy_lines(0, SEA_LEVEL, {300, 400}, sat, style_, 50));
  EXPECT_FALSE(make_constant_specific_volume_lines(0, SEA_LEVEL, {0.5, 0.6}, sat, style_));
  EXPECT_FALSE(make_constant_wet_bulb_temperature_lines(0, 50, 0, 40, SEA_LEVEL, {60, 70}, style_));
  // An empty list is a case of its own, with a message that names no limits.
  EXPECT_FALSE(make_constant_enthalpy_lines(0, SEA_LEVEL, {}, sat, style_, 50));
  const auto warnings = capture.texts(log::Level::warn);
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_THAT(warnings[0],
              HasSubstr("All 2 enthalpy curves are outside limits(300->400 not inside [0.0"));
  EXPECT_THAT(
      warnings[1],
      HasSubstr("All 2 constant-volume curves are outside limits (0.5->0.6 not inside [0.77"));
  EXPECT_THAT(warnings[2],
              HasSubstr("All 2 wetbulb-temp curves are outside limits (60->70 not inside ["));
  EXPECT_THAT(warnings[3], HasSubstr("No enthalpy values given"));
}

TEST_F(ChartDataTest, VolumeLabelsMatchAfterRoundingToThreeDecimals) {
  const PsychroCurve sat = make_saturation_line(0, 50, 1, SEA_LEVEL);
  const auto family = make_constant_specific_volume_lines(
      0, SEA_LEVEL, stepped_range(0.78, 0.98, 0.02), sat, style_, std::nullopt,
      {.label_values = std::vector<double>{0.8, 0.9}});
  ASSERT_TRUE(family);
  // Exact comparison: the curve must hold the double 0.8 itself, free of any error picked up by
  // stepping in 0.02.
  const auto at_08 = std::find_if(family->curves.begin(), family->curves.end(),
                                  [](const auto& curve) { return curve.internal_value == 0.8; });
  ASSERT_NE(at_08, family->curves.end());
  EXPECT_EQ(at_08->label, "0.8 $m³/kg_{da}$");
  EXPECT_EQ(at_08->type_curve, "constant_v_data");
  // The y value goes back to kg/kg for the library. The saturation end may deviate by 0.00025
  // m³/kg, while the bottom end must match to 1e-9.
  EXPECT_NEAR(hc::GetMoistAirVolume(at_08->x_data[0], at_08->y_data[0] / 1000, SEA_LEVEL), 0.8,
              0.00025);
  EXPECT_NEAR(hc::GetMoistAirVolume(at_08->x_data[1], hc::MIN_HUM_RATIO, SEA_LEVEL), 0.8, 1e-9);
}

TEST_F(ChartDataTest, DbtMinSeenRaisesTheLowerBound) {
  // With the bottom edge at 2 g/kg only lines above the enthalpy at (−7.5 °C, 2 g/kg) remain.
  const PsychroCurve sat = make_saturation_line(-10, 50, 1, SEA_LEVEL);
  // Without dbt_min_seen the lower bound is taken at the curve's first point, −10 °C, with 2 g/kg:
  // about −5.1 kJ/kg, so −5 just fits. At −7.5 °C the bound rises to about −2.6 and −5 drops out.
  const auto all = make_constant_enthalpy_lines(2, SEA_LEVEL, {-5, 0, 5}, sat, style_, 60);
  const auto seen = make_constant_enthalpy_lines(2, SEA_LEVEL, {-5, 0, 5}, sat, style_, 60, -7.5);
  ASSERT_TRUE(all && seen);
  EXPECT_THAT(values_of(*all), ElementsAre(-5, 0, 5));
  EXPECT_THAT(values_of(*seen), ElementsAre(0, 5));
}

TEST_F(ChartDataTest, WetBulbLinesEndOnTheRightEdgeOrOnTheDryAxis) {
  // The two wet bulbs cover both ways a line can end: at 0 °C the air reaches zero humidity before
  // 50 °C, at 25 °C it still holds moisture on the right edge.
  const auto family = make_constant_wet_bulb_temperature_lines(
      -10, 50, 0, 40, SEA_LEVEL, {0, 25}, style_,
      {.label_values = std::vector<double>{25}, .label_loc = 0.05});
  ASSERT_TRUE(family);
  ASSERT_EQ(family->curves.size(), 2u);
  const PsychroCurve& cold = family->curves[0];
  const PsychroCurve& warm = family->curves[1];
  // At saturation wet bulb and dry bulb coincide, so the line starts at x equal to its wet bulb.
  EXPECT_EQ(cold.x_data[0], 0);
  EXPECT_NEAR(cold.y_data[0], sat_w_g_kg(0), 1e-9);
  EXPECT_EQ(cold.y_data[1], 0.0);
  EXPECT_LT(cold.x_data[1], 50);
  EXPECT_FALSE(cold.label);
  EXPECT_EQ(warm.x_data[1], 50);
  EXPECT_NEAR(warm.y_data[1], 1000 * hc::GetHumRatioFromTWetBulb(50, 25, SEA_LEVEL), 1e-9);
  EXPECT_EQ(warm.label, "25 °C");
  EXPECT_EQ(warm.type_curve, "constant_wbt_data");
}

TEST_F(ChartDataTest, WetBulbMinimumJustBelowZeroCountsAsZero) {
  // Saturated air at the left edge has a wet bulb equal to its dry bulb.
  const struct {
    double dbt_min;
    std::vector<double> drawn;
  } cases[] = {{-0.5, {5}}, {-1.0, {0, 5}}};
  // Passing the saturation value as w_min makes the lower wet bulb limit equal dbt_min. A limit of
  // −0.5 is treated as 0, which excludes the 0 line because values must lie strictly inside; with
  // −1.0 the 0 line stays.
  for (const auto& c : cases) {
    const auto family = make_constant_wet_bulb_temperature_lines(
        c.dbt_min, 50, sat_w_g_kg(c.dbt_min), 40, SEA_LEVEL, {0, 5}, style_);
    ASSERT_TRUE(family);
    EXPECT_THAT(values_of(*family), ElementsAreArray(c.drawn)) << c.dbt_min;
  }
}

TEST_F(ChartDataTest, WetBulbTooColdToLeaveTheAxisIsLeftOutWithAWarning) {
  log::LogCapture capture;
  const auto family =
      make_constant_wet_bulb_temperature_lines(-90, 50, 0, 40, SEA_LEVEL, {-70, 0}, style_);
  ASSERT_TRUE(family);
  EXPECT_THAT(values_of(*family), ElementsAre(0));
  EXPECT_THAT(capture.texts(log::Level::warn), ElementsAre(HasSubstr("Wet bulb -70 ")));
}

TEST_F(ChartDataTest, IpChartsUseGrainsAndBtu) {
  // Has to come first, as the curves and the library reference values below both depend on it.
  hc::SetUnitSystem(hc::IP);
  const double psi = 14.696;
  const PsychroCurve sat = make_saturation_line(32, 120, 2, psi);
  // Uses the grains factor directly, because sat_w_g_kg is fixed to g/kg.
  EXPECT_NEAR(sat.y_data[0], 7000 * hc::GetSatHumRatio(32, psi), 1e-9);
  const auto family = make_constant_enthalpy_lines(0, psi, {20, 30}, sat, style_, 88, std::nullopt,
                                                   {.label_values = std::vector<double>{30}});
  ASSERT_TRUE(family);
  EXPECT_EQ(family->curves[1].label, "30 $Btu/lb_{da}$");
  // No division by 1000 as in the SI test: library and chart enthalpy are both in Btu/lb. Index 1
  // is the 30 line, since 20 also lies inside the limits.
  EXPECT_NEAR(hc::GetSatAirEnthalpy(family->curves[1].x_data[0], psi), 30, 0.011);
  const auto wet = make_constant_wet_bulb_temperature_lines(
      32, 120, 0, 200, psi, {50}, style_, {.label_values = std::vector<double>{50}});
  ASSERT_TRUE(wet);
  EXPECT_EQ(wet->curves[0].label, "50 °F");
}

}  // namespace
}  // namespace humigraph
