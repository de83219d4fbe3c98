/*
 * Runs the chart update on small configurations and checks the resulting curves, zones, pressure
 * and commit state. A typical test sets up a ChartConfig, lets model_for build a model with a
 * pressure and a first saturation line, calls update_humigraph_data to rebuild it, and reads the
 * families through values_of and labels_of. Expected numbers are recomputed with the property
 * library, whose unit system is process-wide, so they hold only while the library is in the
 * chart's own system. The fixture selects SI around each test, which lets the IP tests switch
 * without putting it back.
 */
#include "humigraph/process_logic.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "humigraph/chartdata.hpp"
#include "humigraph/family_ranges.hpp"
#include "humigraph/log.hpp"
#include "humigraph/models/parsers.hpp"
#include "humigraph/si_test_support.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {
namespace {

namespace hc = hygrocalc;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Pascals in one psi, to compare IP pressures with SI ones: 95 kPa is about 13.78 psi.
constexpr double PA_PER_PSI = 6894.757293168361;

// What the chart object does when it is created: pressure and a first saturation line.
HumigraphModel model_for(const ChartConfig& config, bool si = true) {
  // Must come before make_saturation_line: besides returning the pressure, the call selects the
  // unit system in which the line's properties are computed.
  const double pressure = get_pressure_pa(config.limits(), si);
  return HumigraphModel(si, config.limits().altitude_m(), pressure,
                        make_saturation_line(config.dbt_min(), config.dbt_max(),
                                             config.limits().step_temp(), pressure));
}

// Precondition: every curve holds an internal_value, as each is dereferenced unchecked. An absent
// family makes value() throw, which fails the calling test.
std::vector<double> values_of(const std::optional<PsychroCurves>& family) {
  std::vector<double> values;
  for (const auto& curve : family.value().curves) {
    values.push_back(*curve.internal_value);
  }
  return values;
}

// An unlabelled curve gives an empty text instead of being skipped, so the result has one entry
// per curve, in the same order.
std::vector<std::string> labels_of(const std::vector<PsychroCurve>& curves) {
  std::vector<std::string> labels;
  for (const auto& curve : curves) {
    labels.push_back(curve.label.value_or(""));
  }
  return labels;
}

using ProcessLogicTest = test_support::SiUnitsTest;

// The default box spans 0 to 50 °C in steps of 1, hence 51 saturation points.
TEST_F(ProcessLogicTest, DefaultLimitsGiveTheDocumentedFamilies) {
  ChartConfig config;
  HumigraphModel chart = model_for(config);
  EXPECT_EQ(chart.pressure, 101325.0);
  update_humigraph_data(chart, config);

  EXPECT_EQ(chart.saturation.x_data.size(), 51u);
  // Compares addresses, not contents: the curve has to point at the configuration's own style
  // object, so an equal copy would fail here.
  EXPECT_EQ(chart.saturation.curve_style(), config.saturation_ptr().get());
  EXPECT_EQ(values_of(chart.constant_dry_temp_data), stepped_range(0, 50, 1));
  EXPECT_EQ(values_of(chart.constant_humidity_data), stepped_range(1, 41, 1));
  EXPECT_EQ(chart.constant_dry_temp_data->family_label, "Dry bulb temperature");
  // Default RH list without 100: every value lies inside the box.
  EXPECT_THAT(values_of(chart.constant_rh_data),
              ElementsAre(10, 20, 30, 40, 45, 50, 55, 60, 70, 80, 90));
  EXPECT_EQ(chart.constant_rh_data->curves[3].label, "RH 40 %");
  EXPECT_EQ(chart.constant_rh_data->curves[3].annotation_style,
            config.constant_rh_annotation_ptr());
  EXPECT_TRUE(chart.constant_h_data && chart.constant_v_data && chart.constant_wbt_data);
  EXPECT_EQ(chart.constant_h_data->curves.front().curve_style(), config.constant_h_ptr().get());
  EXPECT_THAT(labels_of(chart.zones), ElementsAre("Summer", "Winter"));
  EXPECT_FALSE(config.has_changed());
}

// The model starts from a default configuration at sea level while the update gets one at 1500 m,
// so the expected pressure and altitude can only come from the update itself.
TEST_F(ProcessLogicTest, CurvesUseThePressureOfTheAltitude) {
  ChartConfig config;
  config.limits().set_altitude_m(1500);
  HumigraphModel chart = model_for(ChartConfig());
  update_humigraph_data(chart, config);
  const double pressure = hc::GetStandardAtmPressure(1500);
  EXPECT_EQ(chart.pressure, pressure);
  EXPECT_EQ(chart.altitude_m, 1500);
  // Index 5 is the 50 % curve in the default list 10, 20, 30, 40, 45, 50; the assertion below
  // guards that position. Its point 25 lies at 25 °C, since the points start at 0 °C and are 1 K
  // apart.
  const PsychroCurve& rh_50 = chart.constant_rh_data->curves.at(5);
  ASSERT_EQ(rh_50.internal_value, 50);
  EXPECT_NEAR(rh_50.y_data[25], 1000 * hc::GetHumRatioFromRelHum(25, 0.5, pressure), 1e-9);
  const auto& wet_lines = chart.constant_wbt_data->curves;
  const auto wet_20 = std::find_if(wet_lines.begin(), wet_lines.end(),
                                   [](const auto& curve) { return curve.internal_value == 20; });
  ASSERT_NE(wet_20, wet_lines.end());
  // Point 1 is the line's end on the right edge of the box, at 50 °C.
  EXPECT_NEAR(wet_20->y_data[1], 1000 * hc::GetHumRatioFromTWetBulb(50, 20, pressure), 1e-9);
}

// Every family of a chart away from sea level, each point recomputed with the property library
// at the chart's own pressure: one wrong pressure anywhere in a family moves its points off.
TEST_F(ProcessLogicTest, EveryFamilyLiesOnItsPropertyAtTheChartsPressure) {
  ChartConfig at_altitude;
  at_altitude.limits().set_altitude_m(1500);
  ChartConfig at_given_pressure;
  at_given_pressure.limits().set_pressure_kpa(90.0);
  const auto sat_w = [](double t, double p) { return 1000 * hc::GetSatHumRatio(t, p); };
  const auto near = [](double value, double expected, double tolerance) {
    EXPECT_NEAR(value, expected, tolerance);
  };
  // Both ways of setting a pressure go through the same checks; each model again starts at sea
  // level, so a pressure left over from its creation would show.
  for (ChartConfig* config : {&at_altitude, &at_given_pressure}) {
    HumigraphModel chart = model_for(ChartConfig());
    update_humigraph_data(chart, *config);
    const double P = chart.pressure;
    SCOPED_TRACE(P);
    // At sea level a family wrongly built with the default pressure would still match, so the
    // checks below would prove nothing.
    ASSERT_NE(P, test_support::SEA_LEVEL);
    // The tolerance is relative, one part in 1e9 of the humidity ratio, because the values along
    // the line differ widely in size.
    const auto on_saturation = [&](double t, double w) { near(w, sat_w(t, P), 1e-9 * w); };

    for (std::size_t i = 0; i < chart.saturation.x_data.size(); ++i) {
      on_saturation(chart.saturation.x_data[i], chart.saturation.y_data[i]);
    }
    for (const auto& line : chart.constant_dry_temp_data->curves) {
      // Point 1 is the upper end of a vertical dry-bulb line, where it meets saturation.
      on_saturation(line.x_data[1], line.y_data[1]);
    }
    for (const auto& line : chart.constant_humidity_data->curves) {
      // Starts at its dew point (the solver's tolerance is 1e-3 °C or better).
      near(line.x_data[0], hc::GetTDewPointFromHumRatio(line.x_data[1], line.y_data[0] / 1000, P),
           2e-3);
    }
    for (const auto& line : chart.constant_rh_data->curves) {
      const double rh = *line.internal_value / 100;
      for (std::size_t i = 0; i < line.x_data.size(); ++i) {
        const double w = 1000 * hc::GetHumRatioFromRelHum(line.x_data[i], rh, P);
        // The added 1e-12 keeps the tolerance from shrinking to nothing where the humidity ratio
        // is very small.
        near(line.y_data[i], w, 1e-9 * w + 1e-12);
      }
    }
    // Stops the test before the loops below dereference an absent family.
    ASSERT_TRUE(chart.constant_h_data && chart.constant_v_data && chart.constant_wbt_data);
    for (const auto& line : chart.constant_h_data->curves) {
      if (line.type_curve != "constant_h_data") continue;  // dashed label extensions
      const double h = *line.internal_value;
      on_saturation(line.x_data[0], line.y_data[0]);
      // The library's enthalpy is in J/kg and the line's value in kJ/kg, hence the division by
      // 1000. The start is checked to 0.011, just above the enthalpy family's solver precision of
      // 0.01, whereas the far end must match to one part in 1e9.
      near(hc::GetMoistAirEnthalpy(line.x_data[0], line.y_data[0] / 1000) / 1000, h, 0.011);
      near(hc::GetMoistAirEnthalpy(line.x_data[1],
                                   std::max(line.y_data[1] / 1000, hc::MIN_HUM_RATIO)) /
               1000,
           h, 1e-9 * h);
    }
    for (const auto& line : chart.constant_v_data->curves) {
      const double v = *line.internal_value;
      on_saturation(line.x_data[0], line.y_data[0]);
      // The tolerance of 1e-3 m³/kg is four times the volume family's solver precision of 0.00025;
      // the far end is again held much tighter.
      near(hc::GetMoistAirVolume(line.x_data[0], line.y_data[0] / 1000, P), v, 1e-3);
      near(hc::GetMoistAirVolume(line.x_data[1], std::max(line.y_data[1] / 1000, hc::MIN_HUM_RATIO),
                                 P),
           v, 1e-9);
    }
    for (const auto& line : chart.constant_wbt_data->curves) {
      const double wbt = *line.internal_value;
      // On saturation the dry bulb equals the wet bulb, so the line starts exactly at its own
      // value.
      EXPECT_EQ(line.x_data[0], wbt);
      on_saturation(line.x_data[0], line.y_data[0]);
      // A line ending on the right edge ends on the wet bulb's psychrometer line there; one
      // ending on the dry axis ends where the walk towards it stopped, which is not exact.
      if (line.y_data[1] > 0) {
        const double w_end = 1000 * hc::GetHumRatioFromTWetBulb(line.x_data[1], wbt, P);
        near(line.y_data[1], w_end, 1e-9 * w_end);
      }
    }
  }
}

// The first limits carry both a pressure and an altitude, and the pressure wins: 95 kPa gives
// 95000 Pa whatever the 3000 m would say.
TEST_F(ProcessLogicTest, PressureFromKilopascalsOrAltitudeInBothUnitSystems) {
  ChartLimits given;
  given.set_pressure_kpa(95.0);
  given.set_altitude_m(3000);
  ChartLimits high;
  high.set_altitude_m(1000);
  // Taken while the library is still in SI. After the first IP call below, the same expression
  // would read 1000 as feet and answer in psi.
  const double si_high = hc::GetStandardAtmPressure(1000);

  EXPECT_EQ(get_pressure_pa(given), 95000.0);
  EXPECT_EQ(get_pressure_pa(ChartLimits()), 101325.0);
  EXPECT_NEAR(get_pressure_pa(given, false), 95000.0 / PA_PER_PSI, 1e-12);
  // Looser than the line above because here the altitude goes through feet and the library's IP
  // side, not just through one division.
  EXPECT_NEAR(get_pressure_pa(high, false), si_high / PA_PER_PSI, 1e-4);
  // The last call leaves the library in IP, which shows that asking for a pressure also switches
  // the process-wide setting.
  EXPECT_TRUE(hc::isIP());
}

TEST_F(ProcessLogicTest, UnitSwitchesAreLoggedOnlyWhenTheyHappen) {
  log::LogCapture capture;
  // Logs nothing, since the fixture has already selected SI. The second of the two IP calls is
  // silent for the same reason, so four calls give two lines.
  set_unit_system(true);
  set_unit_system(false);
  set_unit_system(false);
  set_unit_system(true);
  EXPECT_THAT(capture.texts(log::Level::info),
              ElementsAre("[IP units mode] ENABLED", "[SI units mode] ENABLED"));
}

// Dry-bulb lines start at −7 °C, the first whole degree whose saturation humidity exceeds the
// bottom edge of 2 g/kg. The relative humidity curves start one step earlier, at −8 °C, where
// saturation is still below that edge.
TEST_F(ProcessLogicTest, SaturationBelowTheBottomEdgeMovesTheFamiliesRight) {
  ChartConfig config;
  config.limits().set_range_temp_c({-10, 50});
  config.limits().set_range_humidity_g_kg({2, 40});
  HumigraphModel chart = model_for(config);
  update_humigraph_data(chart, config);
  // The saturation line reaches 2 g/kg between −8 and −7 °C.
  EXPECT_GT(1000 * hc::GetSatHumRatio(-7, 101325), 2);
  EXPECT_LT(1000 * hc::GetSatHumRatio(-8, 101325), 2);
  EXPECT_EQ(values_of(chart.constant_dry_temp_data).front(), -7);
  for (const auto& curve : chart.constant_rh_data->curves) {
    EXPECT_EQ(curve.x_data.front(), -8);
  }
  EXPECT_GE(chart.constant_wbt_data->curves.front().x_data.front(), -8);
}

TEST_F(ProcessLogicTest, OnlyALimitsChangeRecomputesThePressure) {
  ChartConfig config;
  HumigraphModel chart = model_for(config);
  // Commits the configuration, so that the title set below is its only pending change.
  update_humigraph_data(chart, config);
  chart.pressure = 90000.0;  // stands out if recomputed
  // Removed by hand so that its return shows the families being rebuilt although the limits stayed
  // the same.
  chart.constant_h_data.reset();
  // Marks the configuration as changed without touching its limits, so the planted pressure must
  // survive the next update.
  config.figure().set_title("Another title");
  ASSERT_TRUE(config.has_changed());
  update_humigraph_data(chart, config);
  EXPECT_EQ(chart.pressure, 90000.0);
  EXPECT_TRUE(chart.constant_h_data);
  EXPECT_FALSE(config.has_changed());

  // The temperature step belongs to the limits, so changing it recomputes the pressure too,
  // although neither altitude nor pressure was set. From 0 to 50 °C in steps of 2 makes 26 points.
  config.limits().set_step_temp(2.0);
  update_humigraph_data(chart, config);
  EXPECT_EQ(chart.pressure, 101325.0);
  EXPECT_EQ(chart.saturation.x_data.size(), 26u);
}

TEST_F(ProcessLogicTest, FamiliesSwitchedOffBecomeAbsent) {
  ChartConfig config;
  HumigraphModel chart = model_for(config);
  // Builds the families first, so the checks after the switch show that existing curves are
  // removed, not merely that none are made.
  update_humigraph_data(chart, config);
  ASSERT_TRUE(chart.constant_h_data);
  config.chart_params().set_with_constant_h(false);
  config.chart_params().set_with_constant_rh(false);
  update_humigraph_data(chart, config);
  EXPECT_FALSE(chart.constant_h_data);
  EXPECT_FALSE(chart.constant_rh_data);
  EXPECT_TRUE(chart.constant_v_data);
}

TEST_F(ProcessLogicTest, ZonesDefaultOnlyWhenAskedAndListedZonesAlwaysShow) {
  ChartConfig config;
  ChartParams& params = config.chart_params();
  params.set_with_zones(false);
  HumigraphModel chart = model_for(config);
  update_humigraph_data(chart, config);
  EXPECT_THAT(chart.zones, IsEmpty());
  EXPECT_THAT(params.zones(), IsEmpty());

  // The flag is still off here: a listed zone is built regardless of it, and the flag only decides
  // whether an empty list gets the built-in zones.
  params.set_zones(
      {ChartZone({20, 30}, {5, 10}, ZoneStyle({0, 0, 0}, {1, 1, 1}), ZoneKind::dbt_wmax, "Box")});
  update_humigraph_data(chart, config);
  EXPECT_THAT(labels_of(chart.zones), ElementsAre("Box"));

  params.set_zones({});
  params.set_with_zones(true);
  update_humigraph_data(chart, config);
  EXPECT_THAT(labels_of(chart.zones), ElementsAre("Summer", "Winter"));
  // The built-in zones are written into the configuration, not just drawn. The commit comes after
  // that assignment, so the configuration ends unchanged.
  EXPECT_EQ(params.zones().size(), 2u);
  EXPECT_FALSE(config.has_changed());
}

// At 20 °C and sea level, saturated air holds roughly 15 g/kg, so a box that starts at 30 g/kg
// lies wholly above the saturation line.
TEST_F(ProcessLogicTest, ABoxAboveSaturationFailsAndKeepsTheChangePending) {
  ChartConfig config;
  HumigraphModel chart = model_for(config);
  config.limits().set_range_temp_c({0, 20});
  config.limits().set_range_humidity_g_kg({30, 40});
  EXPECT_THROW(update_humigraph_data(chart, config), std::invalid_argument);
  // The failed update commits nothing, so the change stays pending for the next call.
  EXPECT_TRUE(config.has_changed());
  // From 0 to 20 °C makes 21 points, against 51 in the model before the call.
  EXPECT_EQ(chart.saturation.x_data.size(), 21u);  // assigned before the failure
}

TEST_F(ProcessLogicTest, ApplicationPresetDashesItsEnthalpyLinesAndCommits) {
  const std::shared_ptr<ChartConfig> config = load_config("ashrae");
  config->limits().set_range_temp_c({-10, 63});
  config->limits().set_range_humidity_g_kg({0, 40});
  HumigraphModel chart = model_for(*config);
  update_humigraph_data(chart, *config);
  EXPECT_EQ(config->constant_h().linestyle(), "--");
  EXPECT_FALSE(config->has_changed());
  // From −10 to 63 °C in steps of 1 makes 74 points, a width of 73 K.
  EXPECT_EQ(chart.saturation.x_data.size(), 74u);
  const auto& curves = chart.constant_h_data->curves;
  // The configured label location is a fraction of the chart's width, and its size gives the
  // expected length of each extension.
  const double reach = 73 * std::abs(config->chart_params().constant_h_labels_loc());
  ASSERT_GT(reach, 0);
  std::size_t labelled = 0;
  std::size_t extended = 0;
  for (const auto& line : curves) {
    // Extensions are held in the same list as the lines they belong to. Skipping unlabelled curves
    // leaves just the lines that need an extension.
    if (!line.label) {
      continue;
    }
    ++labelled;
    // Its extension ends where the line starts, on saturation, and reaches 73 K × |loc| left.
    extended += std::count_if(curves.begin(), curves.end(), [&](const auto& extension) {
      return extension.x_data[1] == line.x_data[0] && extension.y_data[1] == line.y_data[0] &&
             std::abs(line.x_data[0] - extension.x_data[0] - reach) < 1e-9;
    });
  }
  // Without a labelled line both counts would be 0 and the comparison below would pass with
  // nothing tested.
  EXPECT_GT(labelled, 0u);
  EXPECT_EQ(extended, labelled);
}

// The IP chart has temperatures in °F, pressure in psi and humidity in grains per pound; a pound
// has 7000 grains, which is the factor used below.
TEST_F(ProcessLogicTest, IpPresetBuildsInGrainsAndFahrenheit) {
  const std::shared_ptr<ChartConfig> config = load_config("ashrae_ip");
  HumigraphModel chart = model_for(*config, false);
  log::LogCapture capture;
  update_humigraph_data(chart, *config);
  EXPECT_TRUE(hc::isIP());
  EXPECT_NEAR(chart.pressure, 14.696, 0.001);
  const PsychroCurve& sat = chart.saturation;
  EXPECT_NEAR(sat.y_data.back(), 7000 * hc::GetSatHumRatio(sat.x_data.back(), chart.pressure),
              1e-6);
  ASSERT_TRUE(chart.constant_wbt_data);
  const std::vector<std::string> wet_bulb_labels = labels_of(chart.constant_wbt_data->curves);
  const auto labelled = std::count_if(wet_bulb_labels.begin(), wet_bulb_labels.end(),
                                      [](const std::string& label) { return !label.empty(); });
  // The loop below checks only labels that are not empty, so without this it could pass on a chart
  // with no labels.
  EXPECT_GT(labelled, 0) << "no wet-bulb line is labelled";
  for (const std::string& label : wet_bulb_labels) {
    if (!label.empty()) EXPECT_THAT(label, ::testing::EndsWith("°F"));
  }
}

// "auto" family ranges cover the visible box at the chart's pressure, rounded to the steps;
// "given" keeps the configured ranges, under which the volume family of a chart at 2500 m lies
// wholly outside the box.
TEST_F(ProcessLogicTest, AutoRangesCoverTheVisibleBoxAtThePressure) {
  // Builds a configuration that differs only in altitude and range mode. The enthalpy step of 10
  // and the volume step of 0.01 set the rounding seen in the expected values.
  const auto config_at = [](double altitude, const std::string& ranges) {
    return load_config(Json{
        {"limits",
         {{"range_temp_c", {-10, 55}}, {"range_humidity_g_kg", {0, 30}}, {"altitude_m", altitude}}},
        {"chart_params",
         {{"family_ranges", ranges}, {"constant_h_step", 10}, {"constant_v_step", 0.01}}}});
  };
  const auto chart_at = [&](double altitude, const std::string& ranges) {
    auto config = config_at(altitude, ranges);
    HumigraphModel chart = model_for(*config);
    update_humigraph_data(chart, *config);
    return chart;
  };
  // Sea level: h(-10 °C, w → 0) = 1.006 · (−10) = −10.06 kJ/kg, down to −20; at 55 °C and
  // 30 g/kg h = 1.006 · 55 + 0.030 · (2501 + 1.86 · 55) = 133.4 kJ/kg, down to 130. The −20
  // line lies left of the box and is not drawn; the −10 line crosses the bottom at −9.94 °C.
  const Pair h_range = visible_family_range(DerivedFamily::enthalpy, hc::SI, *config_at(0, "auto"),
                                            hc::GetStandardAtmPressure(hc::SI, 0));
  EXPECT_NEAR(h_range[0], -20, 1e-9);
  // Half a step above the last line: 130 + 10 / 2 = 135.
  EXPECT_NEAR(h_range[1], 135, 1e-9);
  const std::vector<double> enthalpies = values_of(chart_at(0, "auto").constant_h_data);
  ASSERT_FALSE(enthalpies.empty());
  EXPECT_NEAR(enthalpies.front(), -10, 1e-9);
  EXPECT_NEAR(enthalpies.back(), 130, 1e-9);
  // 2500 m: p = 101325 · (1 − 2.25577e-5 · 2500)^5.2559 = 74.68 kPa; v(−10 °C, w → 0) =
  // 0.287042 · 263.15 / 74.68 = 1.0114 m³/kg, down to 1.01 (a line left of the box);
  // v(55 °C, 30 g/kg) = 0.287042 · 328.15 · (1 + 1.607858 · 0.03) / 74.68 = 1.3221 m³/kg.
  const std::vector<double> volumes = values_of(chart_at(2500, "auto").constant_v_data);
  ASSERT_FALSE(volumes.empty());
  // The range starts at 1.01, but that line falls left of the box, so the first one drawn is the
  // next step, 1.02.
  EXPECT_NEAR(volumes.front(), 1.02, 1e-9);
  EXPECT_NEAR(volumes.back(), 1.32, 1e-9);
  const HumigraphModel given = chart_at(2500, "given");
  // Accepts both forms of an empty result, an absent family and a family without curves.
  EXPECT_FALSE(given.constant_v_data.has_value() && !given.constant_v_data->curves.empty());
}

}  // namespace
}  // namespace humigraph
