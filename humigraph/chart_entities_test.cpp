#include "humigraph/chart_entities.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "humigraph/log.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;

// Keeps just the id. artist() stays at its default of none, so the registry is tested without
// plotting.
class FakeItem : public DrawnItem {
 public:
  std::string gid() const override { return gid_; }
  void set_gid(std::string gid) override { gid_ = std::move(gid); }

 private:
  std::string gid_;
};

TEST(MakeItemGidTest, SlugOfKindFamilyAndName) {
  const struct {
    std::string_view kind;
    std::optional<std::string_view> family_label, name;
    std::string expected;
  } cases[] = {
      {"zone", "constant_rh_data", "50", "zone_constant_rh_data_50"},
      {"label-vline", "constant-dbt", "Limit", "label_vline_constant_dbt_limit"},
      {"point", std::nullopt, "Point A", "point_point_a"},
      {"Constant relative humidity", std::nullopt, "minus10", "constant_relative_humidity_minus10"},
      {"zone", "", "0.96", "zone_0_96"},
      {"convexhull", std::nullopt, "A,B,C", "convexhull_a_b_c"},
      {"arrow_cooling", std::nullopt, "24.0_9.5__14.0_8.2", "arrow_cooling_24_0_9_5_14_0_8_2"},
      {"point", std::nullopt, "Zürich-été 2.0", "point_zurich_ete_2_0"},
      {"point", std::nullopt, "  __Trailing?! ", "point_trailing"},
  };
  // In "zone_0_96" the empty family label leaves no doubled "_", and the dot of "0.96" becomes
  // one. The "__" in the arrow name collapses to a single "_" as a run of separators.
  for (const auto& [kind, family_label, name, expected] : cases) {
    EXPECT_EQ(make_item_gid(kind, family_label, name), expected);
  }
}

TEST(MakeItemGidTest, OtherScriptsGiveAnAsciiSlug) {
  // For these names the test fixes only the shape: slug parts of a-z and 0-9, joined by single
  // underscores, with none at the end.
  for (const std::string_view name : {"تشغيل", "Кондиционер", "空调"}) {
    const std::string gid = make_item_gid("point", std::nullopt, name);
    EXPECT_TRUE(std::regex_match(gid, std::regex("point_[a-z0-9]+(_[a-z0-9]+)*"))) << gid;
  }
  EXPECT_EQ(make_item_gid("point", std::nullopt, "تشغيل"), "point_tshghyl");
}

TEST(MakeItemGidTest, UnnamedItemGetsARandomNumberAndAWarning) {
  log::LogCapture capture;
  const std::string gid = make_item_gid("zone", "dbt-rh");
  std::smatch match;
  // The random number is a double, so 1234 is written as "1234.0" and its dot turns into "_",
  // which gives the "_0" at the end.
  ASSERT_TRUE(std::regex_match(gid, match, std::regex("zone_dbt_rh_(\\d+)_0"))) << gid;
  EXPECT_LE(std::stoi(match[1]), 0xFFFF);
  // The warning carries the text before it is slugged: "dbt-rh" keeps its hyphen and the separator
  // before the absent name remains.
  EXPECT_THAT(capture.texts(log::Level::warn), ElementsAre("Unnamed item: zone_dbt-rh_"));
}

TEST(RandomInternalValueTest, WholeNumbersUpToFFFF) {
  for (int draw = 0; draw < 200; ++draw) {
    const double value = random_internal_value();
    EXPECT_EQ(value, static_cast<int>(value));
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 0xFFFF);
  }
}

TEST(RegistryTest, FilingSetsTheIdAndALaterItemReplacesInPlace) {
  ItemGroup group;
  const auto first = std::make_shared<FakeItem>();
  const auto second = std::make_shared<FakeItem>();
  const auto other = std::make_shared<FakeItem>();
  reg_artist("saturation_100", first, group);
  reg_artist("label_saturation_100", other, group);
  // Filing the same id again must keep the first position in the order, so the label stays second.
  reg_artist("saturation_100", second, group);
  EXPECT_EQ(second->gid(), "saturation_100");
  EXPECT_THAT(group.ids(), ElementsAre("saturation_100", "label_saturation_100"));
  EXPECT_EQ(group.find("saturation_100"), second);

  EXPECT_TRUE(group.erase("saturation_100"));
  EXPECT_FALSE(group.contains("saturation_100"));
  // The label stood behind the erased entry; it must still be found under its own id afterwards.
  EXPECT_EQ(group.find("label_saturation_100"), other);
  EXPECT_EQ(group.find("missing"), nullptr);
}

TEST(RegistryTest, RenderTreeListsNonEmptyGroupsInOrder) {
  ChartRegistry registry;
  EXPECT_EQ(registry.render_tree(), "");

  // One item serves for several ids, as the tree is printed from the ids in the groups and not
  // from the items.
  const auto item = std::make_shared<FakeItem>();
  reg_artist("chart_x_axis", item, registry.layout);
  reg_artist("chart_y_axis", item, registry.layout);
  EXPECT_EQ(registry.render_tree(), "* layout:\n   - chart_x_axis\n   - chart_y_axis");

  // Saturation and zones are filed after the layout yet printed before it: the order of sections
  // is that of the groups, not of filing.
  reg_artist("saturation_100", item, registry.group("saturation"));
  reg_artist("zone_dbt_rh_summer", item, registry.zones);
  EXPECT_EQ(registry.render_tree(),
            "* saturation:\n   - saturation_100\n"
            "* zones:\n   - zone_dbt_rh_summer\n"
            "* layout:\n   - chart_x_axis\n   - chart_y_axis");
  EXPECT_THROW(registry.group("legend"), std::out_of_range);
}

}  // namespace
}  // namespace humigraph
