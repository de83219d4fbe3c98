#include "humigraph/weather_overlay.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "humigraph/artist_item.hpp"

namespace humigraph {
namespace {

TEST(WeatherOverlayTest, HoursFallIntoTheirCells) {
  // Cells of 1 × 2 from (0, 0): (0.5, 1) and (0.9, 1.9) share cell (0, 0); (1, 0) starts cell
  // (1, 0); (2.5, 5) is cell (2, 2); a point left of the origin is left out.
  const HoursGrid grid =
      bin_hours({{0.5, 1}, {0.9, 1.9}, {1, 0}, {2.5, 5}, {-0.1, 1}, {2.9, 5.9}}, {0, 0}, {1, 2});
  const std::map<std::pair<int, int>, std::size_t> expected{{{0, 0}, 2}, {{1, 0}, 1}, {{2, 2}, 2}};
  EXPECT_EQ(grid.counts, expected);
  EXPECT_EQ(grid.max_count, 2u);
}

TEST(WeatherOverlayTest, HoursInsideEachZone) {
  // A square zone from 20 to 26 °C and 6 to 12 g/kg, closed as the chart closes its zones.
  const PsychroCurve square({20, 26, 26, 20, 20}, {6, 6, 12, 12, 6}, std::make_shared<CurveStyle>(),
                            {.type_curve = "zone", .label = "Comfort"});
  const std::vector<Pair> hours{{21, 7}, {25.9, 11.9}, {19.9, 7}, {23, 12.1}, {30, 20}};
  const std::vector<ZoneHours> counted = zone_hours({square}, hours);
  ASSERT_EQ(counted.size(), 1u);
  EXPECT_EQ(counted[0].label, "Comfort");
  EXPECT_EQ(counted[0].hours, 2u);
  EXPECT_DOUBLE_EQ(counted[0].share, 40.0);
}

// Few hours are light, many are dark: the colour map's lightness falls all the way.
TEST(WeatherOverlayTest, TheColourMapDarkensWithTheHours) {
  double previous = 4;
  for (int step = 0; step <= 20; ++step) {
    const plotting::Color c = sequential_color(step / 20.0);
    const double lightness = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    EXPECT_LT(lightness, previous) << step;
    previous = lightness;
  }
}

// Only non-empty cells are drawn, each with its id; the colour bar is there once.
TEST(WeatherOverlayTest, CellsInTheSvgOnlyWhereHoursAre) {
  Humigraph chart = Humigraph::create();
  const double t0 = chart.config().dbt_min(), w0 = chart.config().w_min();
  plot_hours_density(chart, {{t0 + 3.5, w0 + 2.5}, {t0 + 3.2, w0 + 2.1}, {t0 + 10.5, w0 + 5.5}});
  const std::string svg = chart.make_svg();
  const std::regex cell_id("id=\"(weather_cell_[0-9]+_[0-9]+)\"");
  std::set<std::string> cells;
  for (std::sregex_iterator i(svg.begin(), svg.end(), cell_id), end; i != end; ++i) {
    cells.insert((*i)[1]);
  }
  EXPECT_EQ(cells, (std::set<std::string>{"weather_cell_3_2", "weather_cell_10_5"}));
  EXPECT_NE(svg.find("id=\"weather_hours\""), std::string::npos);
  EXPECT_NE(svg.find("id=\"weather_hours_scale_7\""), std::string::npos);
}

// A zone's legend entry keeps its whole label, however long or wherever its bytes end.
TEST(WeatherOverlayTest, ZoneLegendEntriesKeepLongLabels) {
  Humigraph chart = Humigraph::create();
  chart.plot();
  std::string label;
  for (int i = 0; i < 60; ++i) label += "Zone été ";  // 9 bytes each, 540 in all
  add_zone_hours_to_legend(chart, {{label, 1234, 12.345}});
  std::vector<std::string> entries;
  for (const auto& [id, item] : chart.artists().annotations) {
    if (id.starts_with("weather_zone")) entries.push_back(artist_of(item.get())->legend_label());
  }
  EXPECT_EQ(entries, std::vector<std::string>{label + ": 1234 h (12.3 %)"});
}

}  // namespace
}  // namespace humigraph
