/*
 * Checks how the chart configuration and its zones are read from JSON, what a rejected input
 * reports, and which defaults apply. Tables of inputs go through from_json in a loop, and a caught
 * ValidationError is compared with the text or field named in the row. Other tests write a
 * configuration back to JSON and change a zone after it was built. The zone helpers supply
 * complete objects, so that a row departs from a valid zone only in the detail it tests.
 */
#include "humigraph/models/config.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace humigraph {
namespace {

Json zone_style() {
  return {{"edgecolor", "red"}, {"facecolor", "red"}};
}

// The points come in as raw Json, so a row can pass arrays of different lengths; nothing is
// checked until the object reaches from_json.
Json zone(Json points_x, Json points_y, std::string zone_type) {
  return {{"points_x", std::move(points_x)},
          {"points_y", std::move(points_y)},
          {"zone_type", std::move(zone_type)},
          {"style", zone_style()}};
}

TEST(ChartConfigTest, DefaultsAndDerivedLimits) {
  const ChartConfig config;
  EXPECT_EQ(config.limits().range_temp_c(), (Pair{0, 50}));
  EXPECT_EQ(config.limits().range_humidity_g_kg(), (Pair{0, 40}));
  EXPECT_EQ(config.figure().title(), "Psychrometric Chart");
  EXPECT_EQ(config.figure().y_axis().color(), (Color{0.3, 0.3, 0.3}));
  EXPECT_EQ(config.saturation().linewidth(), 3);
  EXPECT_EQ(config.constant_h_annotation().fontsize(), 10);
  // The ticks record is held by pointer, so ASSERT ends the test here before a null could be
  // dereferenced below.
  ASSERT_NE(config.figure().y_axis_ticks(), nullptr);
  EXPECT_EQ(config.figure().y_axis_ticks()->color(), (Color{0.3, 0.3, 0.3}));
  EXPECT_EQ(config.dbt_min(), 0);
  EXPECT_EQ(config.dbt_max(), 50);
  EXPECT_EQ(config.w_min(), 0);
  EXPECT_EQ(config.w_max(), 40);
}

TEST(ChartConfigTest, PartialJsonKeepsEveryOtherDefault) {
  // Only one of the two ranges is named: dbt_min and dbt_max follow it to -10 and 63, while the
  // humidity range stays at 0 to 40.
  const auto config = ChartConfig::from_json({{"limits", {{"range_temp_c", {-10, 63}}}}});
  EXPECT_EQ(config.dbt_min(), -10);
  EXPECT_EQ(config.dbt_max(), 63);
  EXPECT_EQ(config.limits().range_humidity_g_kg(), (Pair{0, 40}));
  EXPECT_EQ(config.to_json().erase("limits"), ChartConfig().to_json().erase("limits"));
}

TEST(ChartConfigTest, NestedObjectReplacesTheDefaultRecordAsAWhole) {
  // Neither inner object names a colour, so the expected 0.2 grey has to come from defaults. The y
  // axis is absent from the input and keeps its width of 2.
  const auto config = ChartConfig::from_json(
      {{"saturation", {{"linewidth", 5}}}, {"figure", {{"x_axis", {{"lw", 1}}}}}});
  EXPECT_EQ(config.saturation().color(), (Color{0.2, 0.2, 0.2}));
  EXPECT_EQ(config.saturation().linewidth(), 5);
  EXPECT_EQ(config.figure().x_axis().color(), (Color{0.2, 0.2, 0.2}));
  EXPECT_EQ(config.figure().y_axis().linewidth(), 2);
}

// Text is not converted to a number, nor a number to a boolean, but 1500.0 passes as a whole
// number because it has no fraction. Null is accepted for pressure_kpa, title and x_axis_ticks and
// refused for range_temp_c. Errors carry the dotted path to the field; positions count from zero,
// so "20" in {10, "20"} is item 1.
TEST(ChartConfigTest, TypesAreCheckedAsJsonUsersExpect) {
  const struct {
    Json input;
    std::string expected_what;  // empty when accepted
  } cases[] = {
      {{{"limits", {{"step_temp", "1"}}}},
       "ChartConfig.limits.step_temp: expected a number, got text"},
      {{{"limits", {{"step_temp", 2}}}}, ""},
      {{{"limits", {{"altitude_m", 1500.0}}}}, ""},
      {{{"limits", {{"altitude_m", 1500.5}}}},
       "ChartConfig.limits.altitude_m: expected a whole number, got number"},
      {{{"limits", {{"pressure_kpa", nullptr}}}}, ""},
      {{{"limits", {{"range_temp_c", nullptr}}}},
       "ChartConfig.limits.range_temp_c: expected a pair of numbers, got null"},
      {{{"limits", {{"range_temp_c", {1, 2, 3}}}}},
       "ChartConfig.limits.range_temp_c: expected a pair of numbers, got 3 values"},
      {{{"figure", {{"title", nullptr}, {"x_axis_ticks", nullptr}}}}, ""},
      {{{"figure", {{"dpi", "high"}}}},
       "ChartConfig.figure.dpi: expected a whole number, got text"},
      {{{"figure", {{"partial_axis", 1}}}},
       "ChartConfig.figure.partial_axis: expected a boolean, got number"},
      {{{"chart_params", {{"constant_rh_curves", {10, "20"}}}}},
       "ChartConfig.chart_params.constant_rh_curves: item 1: expected a whole number, got text"},
      {{{"chart_params", {{"zones", {zone({1, 2, 3}, {1, 2}, "xy-points")}}}}},
       "ChartConfig.chart_params.zones[0]: Invalid shape: (3, 2)"},
      {{{"constant_rh", {{"color", "nocolour"}}}}, "ChartConfig.constant_rh.color: "},
      {Json::array(), "ChartConfig: expected an object, got array"},
  };
  for (const auto& [input, expected_what] : cases) {
    try {
      ChartConfig::from_json(input);
      EXPECT_EQ(expected_what, "") << input;
    } catch (const ValidationError& error) {
      // Only the start of the message is compared, so a row may leave the end open, as the
      // "nocolour" row does after the colon.
      EXPECT_EQ(std::string(error.what()).substr(0, expected_what.size()), expected_what)
          << error.what();
      // An empty expected text is a prefix of any message, so the check above passes for a row
      // that should have been accepted; this one catches that case.
      EXPECT_FALSE(expected_what.empty()) << error.what();
    }
  }
}

TEST(ChartConfigTest, UndeclaredKeysAreIgnored) {
  // One unknown key sits at the top level and one inside limits, so both depths are covered.
  const auto config = ChartConfig::from_json({{"comment", "mine"}, {"limits", {{"x", 1}}}});
  EXPECT_EQ(config, ChartConfig());
}

TEST(ChartConfigTest, JsonFormReadsBackToTheSameConfiguration) {
  const auto config = ChartConfig::from_json(
      {{"figure", {{"title", nullptr}, {"figsize", {6, 4}}}},
       {"constant_rh", {{"c", "blue"}, {"marker", "."}}},
       {"chart_params",
        {{"zones", DEFAULT_ZONES.to_json()["zones"]}, {"with_constant_h", false}}}});
  const Json written = config.to_json();
  // The JSON forms are compared, so a value that is lost or altered on either way shows up as a
  // difference.
  EXPECT_EQ(ChartConfig::from_json(written).to_json(), written);
  // Null has to be written out: if the key were left out, reading back would bring the default
  // title in again.
  EXPECT_TRUE(written["figure"]["title"].is_null());
}

// The two-point kinds want their ranges in rising order: {23, 21} is refused for dbt-rh even
// though the shape reads (2, 2), while the equal ends {21, 21} pass for dbt-wmax. For xy-points
// the order is free, but both arrays need the same length and a single point is too few.
TEST(ChartZoneTest, ShapeChecks) {
  const struct {
    Json input;
    std::string expected_message;  // empty when accepted
  } cases[] = {
      {zone({23, 21}, {40, 50}, "dbt-rh"), "Invalid shape for dbt-rh: (2, 2)"},
      {zone({21, 23}, {50, 40}, "enthalpy-rh"), "Invalid shape for enthalpy-rh: (2, 2)"},
      {zone({21, 23, 25}, {40, 50, 60}, "volume-rh"), "Invalid shape for volume-rh: (3, 3)"},
      {zone({21, 21}, {40, 40}, "dbt-wmax"), ""},
      {zone({1, 2, 3}, {1, 2}, "xy-points"), "Invalid shape: (3, 2)"},
      {zone({1}, {1}, "xy-points"), "Invalid shape: (1, 1)"},
      {zone({25, 21}, {60, 40}, "xy-points"), ""},
      {zone({1, 5, 3, 0}, {1, 2, 7, 4}, "xy-points"), ""},
  };
  for (const auto& [input, expected_message] : cases) {
    try {
      ChartZone::from_json(input);
      EXPECT_EQ(expected_message, "") << input;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.message(), expected_message) << input;
      EXPECT_EQ(error.record(), "ChartZone");
      // A shape error concerns both point arrays together, so it names the record and leaves the
      // field empty.
      EXPECT_EQ(error.field(), "");
    }
  }
}

