/*
 * Checks that the rows of the family table, which hold pointers to members, reach the same
 * settings, model fields and registry groups that are otherwise addressed by name. A table of
 * literal names stands apart from the rows under test, and three of the tests loop over it,
 * setting a value through one route and reading it back through the other. The remaining tests pin
 * the drawing and label orders and the change tracking of nested records, where an edit to an
 * inner record must show on its owner until the next commit.
 */
#include "humigraph/families.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "humigraph/chartdata.hpp"
#include "humigraph/process_logic.hpp"

namespace humigraph {
namespace {

// The names each family goes by, as the configuration's JSON form, the chart model and the
// registry publish them; an empty annotation key marks a family without labels.
struct FamilyNames {
  FamilyKind kind;
  std::string group;
  std::string model_field;
  std::string flag_key;
  std::string label_key;
  std::string style_key;
  std::string annotation_key;
};

// The columns cannot be derived from one another: the wet-bulb family is constant_wbt as a group
// but constant_wet_temp as a style key, and its flag and label keys follow the second form.
const FamilyNames kPublishedNames[] = {
    {FamilyKind::dry_bulb, "constant_dry_temp", "constant_dry_temp_data", "with_constant_dry_temp",
     "constant_temp_label", "constant_dry_temp", ""},
    {FamilyKind::humidity_ratio, "constant_humidity", "constant_humidity_data",
     "with_constant_humidity", "constant_humid_label", "constant_humidity", ""},
    {FamilyKind::relative_humidity, "constant_rh", "constant_rh_data", "with_constant_rh",
     "constant_rh_label", "constant_rh", "constant_rh_annotation"},
    {FamilyKind::enthalpy, "constant_h", "constant_h_data", "with_constant_h", "constant_h_label",
     "constant_h", "constant_h_annotation"},
    {FamilyKind::volume, "constant_v", "constant_v_data", "with_constant_v", "constant_v_label",
     "constant_v", "constant_v_annotation"},
    {FamilyKind::wet_bulb, "constant_wbt", "constant_wbt_data", "with_constant_wet_temp",
     "constant_wet_temp_label", "constant_wet_temp", "constant_wet_temp_annotation"},
};

TEST(FamilyTableTest, EveryRowReachesTheKeysItsFamilyIsPublishedUnder) {
  // The loop below only visits names listed here, so the size check is what catches a table row
  // without an entry in this list.
  ASSERT_EQ(family_rows().size(), std::size(kPublishedNames));
  for (const FamilyNames& names : kPublishedNames) {
    SCOPED_TRACE(names.group);
    const FamilyRow& row = family_row(names.kind);
    EXPECT_EQ(row.kind, names.kind);
    EXPECT_EQ(row.group, names.group);
    EXPECT_EQ(row.model_field, names.model_field);

    // Only this family's keys are filled, so a row that points at another family's member reads a
    // value that was not set here.
    Json input = {{"chart_params", {{names.flag_key, false}, {names.label_key, "Family X"}}},
                  {names.style_key, {{"linestyle", ":"}, {"linewidth", 4.5}}}};
    if (!names.annotation_key.empty()) {
      input[names.annotation_key] = {{"fontsize", 7}};
    }
    const ChartConfig config = ChartConfig::from_json(input);
    // The row stores pointers to member functions. A call binds tighter than .*, hence the
    // parentheses around the bound member before the call.
    EXPECT_FALSE((config.chart_params().*row.wanted)());
    EXPECT_EQ((config.chart_params().*row.family_label)(), "Family X");
    EXPECT_EQ((config.*row.style)()->linestyle(), ":");
    EXPECT_EQ((config.*row.style)()->linewidth(), 4.5);
    if (names.annotation_key.empty()) {
      EXPECT_EQ(row.label_style, nullptr);
    } else {
      // A fatal assertion, because the next line would otherwise go through a null member pointer.
      ASSERT_NE(row.label_style, nullptr);
      EXPECT_EQ((config.*row.label_style)()->fontsize(), 7);
    }

    ChartRegistry registry;
    // Compares addresses, not contents: the row must name the very group object that the lookup by
    // name returns.
    EXPECT_EQ(&(registry.*row.items), &registry.group(names.group));
  }
}

std::vector<FamilyKind> kinds_of(const std::vector<const FamilyRow*>& rows) {
  std::vector<FamilyKind> kinds;
  for (const FamilyRow* row : rows) {
    kinds.push_back(row->kind);
  }
  return kinds;
}

// Later families lie on top of earlier ones in the drawing, and automatic labels placed first
// keep their places: both orders show in every chart drawn.
TEST(FamilyTableTest, FamiliesAreDrawnAndLabelledInTheirOwnOrders) {
  using enum FamilyKind;
  EXPECT_EQ(kinds_of(rows_in_drawing_order()),
            (std::vector{dry_bulb, humidity_ratio, enthalpy, volume, relative_humidity, wet_bulb}));
  // Only four families take a label turn; dry bulb and humidity ratio are drawn but do not appear
  // here.
  EXPECT_EQ(kinds_of(rows_in_label_turns()),
            (std::vector{relative_humidity, enthalpy, wet_bulb, volume}));
}

TEST(FamilyTableTest, TheModelsJsonFormCarriesEachFamilyUnderItsField) {
  const auto style = std::make_shared<CurveStyle>();
  const PsychroCurve saturation({0, 10}, {3.8, 7.7}, style, {.internal_value = 100.0});
  for (const FamilyNames& names : kPublishedNames) {
    SCOPED_TRACE(names.model_field);
    const FamilyRow& row = family_row(names.kind);
    // A new model for each family keeps the curves of the previous pass out of the null checks
    // below.
    HumigraphModel model(true, 0, 101325.0, saturation);
    model.*row.curves = PsychroCurves({PsychroCurve({5, 5}, {0, 5}, style, {.label = "only"})});

    const Json written = model.to_json();
    ASSERT_TRUE(written[names.model_field].is_object());
    EXPECT_EQ(written[names.model_field]["curves"][0]["label"], "only");
    for (const FamilyNames& other : kPublishedNames) {
      if (other.kind != names.kind) {
        // Together with the check above this catches two fields that are swapped or written twice.
        // The other families must be present as explicit nulls, since operator[] on a const JSON
        // object needs the key to exist.
        EXPECT_TRUE(written[other.model_field].is_null()) << other.model_field;
      }
    }
    const HumigraphModel read = HumigraphModel::from_json(written);
    ASSERT_TRUE((read.*row.curves).has_value());
    EXPECT_EQ((read.*row.curves)->curves.front().label, "only");
  }
}

// Change tracking reaches every style a family is built with, and a change of one of them makes
// the next update rebuild the family in it.
TEST(FamilyTableTest, AChangedFamilyStyleIsSeenAndRebuildsThatFamily) {
  for (const FamilyNames& names : kPublishedNames) {
    SCOPED_TRACE(names.group);
    const FamilyRow& row = family_row(names.kind);
    // The flag is set explicitly so that the family is built whatever its default is.
    ChartConfig config = ChartConfig::from_json({{"chart_params", {{names.flag_key, true}}}});
    HumigraphModel chart(true, 0, 101325.0,
                         make_saturation_line(hygrocalc::SI, 0, 50, 1, 101325.0));
    update_humigraph_data(chart, config);
    // The update has to leave the configuration without pending changes, or the check after the
    // edit would prove nothing.
    ASSERT_FALSE(config.has_changed());

    (config.*row.style)()->set_linewidth(6.25);
    EXPECT_TRUE(config.has_changed());
    update_humigraph_data(chart, config);
    ASSERT_TRUE((chart.*row.curves).has_value());
    EXPECT_EQ((chart.*row.curves)->curves.front().curve_style()->linewidth(), 6.25);

    if (row.label_style != nullptr) {
      (config.*row.label_style)()->set_fontsize(13);
      EXPECT_TRUE(config.has_changed());
      config.commit_changes();
    }
  }
}

TEST(ChangeTrackingTest, NestedRecordsOfFiguresAndZonesAreTracked) {
  ChartFigure figure;
  // Each commit clears earlier marks, so the assertion that follows can only be answered by the
  // edit made in between.
  figure.commit_changes();
  figure.x_axis_ticks()->set_direction("in");
  EXPECT_TRUE(figure.has_changed());
  figure.commit_changes();
  // A commit on the figure must reach down into the nested ticks record as well.
  EXPECT_FALSE(figure.x_axis_ticks()->has_changed());
  // With the nested record removed, the commit and the query have to work with nothing to descend
  // into.
  figure.set_x_axis_ticks(std::nullopt);
  figure.commit_changes();
  EXPECT_FALSE(figure.has_changed());

  ChartZone zone = DEFAULT_ZONES.zones().front();
  zone.commit_changes();
  zone.annotation_style().set_fontsize(8);
  EXPECT_TRUE(zone.has_changed());
  zone.commit_changes();
  zone.style().set_linewidth(1);
  EXPECT_TRUE(zone.has_changed());
}

}  // namespace
}  // namespace humigraph
