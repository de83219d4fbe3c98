/*
 * Checks the path from dry bulb and relative humidity input to chart records, and from there to a
 * set of annotations that refer to each other by name. Expected humidity ratios come from the
 * helper w_g_kg instead of fixed figures, so the tests pin how values are routed rather than the
 * formula. Failure tests run tables of bad inputs and compare the field an error names, since
 * callers rely on it to find the faulty entry. The later tests build connectors and areas
 * separately and then join them with points, where unknown names are filtered out.
 */
#include "humigraph/models/annots.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "humigraph/si_test_support.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using namespace test_support;
using AnnotsTest = SiUnitsTest;

TEST_F(AnnotsTest, PointFormsGetHumidityRatiosAndStyles) {
  const Json input = Json::parse(R"({
    "A": {"xy": [25, 50]},
    "B": {"xy": [25, 50], "style": {"color": "red", "marker": "o", "markersize": 8},
          "label": "Supply"},
    "C": [30, 40],
    "skipped": 7
  })");
  // The bare number under "skipped" fits no form, so it is passed over without an error and three
  // points remain.
  const auto [points, series] = load_points_dbt_rh(input, SEA_LEVEL);
  EXPECT_TRUE(series.empty());
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points.begin()->first, "A");
  const ChartPoint& a = points.at("A");
  EXPECT_EQ(a.xy[0], 25);
  EXPECT_NEAR(a.xy[1], w_g_kg(25, 50), 1e-9);
  EXPECT_EQ(a.style, default_point_style());
  EXPECT_FALSE(a.label);
  const ChartPoint& b = points.at("B");
  // Styles merge key by key: colour and marker size come from the entry, while "linewidth" is
  // filled in from the default style.
  EXPECT_EQ(b.style, Json::parse(R"({"marker": "o", "markersize": 8, "color": "red",
                                     "linewidth": 0})"));
  EXPECT_EQ(b.label, "Supply");
  EXPECT_NEAR(points.at("C").xy[1], w_g_kg(30, 40), 1e-9);
  EXPECT_EQ(points.at("C").style, default_point_style());
}

// "S" spreads its single 40 over all three dry bulbs, so its last sample is 24 at 40 %. "T" pairs
// by position, so its last sample is 24 at 50 %.
TEST_F(AnnotsTest, SeriesFormsTakeOneOrOneHumidityPerSample) {
  const Json input = Json::parse(R"({
    "S": [[20, 22, 24], 40],
    "T": {"xy": [[20, 22, 24], [40, 45, 50]], "label": "Ramp"}
  })");
  const auto [points, series] = load_points_dbt_rh(input, SEA_LEVEL);
  EXPECT_TRUE(points.empty());
  const ChartSeries& s = series.at("S");
  const ChartSeries& t = series.at("T");
  EXPECT_THAT(s.x_data, ElementsAre(20, 22, 24));
  EXPECT_NEAR(s.y_data[2], w_g_kg(24, 40), 1e-9);
  EXPECT_NEAR(t.y_data[0], w_g_kg(20, 40), 1e-9);
  EXPECT_NEAR(t.y_data[2], w_g_kg(24, 50), 1e-9);
  EXPECT_EQ(t.label, "Ramp");
}

TEST_F(AnnotsTest, ScatterStyleReplacesTheDefaultStyle) {
  const Json scatter = Json::parse(R"({"s": 5, "color": "darkorange"})");
  const auto [points, series] = load_points_dbt_rh(
      Json::parse(R"({"A": {"xy": [25, 50]}, "S": [[20, 21], 30]})"), SEA_LEVEL, scatter);
  // Equality with the whole object shows that the given style replaces the default outright: no
  // "marker" or "linewidth" is left over from it.
  EXPECT_EQ(points.at("A").style, scatter);
  EXPECT_EQ(series.at("S").style, scatter);
}

// An error names the entry it arose in; just the missing "xy" adds a further step, giving "A.xy".
// Each table row holds one bad entry, so the expected name is unambiguous.
TEST_F(AnnotsTest, MalformedEntriesAreReportedAndNothingIsLoaded) {
  const struct {
    const char* input;
    const char* field;
  } cases[] = {
      {R"({"A": {"style": {}}})", "A.xy"},
      {R"({"A": [25]})", "A"},
      {R"({"A": {"xy": ["hot", 50]}})", "A"},
      {R"({"S": [[20, 22], [40, 45, 50]]})", "S"},
      {R"({"S": [[], 40]})", "S"},
      {R"({"A": {"xy": [25, 50], "style": "red"}})", "A"},
  };
  for (const auto& c : cases) {
    try {
      load_points_dbt_rh(Json::parse(c.input), SEA_LEVEL);
      // Reached when nothing was thrown. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << c.input;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.field(), c.field) << c.input << ": " << error.what();
    }
  }
  // The top level has to be a mapping, because the names come from its keys.
  EXPECT_THROW(load_points_dbt_rh(Json::array({1, 2}), SEA_LEVEL), ValidationError);
}

