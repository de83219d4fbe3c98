/*
 * Exercises the loaders with each kind of source they accept: nothing, a record, a preset name,
 * the text of a path, a path and a mapping. The presets are read from the real styles directory,
 * while other inputs are small files written to the test directory. Equality of pointers shows
 * where an object is passed through, and equality of values where a new one is built.
 */
#include "humigraph/models/parsers.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace humigraph {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed before the path is returned. A
// second call with the same name replaces the content.
fs::path write_file(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(testing::TempDir()) / name;
  std::ofstream(path) << text;
  return path;
}

TEST(PresetsTest, EveryPresetIsAValidConfiguration) {
  for (const auto& [name, file] : STYLES) {
    ASSERT_TRUE(fs::exists(PATH_STYLES() / file)) << file;
    // The name is turned into a std::string because RecordSource has no constructor for a
    // string_view. Loading sets fields without counting as a change.
    const auto config = load_config(std::string(name));
    EXPECT_FALSE(config->has_changed()) << name;
    EXPECT_EQ(*config, ChartConfig::from_json(read_json_file(PATH_STYLES() / file, "ChartConfig")))
        << name;
  }
  // The "default" preset file must spell out the same values as the built-in defaults, so a change
  // to one needs the same change in the other.
  EXPECT_EQ(*load_config("default"), ChartConfig());
  EXPECT_EQ(load_zones(PATH_STYLES() / DEFAULT_ZONES_FILE)->zones().size(), 2u);
}

TEST(PresetsTest, PresetNamesAreExact) {
  EXPECT_TRUE(preset_path("ashrae_ip").has_value());
  EXPECT_FALSE(preset_path("ASHRAE").has_value());
  // A text that is no preset name is taken as a file path, so the wrong case shows up as a missing
  // file.
  EXPECT_THROW(load_config("ASHRAE"), fs::filesystem_error);
}

TEST(ObjLoaderTest, AbsentGivesTheDefaultObjectOrANewRecord) {
  EXPECT_EQ(*load_config(), ChartConfig());
  const auto mine = std::make_shared<CurveStyle>(Color{1, 0, 0}, 4.0);
  // Shared pointers compare by address: the default object itself comes back, not a copy.
  EXPECT_EQ(obj_loader<CurveStyle>({}, mine), mine);
  EXPECT_EQ(*obj_loader<CurveStyle>(), CurveStyle());
  EXPECT_EQ(*load_zones(), DEFAULT_ZONES);
}

TEST(ObjLoaderTest, ARecordIsReturnedItself) {
  const auto config = std::make_shared<ChartConfig>();
  const auto loaded = load_config(config);
  ASSERT_EQ(loaded, config);
  // The loaded pointer and `config` share one record, so an edit of the nested limits shows
  // through both and marks the whole configuration as changed.
  loaded->limits().set_range_temp_c({-10, 63});
  EXPECT_EQ(config->dbt_min(), -10);
  EXPECT_TRUE(config->has_changed());
}

TEST(ObjLoaderTest, TextsPathsAndMappings) {
  const fs::path file =
      write_file("limits_only.json", R"({"limits": {"range_temp_c": [-10, 63]}})");
  const Json mapping = {{"limits", {{"range_temp_c", {-10, 63}}}}};
  // All three sources hold the same single key, so the humidity range, which none of them gives,
  // must keep its default.
  for (const auto& config : {load_config(file.string()), load_config(file), load_config(mapping)}) {
    EXPECT_EQ(config->dbt_min(), -10);
    EXPECT_EQ(config->limits().range_humidity_g_kg(), (Pair{0, 40}));
    EXPECT_FALSE(config->has_changed());
  }
}

TEST(ObjLoaderTest, PresetIsParsedIntoTheRequestedType) {
  // A configuration read as a style keeps its keys as extra drawing options.
  const auto style = obj_loader<CurveStyle>("ashrae");
  EXPECT_EQ(style->color(), (Color{0.2, 0.2, 0.2}));
  EXPECT_TRUE(style->extras().contains("chart_params"));

  // The two built-in zones stand in only for an absent source. A file without top-level zones
  // gives an empty list instead.
  EXPECT_TRUE(load_zones("ashrae")->zones().empty());
  const auto interior_zones = load_zones("interior");
  EXPECT_TRUE(interior_zones->zones().empty());  // its zones sit inside chart_params
  const fs::path with_zones =
      write_file("top_level_zones.json", R"({"title": "x", "zones": [{"points_x": [20, 24],
      "points_y": [30, 50], "zone_type": "dbt-rh", "label": "Office",
      "style": {"edgecolor": "k", "facecolor": "y"}}]})");
  ASSERT_EQ(load_zones(with_zones)->zones().size(), 1u);
  EXPECT_EQ(load_zones(with_zones)->zones().front().label(), "Office");
}

TEST(ObjLoaderTest, FailuresReachTheCaller) {
  EXPECT_THROW(load_config(fs::path(testing::TempDir()) / "missing.json"), fs::filesystem_error);
  // A directory exists but cannot be read as a file, and is reported with the same exception type
  // as a missing one.
  EXPECT_THROW(load_config(fs::path(testing::TempDir())), fs::filesystem_error);

  const fs::path broken = write_file("broken.json", R"({"limits": )");
  try {
    load_config(broken);
    FAIL();
  } catch (const ValidationError& error) {
    EXPECT_EQ(error.record(), "ChartConfig");
    EXPECT_NE(std::string(error.what()).find("Invalid JSON"), std::string::npos);
  }
  // This zone has as many points as the "Office" zone that loads above, but its x values fall from
  // 23 to 21. The error names the element by its index in the list.
  const fs::path bad_zone =
      write_file("bad_zone.json", R"({"zones": [{"points_x": [23, 21], "points_y": [40, 50],
      "zone_type": "dbt-rh", "style": {"edgecolor": "k", "facecolor": "y"}}]})");
  try {
    load_zones(bad_zone);
    FAIL();
  } catch (const ValidationError& error) {
    EXPECT_STREQ(error.what(), "ChartZones.zones[0]: Invalid shape for dbt-rh: (2, 2)");
  }
}

}  // namespace
}  // namespace humigraph
