/*
 * Tests the text of ValidationError and the change tracking of the chart records, with ChartConfig
 * serving as a tree of nested records. The tracking cases assign at one level and then ask
 * has_changed() on the assigned record, on its holders and on records beside it. The last case
 * separates records that were copied from records that are shared by pointer.
 */
#include "humigraph/models/base.hpp"

#include <gtest/gtest.h>

#include "humigraph/models/config.hpp"

namespace humigraph {
namespace {

TEST(ValidationErrorTest, NamesRecordAndFieldInItsText) {
  const ValidationError field_error("ChartZone", "points_x", "Field required");
  EXPECT_STREQ(field_error.what(), "ChartZone.points_x: Field required");
  EXPECT_EQ(field_error.record(), "ChartZone");
  EXPECT_EQ(field_error.field(), "points_x");
  EXPECT_EQ(field_error.message(), "Field required");

  const ValidationError record_error("ChartZone", "", "Invalid shape: (3, 2)");
  EXPECT_STREQ(record_error.what(), "ChartZone: Invalid shape: (3, 2)");
}

TEST(ChangeTrackingTest, BuiltRecordsStartUnchanged) {
  EXPECT_FALSE(ChartConfig().has_changed());
  // Reading fills the fields directly instead of through the setters, so even a record built from
  // input carries no flag.
  EXPECT_FALSE(ChartConfig::from_json({{"limits", {{"range_temp_c", {-10, 63}}}}}).has_changed());
}

TEST(ChangeTrackingTest, NestedAssignmentIsSeenAtEveryLevelAbove) {
  ChartConfig config;
  config.figure().x_axis().set_color("red");
  EXPECT_TRUE(config.figure().x_axis().has_changed());
  EXPECT_TRUE(config.figure().has_changed());
  EXPECT_TRUE(config.has_changed());
  EXPECT_FALSE(config.limits().has_changed());

  config.commit_changes();
  EXPECT_FALSE(config.has_changed());
  EXPECT_FALSE(config.figure().has_changed());
  EXPECT_FALSE(config.figure().x_axis().has_changed());
  EXPECT_EQ(config.figure().x_axis().color(), (Color{1.0, 0.0, 0.0, 1.0}));
}

TEST(ChangeTrackingTest, LimitsAssignmentMarksLimitsAndConfigButNotFigure) {
  ChartConfig config;
  config.commit_changes();
  config.limits().set_range_humidity_g_kg({0, 30});
  EXPECT_TRUE(config.limits().has_changed());
  EXPECT_TRUE(config.has_changed());
  EXPECT_FALSE(config.figure().has_changed());
}

TEST(ChangeTrackingTest, ChangesInsideListsAreNotSeen) {
  ChartConfig config;
  config.chart_params().zones().push_back(DEFAULT_ZONES.zones().front());
  // The pushed zone is a copy that owns its style, so the built-in zone keeps its colour. The
  // setter flags that style alone, and tracking does not descend into the list to find it.
  config.chart_params().zones().front().style().set_facecolor("blue");
  EXPECT_FALSE(config.has_changed());

  config.chart_params().set_zones({});
  EXPECT_TRUE(config.chart_params().has_changed());
  EXPECT_TRUE(config.has_changed());
}

TEST(ChangeTrackingTest, FailedAssignmentKeepsValueAndFlag) {
  CurveStyle style;
  EXPECT_THROW(style.set_color("no-such-colour"), ValidationError);
  EXPECT_FALSE(style.has_changed());
  EXPECT_EQ(style.color(), (Color{0.2, 0.2, 0.2}));
}

TEST(ChangeTrackingTest, ReplacingANestedRecordMarksTheHolder) {
  ChartConfig config;
  // The new style arrives with its own flag unset; it is the holder that set_saturation() flags.
  config.set_saturation(CurveStyle({0, 0, 0}, 2.0));
  EXPECT_TRUE(config.has_changed());
  EXPECT_FALSE(config.saturation().has_changed());
}

TEST(NestedRecordTest, CopiesOwnTheirRecordsWhileSharedPointersReferToTheSame) {
  ChartConfig original;
  ChartConfig copy = original;
  copy.constant_h().set_linestyle(":");
  EXPECT_EQ(original.constant_h().linestyle(), "--");

  const auto shared = original.constant_h_ptr();
  // The pointer reaches the very record `original` holds, so the flag set here is found from
  // `original` without any call on it.
  shared->set_linestyle("-.");
  EXPECT_EQ(original.constant_h().linestyle(), "-.");
  EXPECT_TRUE(original.has_changed());
}

}  // namespace
}  // namespace humigraph