TEST_F(AnnotsTest, MappingsReadIntoTypedEntriesWithoutComputing) {
  const auto [points, series] = read_points_dbt_rh(Json::parse(
      R"({"S": [[20, 22, 24], 40], "A": {"xy": [25, 50], "style": {"c": "r"}, "label": "In"}})"));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].name, "A");
  EXPECT_EQ(points[0].dbt_rh, (Pair{25, 50}));
  // Reading adds no base style; defaults are merged in when the entries are placed on a chart.
  EXPECT_EQ(points[0].style, Json::parse(R"({"c": "r"})"));
  EXPECT_EQ(points[0].label, "In");
  ASSERT_EQ(series.size(), 1u);
  // The single 40 is already expanded here to one value per dry bulb, as the typed series form
  // requires.
  EXPECT_THAT(series[0].rel_hums, ElementsAre(40, 40, 40));
}

TEST_F(AnnotsTest, TypedEntriesArePlacedAndNamedInFailures) {
  const auto [points, series] =
      load_points_dbt_rh(hygrocalc::SI, {{.name = "A", .dbt_rh = {25, 50}, .style = {{"c", "r"}}}},
                         {{.name = "S", .dry_bulbs = {20, 24}, .rel_hums = {40, 50}}}, SEA_LEVEL);
  EXPECT_NEAR(points.at("A").xy[1], w_g_kg(25, 50), 1e-9);
  EXPECT_EQ(points.at("A").style["c"], "r");
  // The entry gave no "marker", so this one comes from the default style, just as for JSON input.
  EXPECT_EQ(points.at("A").style["marker"], "o");
  EXPECT_NEAR(series.at("S").y_data[1], w_g_kg(24, 50), 1e-9);

  // The record is compared as well, since points and series go through the same call. The second
  // case has arrays of equal length but no samples, which fails because a series needs at least
  // one.
  const struct {
    std::vector<DbtRhPoint> points;
    std::vector<DbtRhSeries> series;
    const char* record;
    const char* field;
  } cases[] = {
      {{}, {{.name = "S", .dry_bulbs = {20, 24}, .rel_hums = {40}}}, "ChartSeries", "S"},
      {{}, {{.name = "S"}}, "ChartSeries", "S"},
      {{{.name = "A", .dbt_rh = {25, 50}, .style = "red"}}, {}, "ChartPoint", "A"},
  };
  for (const auto& c : cases) {
    try {
      load_points_dbt_rh(hygrocalc::SI, c.points, c.series, SEA_LEVEL);
      ADD_FAILURE() << c.field;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.record(), c.record) << error.what();
      EXPECT_EQ(error.field(), c.field) << error.what();
    }
  }
}

TEST_F(AnnotsTest, ConnectorsAndAreasInBothForms) {
  const auto [connectors, areas] =
      load_extra_annots(Json::parse(R"([{"start": "A", "end": "B", "style": {"c": "red", "lw": 2},
                       "outline_marker_width": 12}])"),
                        Json::parse(R"([[["A", "B", "C"], {"color": "darkgreen", "lw": 0},
                       {"color": "darkgreen"}]])"));
  ASSERT_EQ(connectors.size(), 1u);
  // Connector styles pass through CurveStyle, so "lw" is read back as the line width and "red" as
  // the RGBA values 1, 0, 0, 1.
  EXPECT_EQ(connectors[0].style->linewidth(), 2);
  EXPECT_THAT(connectors[0].style->color(), ElementsAre(1, 0, 0, 1));
  EXPECT_EQ(connectors[0].outline_marker_width, 12);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_THAT(areas[0].point_names, ElementsAre("A", "B", "C"));
  // Area styles skip that conversion: the short key "lw" and the colour name stay as written.
  EXPECT_EQ(areas[0].line_style, Json::parse(R"({"color": "darkgreen", "lw": 0})"));
  EXPECT_EQ(areas[0].fill_style, Json::parse(R"({"color": "darkgreen"})"));

  const auto mapped =
      load_extra_annots(std::nullopt, Json::parse(R"([{"point_names": ["A", "B", "C"]}])"));
  EXPECT_TRUE(mapped.first.empty());
  ASSERT_EQ(mapped.second.size(), 1u);
  EXPECT_EQ(mapped.second[0].fill_style, Json::object());
  // JSON null counts as no connectors. A list starting with text is neither a mapping nor a
  // triple, so it yields no areas instead of an error.
  EXPECT_TRUE(load_extra_annots(Json(nullptr), Json::array({"A", "B"})).second.empty());
  EXPECT_EQ(ChartArea::from_tuple(Json::parse(R"([["A", "B", "C"]])")).line_style, Json::object());
}