TEST(ChartZoneTest, FieldErrors) {
  Json unknown_kind = zone({1, 2}, {1, 2}, "circle");
  Json without_style = zone({1, 2}, {1, 2}, "dbt-rh");
  // The key is erased from an otherwise valid zone, which leaves its absence as the only possible
  // cause of the error.
  without_style.erase("style");
  Json without_points = zone({1, 2}, {1, 2}, "dbt-rh");
  without_points.erase("points_y");
  const struct {
    Json input;
    std::string field;
  } cases[] = {{unknown_kind, "zone_type"}, {without_style, "style"}, {without_points, "points_y"}};
  for (const auto& [input, field] : cases) {
    try {
      ChartZone::from_json(input);
      // Each row here must throw; ADD_FAILURE records a row that does not and lets the loop go on
      // to the next.
      ADD_FAILURE() << input;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.field(), field) << error.what();
    }
  }
}

TEST(ChartZoneTest, AssignedPointsAreCheckedAgainstTheKind) {
  // auto makes a copy, so the setters below leave the shared DEFAULT_ZONES as it is.
  auto summer = DEFAULT_ZONES.zones().front();
  EXPECT_THROW(summer.set_points_x({25, 23}), ValidationError);
  // A refused assignment must leave no trace: the old points remain and the zone does not count as
  // changed.
  EXPECT_EQ(summer.points_x(), (std::vector<double>{23, 25}));
  EXPECT_FALSE(summer.has_changed());
  EXPECT_THROW(summer.set_points_x({20, 22, 24}), ValidationError);

  // The kind has to change first, since dbt-rh refuses three points. Both arrays are then set in
  // one call, because three x values against the two old y values would be refused as (3, 2).
  summer.set_zone_type(ZoneKind::xy_points);
  summer.set_points({20, 22, 24}, {30, 50, 40});
  EXPECT_TRUE(summer.has_changed());
}

TEST(DefaultZonesTest, SummerAndWinterComfortZones) {
  // ASSERT stops the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(DEFAULT_ZONES.zones().size(), 2u);
  const auto& summer = DEFAULT_ZONES.zones()[0];
  const auto& winter = DEFAULT_ZONES.zones()[1];
  EXPECT_EQ(summer.label(), "Summer");
  EXPECT_EQ(summer.zone_type(), ZoneKind::dbt_rh);
  EXPECT_EQ(summer.points_y(), (std::vector<double>{45, 60}));
  EXPECT_EQ(summer.style().linewidth(), 2);
  EXPECT_EQ(summer.style().linestyle(), "--");
  EXPECT_EQ(winter.label(), "Winter");
  EXPECT_EQ(winter.points_x(), (std::vector<double>{21, 23}));
  EXPECT_EQ(winter.style().edgecolor(), (Color{0.498, 0.624, 0.8}));
  EXPECT_EQ(winter.style().facecolor(), (Color{0.498, 0.624, 1.0, 0.5}));
  EXPECT_EQ(zone_kind_name(winter.zone_type()), "dbt-rh");
}

}  // namespace
}  // namespace humigraph
