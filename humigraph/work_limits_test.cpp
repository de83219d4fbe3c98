/*
 * Runs configurations through check_chart_work and compares the refusal text, since the message
 * has to name the record, the setting, its value and the bound. The tables follow the order of the
 * checks under test: counts that are too large, limits that are invalid in themselves, and
 * settings of single families. The last test goes through the chart itself, to show that creating
 * and processing it apply the same checks.
 */
#include "humigraph/work_limits.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "humigraph/chart.hpp"
#include "humigraph/chartdata.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {
namespace {

using ::testing::HasSubstr;

// The process-wide unit system is IP: the chart's own is what counts.
class WorkLimitsTest : public ::testing::Test {
 protected:
  // Set before each test and at odds with the SI that refusal passes on. A check that read the
  // global setting instead of its argument would judge the temperatures as Fahrenheit, and the °C
  // range expected below would not appear.
  void SetUp() override { hygrocalc::SetUnitSystem(hygrocalc::IP); }
};

// Gives the message of the refusal, or the word accepted when nothing is thrown. Other exception
// types are not caught here, so they fail the test instead of passing for a refusal.
std::string refusal(const ChartConfig& config) {
  try {
    check_chart_work(config, hygrocalc::SI, 101325);
  } catch (const ValidationError& error) {
    return error.what();
  }
  return "accepted";
}

// The values 1 to count are distinct relative humidities in percent, so count sets the number of
// curves and, with it, the chart's total.
Json rh_curves(int count) {
  Json curves = Json::array();
  for (int rh = 1; rh <= count; ++rh) curves.push_back(rh);
  return curves;
}

// Steps of 2^-n keep the counts exact: over the default 0 to 50 °C, 0 to 40 g/kg.
TEST_F(WorkLimitsTest, TooManyLinesOrPointsNameTheSettingAndTheCount) {
  // The 2^-10 step shows how the bounds differ. As a spacing of lines it gives 50 * 1024 = 51200,
  // over the 10000 lines allowed; as a sampling step it gives 51201 points on the saturation line,
  // under the 100000 allowed for a curve. Only with 45 such curves does the chart's total go over,
  // while 30 of them, about 1.54 million points, still fit.
  const struct {
    Json config;
    std::string message;
  } cases[] = {
      // 50 K × 4096 a kelvin, and the step beyond the right edge.
      {{{"limits", {{"step_temp", 0.000244140625}}}},
       "ChartLimits.step_temp: 0.000244140625 would give 204801 points on the saturation line; "
       "at most 100000 points a curve are allowed"},
      {{{"chart_params", {{"constant_temp_step", 0.0009765625}}}},
       "ChartParams.constant_temp_step: 0.0009765625 would give 51200 dry-bulb lines; at most "
       "10000 are allowed"},
      // From 0 + s to 40 + s/10: 40 × 512 − 1 + 0.1, rounded up.
      {{{"chart_params", {{"constant_humid_step", 0.001953125}}}},
       "ChartParams.constant_humid_step: 0.001953125 would give 20480 humidity-ratio lines"},
      // range_h 5 to 155 kJ/kg by 1/128.
      {{{"chart_params", {{"constant_h_step", 0.0078125}}}},
       "ChartParams.constant_h_step: 0.0078125 would give 19200 enthalpy lines"},
      // Derived from the chart box: 0 kJ/kg at (0 °C, 0 g/kg) to 1.006 × 50 + 0.04 × (2501 +
      // 1.86 × 50) = 154.06 kJ/kg at (50 °C, 40 g/kg); ⌊154.06 × 128⌋ + 1 lines.
      {{{"chart_params", {{"family_ranges", "auto"}, {"constant_h_step", 0.0078125}}}},
       "ChartParams.constant_h_step: 0.0078125 would give 19720 enthalpy lines"},
      {{{"chart_params", {{"constant_temp_label_step", 0.0009765625}}}},
       "ChartParams.constant_temp_label_step: 0.0009765625 would give 51200 dry-bulb ticks"},
      {{{"chart_params", {{"constant_rh_curves", Json::array()}}}}, "accepted"},
      // 45 curves of 51200 + 1 points, one more for the start on a whole step.
      {{{"limits", {{"step_temp", 0.0009765625}}},
        {"chart_params", {{"constant_rh_curves", rh_curves(45)}}}},
       "(2304090 of them on 45 relative-humidity curves); at most 2000000 are allowed"},
      {{{"limits", {{"step_temp", 0.0009765625}}},
        {"chart_params", {{"constant_rh_curves", rh_curves(30)}}}},
       "accepted"},
      {{{"chart_params",
         {{"zones",
           {{{"zone_type", "dbt-rh"},
             {"points_x", {-100, 200}},
             {"points_y", {10, 90}},
             {"style", {{"edgecolor", "k"}, {"facecolor", "y"}}}}}}}},
        {"limits", {{"step_temp", 0.001953125}}}},
       "ChartParams.zones[0].points_x: 0.001953125 would give 153601 points on each of the 2 "
       "relative-humidity edges of the zone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config.dump());
    const std::string message = refusal(ChartConfig::from_json(c.config));
    // Acceptance is compared in full, refusals by a part of the text, so a case may leave out the
    // end of a message that an earlier case already spells out.
    if (c.message == "accepted") {
      EXPECT_EQ(message, "accepted");
    } else {
      EXPECT_THAT(message, HasSubstr(c.message));
    }
  }
}

// Each case breaks a rule that must hold before any work is counted: a reversed, empty or
// non-finite range, a temperature the property library rejects, or a step that is not positive.
// The case with both a huge range and a step of 1e-9 fixes the order, as its message must be about
// the range.
TEST_F(WorkLimitsTest, ValuesOutsideTheirRangeAreRefusedFirst) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    Pair range_temp;
    Pair range_humidity;
    double step;
    std::string message;
  } cases[] = {
      {{50, 0},
       {0, 40},
       1,
       "ChartLimits.range_temp_c: [50, 0] is not allowed: the left and right dry bulbs must be "
       "finite numbers, the first below the second"},
      {{20, 20}, {0, 40}, 1, "ChartLimits.range_temp_c: [20, 20] is not allowed"},
      {{0, inf}, {0, 40}, 1, "ChartLimits.range_temp_c: [0, inf] is not allowed"},
      {{nan, 50}, {0, 40}, 1, "ChartLimits.range_temp_c: [nan, 50] is not allowed"},
      // Refused as the property library refuses it, before a step of 1e-9 is looked at.
      {{-1e9, 1e9},
       {0, 40},
       1e-9,
       "ChartLimits.range_temp_c: [-1000000000, 1000000000] is not allowed: Dry bulb "
       "temperature must be in range [-100, 200]°C"},
      {{0, 50}, {40, 0}, 1, "ChartLimits.range_humidity_g_kg: [40, 0] is not allowed"},
      {{0, 50},
       {0, 40},
       0,
       "ChartLimits.step_temp: 0 is not allowed: a step must be a positive finite number"},
      {{0, 50}, {0, 40}, -1, "ChartLimits.step_temp: -1 is not allowed"},
      {{0, 50}, {0, 40}, nan, "ChartLimits.step_temp: nan is not allowed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ChartConfig config;
    // The values go in through the setters, which take nan and inf as they are; JSON text has no
    // notation for either.
    config.limits().set_range_temp_c(c.range_temp);
    config.limits().set_range_humidity_g_kg(c.range_humidity);
    config.limits().set_step_temp(c.step);
    EXPECT_THAT(refusal(config), HasSubstr(c.message));
  }
}

// One bad setting per case, the others left at their defaults, so the message can only come from
// the family named. The label cases try both sides of the bound: -101 is just outside, while -0.1,
// slightly off the curve's 0 to 1, is accepted. The last two cases repeat refused values with the
// family switched off.
TEST_F(WorkLimitsTest, StepsAndLabelPositionsOfDrawnFamilies) {
  const struct {
    Json params;
    std::string message;
  } cases[] = {
      {{{"constant_temp_step", 0}}, "ChartParams.constant_temp_step: 0 is not allowed"},
      {{{"constant_h_step", -5}}, "ChartParams.constant_h_step: -5 is not allowed"},
      {{{"constant_rh_labels_loc", 1e300}},
       "ChartParams.constant_rh_labels_loc: 1e+300 is not allowed: a label position lies "
       "between -100 and 100"},
      {{{"constant_h_labels_loc", -101}}, "ChartParams.constant_h_labels_loc: -101 is not allowed"},
      {{{"constant_h_labels_loc", -0.1}}, "accepted"},
      {{{"constant_humid_label_step", 0}},
       "ChartParams.constant_humid_label_step: 0 is not allowed: a step must be a positive "
       "finite number"},
      {{{"constant_v_step", 0}}, "ChartParams.constant_v_step: 0 is not allowed"},
      {{{"constant_wet_temp_step", -1}}, "ChartParams.constant_wet_temp_step: -1 is not allowed"},
      {{{"constant_v_labels_loc", -1000}},
       "ChartParams.constant_v_labels_loc: -1000 is not allowed"},
      {{{"constant_wet_temp_labels_loc", 250}},
       "ChartParams.constant_wet_temp_labels_loc: 250 is not allowed"},
      // A family that is not drawn never reads its settings.
      {{{"with_constant_h", false}, {"constant_h_step", 0}}, "accepted"},
      {{{"with_constant_rh", false}, {"constant_rh_labels_loc", 1e300}}, "accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    const std::string message = refusal(ChartConfig::from_json({{"chart_params", c.params}}));
    EXPECT_THAT(message, HasSubstr(c.message));
  }
}

// A step of 1e-9 used to ask for 400 GB (50 K / 1e-9 doubles) before anything was checked.
TEST_F(WorkLimitsTest, ChartsRefuseBeforeAllocating) {
  // Over the default 50 K this step would mean about 5e10 points on the saturation line alone, so
  // the constructor path must throw before it samples anything.
  const Json tiny_step = {{"limits", {{"step_temp", 1e-9}}}};
  EXPECT_THROW(Humigraph::create(tiny_step), ValidationError);
  Humigraph chart = Humigraph::create("minimal");
  // The setting is changed after the chart was created and had passed its checks, so process_chart
  // has to check again.
  chart.config().chart_params().set_constant_temp_step(1e-9);
  EXPECT_THROW(chart.process_chart(), ValidationError);
  // The range builder has a guard of its own for callers that do not come through a configuration:
  // this call would ask for 1e9 values. It knows no setting to name, hence the plain
  // invalid_argument.
  EXPECT_THROW(stepped_range(0, 1, 1e-9), std::invalid_argument);
}

}  // namespace
}  // namespace humigraph