TEST_F(AnnotsTest, InvalidConnectorsAndAreasNameTheirField) {
  // Mappings are reported with their list position, as in "[0].end", whereas the empty triple is
  // reported as plain "point_names". A nullptr here becomes JSON null, which stands for an absent
  // list.
  const struct {
    Json connectors, convex_groups;
    const char* field;
  } cases[] = {
      {Json::parse(R"([{"start": "A"}])"), nullptr, "[0].end"},
      {Json::parse(R"([{"start": "A", "end": "B", "outline_marker_width": "wide"}])"), nullptr,
       "[0].outline_marker_width"},
      {nullptr, Json::parse(R"([{"point_names": ["A", "B"]}])"), "[0].point_names"},
      {nullptr, Json::parse(R"([[]])"), "point_names"},
  };
  for (const auto& c : cases) {
    try {
      load_extra_annots(c.connectors, c.convex_groups);
      ADD_FAILURE() << c.field;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.field(), c.field) << error.what();
    }
  }
  // Text in place of the list is an error, unlike null, which means none.
  EXPECT_THROW(load_extra_annots(Json("A-B")), ValidationError);
}

TEST_F(AnnotsTest, AnnotationsDropReferencesToNamesNotLoaded) {
  const Json input = Json::parse(R"({
    "points": {"A": {"xy": [20, 7]}, "B": {"xy": [25, 9]}},
    "series": {"C": {"x_data": [30, 31], "y_data": [10, 11]}},
    "connectors": [{"start": "A", "end": "B"}, {"start": "A", "end": "X"},
                   {"start": "C", "end": "A"}],
    "areas": [{"point_names": ["A", "B", "C", "X", "A"]}, {"point_names": ["A", "B", "X"]}]
  })");
  // The check edits its argument in place, so it works on a copy and leaves the input for the
  // steps below.
  Json checked = input;
  check_connector_and_areas_by_point_name(checked);
  // "C" is a series and still counts as a known name, so just the connector to "X" goes. The first
  // area keeps four names without "X"; the second is left with two and is dropped.
  EXPECT_EQ(checked["connectors"].size(), 2u);
  EXPECT_EQ(checked["areas"], Json::parse(R"([{"point_names": ["A", "B", "C", "A"]}])"));

  const ChartAnnots from_json = ChartAnnots::from_json(input);
  const auto [points, series] =
      load_points_dbt_rh(Json::parse(R"({"A": [20, 50], "B": [25, 50]})"), SEA_LEVEL);
  // The loaders know nothing of the loaded names, so references to "X" pass through here and are
  // removed by the ChartAnnots constructor.
  const auto [connectors, areas] = load_extra_annots(input["connectors"], input["areas"]);
  const ChartAnnots from_records(points, series, connectors, areas, true);
  for (const ChartAnnots* annots : {&from_json, &from_records}) {
    std::vector<std::string> ends;
    for (const ChartLine& line : annots->connectors) {
      ends.push_back(line.start + "-" + line.end);
    }
    EXPECT_EQ(ends.front(), "A-B");
    EXPECT_THAT(ends, ::testing::Not(::testing::Contains("A-X")));
  }
  // Only the JSON input defines "C", so this object keeps the connector from "C" to "A" and the
  // other loses it.
  EXPECT_EQ(from_json.connectors.size(), 2u);
  EXPECT_THAT(from_json.areas.at(0).point_names, ElementsAre("A", "B", "C", "A"));
  // Without the series "C" the first area keeps A, B, A: repeats count towards the three.
  EXPECT_EQ(from_records.connectors.size(), 1u);
  ASSERT_EQ(from_records.areas.size(), 1u);
  EXPECT_THAT(from_records.areas[0].point_names, ElementsAre("A", "B", "A"));
  EXPECT_TRUE(from_records.use_scatter);

  // Writing, reading and writing again must give the same JSON, so to_json() has to produce a form
  // that from_json() accepts.
  EXPECT_EQ(ChartAnnots::from_json(from_json.to_json()).to_json(), from_json.to_json());
}

TEST_F(AnnotsTest, PointsByNameIncludeTheFirstSampleOfASeries) {
  const ChartAnnots annots = ChartAnnots::from_json(Json::parse(R"({
    "points": {"A": {"xy": [20, 7]}},
    "series": {"S": {"x_data": [30, 31], "y_data": [10, 11]}}
  })"));
  EXPECT_THAT(annots.get_point_by_name("A"), ElementsAre(20, 7));
  // A series stands for its first sample: 30 from x_data paired with 10 from y_data.
  EXPECT_THAT(annots.get_point_by_name("S"), ElementsAre(30, 10));
  EXPECT_THROW(annots.get_point_by_name("X"), std::out_of_range);
  EXPECT_THROW(ChartAnnots::from_json(
                   Json::parse(R"({"series": {"S": {"x_data": [1, 2, 3], "y_data": [1, 2]}}})")),
               ValidationError);
}

}  // namespace
}  // namespace humigraph
