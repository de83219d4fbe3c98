/*
 * Takes whole charts from a preset or a JSON configuration through processing, drawing, overlays
 * and saving, and judges them by the registry of item ids, the figure and the SVG text. A chart
 * draws itself when an overlay, axes(), save() or make_svg() first needs it, and draws anew after
 * its configuration changes, so the tests set limits before they plot. The unit system of
 * hygrocalc is one setting for the whole process, changed by creating a chart, which the unit
 * tests provoke on purpose. Later tests measure label boxes on the page, and the last one hands
 * saved files to outside tools.
 */
#include "humigraph/chart.hpp"

#include <QXmlStreamReader>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "humigraph/log.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace fs = std::filesystem;

// Owns a directory for one test. The destructor removes it with its content, also when a failed
// ASSERT leaves the test early.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("humigraph_chart_test_" + random_suffix())) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  // Joins two draws of 0 to 65535, so a clash of names between runs is unlikely. The cast to a
  // whole number keeps std::to_string from adding ".000000".
  static std::string random_suffix() {
    return std::to_string(static_cast<long long>(random_internal_value())) + "_" +
           std::to_string(static_cast<long long>(random_internal_value()));
  }
  fs::path path_;
};

// Reads bytes unchanged, which the checks of PNG and PDF signatures need. A file that can't be
// opened gives an empty string, not an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The ids of every element of an SVG text.
std::set<std::string> svg_ids(const std::string& svg) {
  std::set<std::string> ids;
  // The white space before "id" keeps out attributes whose names merely end in "id".
  const std::regex id_attribute(R"re(\sid="([^"]+)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), id_attribute);
       it != std::sregex_iterator(); ++it) {
    // A set folds repeated ids into one, so this helper can't show duplicates; the uniqueness test
    // counts for itself.
    ids.insert((*it)[1]);
  }
  return ids;
}

// The chart the application draws: the "ashrae" preset at its own limits.
Humigraph application_chart() {
  // The limits are set before the chart is created, so the first drawing already uses them.
  auto config = load_config("ashrae");
  config->limits().set_range_temp_c({-10, 63});
  config->limits().set_range_humidity_g_kg({0, 40});
  return Humigraph::create(config);
}

// The name is in Arabic script, so the tests that use this point also run the transliteration of
// ids; the SVG then holds "point_tshghyl".
const Json kApplicationPoint = Json::parse(
    R"({"تشغيل": {"xy": [25, 50], "style": {"color": "red", "marker": "o", "markersize": 8}}})");

// Everything a chart shows of its units: the curves with the annotations put on them, and the
// SVG text they are drawn as.
struct DrawnChart {
  std::string curves;
  std::string svg;
  // Two drawings are equal only if both the curve data and the SVG text match to the last
  // character.
  bool operator==(const DrawnChart&) const = default;
};

// The same numbers, 24 and 30, are plotted whatever the unit system, so each chart must read them
// in its own units. Both overlays come before the dump and the SVG, so that both results include
// them.
DrawnChart draw_with_annotations(Humigraph& chart) {
  chart.plot_points_dbt_rh({{"room", {{"xy", {24, 50}}, {"label", "Room"}}}});
  chart.plot_vertical_dry_bulb_temp_line(30, {}, "limit");
  // Braces evaluate from left to right: the curves are dumped before the SVG is made.
  return {chart.to_json().dump(), chart.make_svg()};
}

Humigraph si_chart() {
  return Humigraph::create(load_config("ashrae"));
}

// The preset and the unit flag go together: false selects IP, and the limits in the preset are
// meant in those units.
Humigraph ip_chart() {
  return Humigraph::create(load_config("ashrae_ip"), std::nullopt, false);
}

// Each system is first drawn with no other chart alive, as the reference. Then two charts are
// alive at once, in both orders of creation, and each must still give its reference.
TEST(UnitSystemsTest, ChartsOfBothSystemsDrawnInAnyOrderDrawWhatEachDrawsAlone) {
  DrawnChart si_alone, ip_alone;
  {
    Humigraph chart = si_chart();
    si_alone = draw_with_annotations(chart);
  }
  {
    Humigraph chart = ip_chart();
    ip_alone = draw_with_annotations(chart);
  }
  // Guards the comparisons below: if both systems gave the same curves, a chart drawn in the wrong
  // units would go unnoticed.
  ASSERT_NE(si_alone.curves, ip_alone.curves);

  // Creating the IP chart selects IP for the whole process before the SI chart is drawn.
  Humigraph si_first = si_chart();
  // From here the process-wide system is IP, so the SI chart drawn next can't rely on that
  // setting.
  Humigraph ip_second = ip_chart();
  EXPECT_TRUE(draw_with_annotations(si_first) == si_alone);
  EXPECT_TRUE(draw_with_annotations(ip_second) == ip_alone);
  // The chart still selects the system the way it always has: the last chart created wins.
  EXPECT_EQ(hygrocalc::GetUnitSystem(), hygrocalc::IP);

  // The same check with the roles swapped: now the IP chart is drawn while SI is selected.
  Humigraph ip_first = ip_chart();
  Humigraph si_second = si_chart();
  EXPECT_TRUE(draw_with_annotations(ip_first) == ip_alone);
  EXPECT_TRUE(draw_with_annotations(si_second) == si_alone);
  EXPECT_EQ(hygrocalc::GetUnitSystem(), hygrocalc::SI);
}

TEST(HumigraphTest, CreateKeepsOrReplacesThePresetZones) {
  const Humigraph preset = Humigraph::create("ashrae");
  const ChartConfig preset_file = *load_config("ashrae");
  EXPECT_EQ(preset.config().chart_params().with_zones(), preset_file.chart_params().with_zones());
  EXPECT_EQ(preset.config().chart_params().zones().size(),
            preset_file.chart_params().zones().size());
  // Creation alone leaves the configuration marked as changed, with the curve families still to be
  // computed: the relative humidity data is absent two lines below.
  EXPECT_TRUE(preset.config().has_changed());
  EXPECT_EQ(preset.saturation.type_curve, "saturation");
  EXPECT_FALSE(preset.constant_rh_data.has_value());

  // Zones passed as the second argument take the place of those in the preset, and zones are
  // switched on.
  const Humigraph zoned =
      Humigraph::create("ashrae", RecordSource<ChartZones>(ChartZones(DEFAULT_ZONES)));
  EXPECT_TRUE(zoned.config().chart_params().with_zones());
  ASSERT_EQ(zoned.config().chart_params().zones().size(), 2U);
  EXPECT_EQ(zoned.config().chart_params().zones()[0].label(), "Summer");
}

TEST(HumigraphTest, SharesTheConfigurationItWasGiven) {
  auto config = load_config();
  Humigraph chart = Humigraph::create(config);
  // The chart holds the caller's object, not a copy. This is why a change made through `config`
  // further down is noticed by the chart.
  EXPECT_EQ(&chart.config(), config.get());
  EXPECT_TRUE(chart.process_chart());
  // Nothing changed since the call before, so there is no work to do and the result is false. The
  // new temperature range then makes it true again.
  EXPECT_FALSE(chart.process_chart());
  config->limits().set_range_temp_c({-10, 63});
  EXPECT_TRUE(chart.process_chart());
  // Only the temperature range was set here; the 0->40 comes from the default configuration.
  EXPECT_EQ(to_string(chart), "<Humigraph [-10->63 °C, 0->40 gr/kg_da]>");
}

// Covers three cases in turn: a figure the chart makes itself, axes handed in by the caller, and
// the return to a figure of its own once the configuration changes.
TEST(HumigraphTest, PlotDrawsOnItsOwnFigureOrOnGivenAxes) {
  Humigraph chart = application_chart();
  EXPECT_FALSE(chart.rendered());
  plotting::Axes& own = chart.plot();
  EXPECT_TRUE(chart.rendered());
  EXPECT_EQ(own.gid(), "chart_axes");
  EXPECT_EQ(own.figure().gid(), "figure_humigraph");
  // No face colour is set on the figure itself.
  EXPECT_FALSE(own.figure().facecolor().has_value());
  EXPECT_EQ(own.figure().width_in(), 6);
  const std::vector<std::string> layout = chart.artists().layout.ids();
  // ASSERT, not EXPECT, as the next lines index the first two ids.
  ASSERT_GE(layout.size(), 2U);
  EXPECT_EQ(layout[0], "chart_background");
  EXPECT_EQ(layout[1], "chart_x_axis");
  EXPECT_FALSE(chart.artists().saturation.empty());
  EXPECT_FALSE(chart.artists().constant_rh.empty());

  plotting::Figure figure(6, 4, 100);
  plotting::Axes& given = figure.add_axes();
  EXPECT_EQ(&chart.plot(&given), &given);
  EXPECT_EQ(chart.figure(), &figure);
  // The background item belongs to a figure the chart makes itself. On given axes it must be gone
  // from the registry, which also shows that the registry was filled anew.
  EXPECT_FALSE(chart.artists().layout.contains("chart_background"));
  // With an unchanged configuration axes() returns the axes already drawn on and does not draw
  // again.
  EXPECT_EQ(&chart.axes(), &given);

  // After a change of the configuration the chart draws again on a figure of its own.
  chart.config().figure().set_title("Changed");
  EXPECT_NE(&chart.axes(), &given);
  EXPECT_EQ(chart.axes().title().text(), "Changed");
}

TEST(HumigraphTest, FailedDrawingLeavesTheChartUndrawn) {
  // The unknown option is accepted at creation and is noticed only when the curve is drawn.
  Humigraph chart = Humigraph::create(Json::parse(R"({"saturation": {"no_such_option": 1}})"));
  // The second round shows that a failed drawing leaves nothing half done: axes() must try again
  // and throw again, not return axes with part of a chart.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(chart.axes(), plotting::OptionError);
    EXPECT_FALSE(chart.rendered());
    EXPECT_EQ(chart.figure(), nullptr);
    EXPECT_EQ(chart.artists().render_tree(), "");
  }
  const TempDir dir;
  // save() draws first, so the error comes before the file is opened and no empty file is left
  // behind.
  EXPECT_THROW(chart.save(dir.path() / "never.svg"), plotting::OptionError);
  EXPECT_FALSE(fs::exists(dir.path() / "never.svg"));
}

TEST(HumigraphTest, PointsOnAChartNeverDrawnDrawItFirst) {
  Humigraph chart = application_chart();
  // A is given without a label and B with one. The connector is named by the keys of its points,
  // while a labelled point takes its id from the label: "connector_a_b", but "point_mixed".
  const ChartAnnots annots = chart.plot_points_dbt_rh(
      Json::parse(R"({"A": {"xy": [25, 50]}, "B": {"xy": [30, 40], "label": "Mixed"}})"),
      Json::parse(R"([{"start": "A", "end": "B", "outline_marker_width": 10}])"));
  EXPECT_TRUE(chart.rendered());
  EXPECT_EQ(annots.points.size(), 2U);
  EXPECT_FALSE(annots.use_scatter);
  // The order is that of filing: the connector and its outline mark come before the points they
  // join.
  EXPECT_THAT(chart.artists().annotations.ids(),
              ElementsAre("connector_a_b", "connector_a_b_outline_mark", "point_a", "point_mixed"));
  EXPECT_FALSE(chart.artists().saturation.empty());
  // The fourth argument, the scatter options, switches this call to scatter drawing. The point is
  // given in the short form, a bare pair.
  const auto scatter = chart.plot_points_dbt_rh(Json::parse(R"({"C": [20, 30]})"), {}, {},
                                                Json::parse(R"({"s": 5, "color": "darkorange"})"));
  EXPECT_TRUE(scatter.use_scatter);
  EXPECT_TRUE(chart.artists().annotations.contains("point_c"));
}

TEST(HumigraphTest, ArrowsBetweenPointsOfRelativeHumidity) {
  Humigraph chart = application_chart();
  const auto arrows = chart.plot_arrows_dbt_rh(Json::parse(
      R"({"cooling": {"xy": [[30, 40], [20, 60]], "style": {"color": "blue"}}, "plain": [[10, 50], [15, 50]]})"));
  ASSERT_EQ(arrows.size(), 2U);
  EXPECT_EQ(arrows[0].first, "cooling");
  EXPECT_EQ(arrows[0].second.start[0], 30);
  // A colour given by name is stored as red, green, blue and alpha, here with an alpha of 0.6. The
  // arrow without a style gets the default colour and the wedge shape below.
  EXPECT_EQ(arrows[0].second.style["color"], Json::parse("[0.0, 0.0, 1.0, 0.6]"));
  EXPECT_EQ(arrows[1].second.style["color"], Json::parse("[1.0, 0.8, 0.1, 0.8]"));
  EXPECT_EQ(arrows[1].second.style["arrowstyle"], "wedge");
  const std::vector<std::string> ids = chart.artists().annotations.ids();
  ASSERT_EQ(ids.size(), 2U);
  // The id holds start and end as drawn, with humidity ratio in place of relative humidity. Air at
  // 30 °C and 40 % holds about 10.6 g/kg, so "30.0_10.6…" is slugged to "30_0_10_6…". The further
  // digits are left open.
  EXPECT_TRUE(std::regex_match(ids[0], std::regex(R"(arrow_cooling_30_0_10_\d+_20_0_8_\d+)")))
      << ids[0];
  // A bad arrow anywhere in the mapping draws none of them.
  for (const char* bad : {R"({"good": [[10, 50], [15, 50]], "bad": [[10, 50]]})",
                          R"({"good": [[10, 50], [15, 50]], "no_points": {"style": {}}})",
                          R"({"good": [[10, 50], [15, 50]], "text": [["warm", 50], [15, 50]]})"}) {
    // The three mappings fail in different ways: one point instead of two, no points at all, and a
    // temperature that is not a number. Each also holds a good arrow.
    EXPECT_THROW(chart.plot_arrows_dbt_rh(Json::parse(bad)), std::invalid_argument) << bad;
  }
  // Still the two arrows from before, so all entries are checked before the first is drawn.
  EXPECT_EQ(chart.artists().annotations.size(), 2U);
}

TEST(HumigraphTest, VerticalLineAndOverSaturatedZone) {
  Humigraph chart = application_chart();
  // 80 lies beyond the upper limit of 63 °C, so neither the line nor its label is drawn or filed.
  chart.plot_vertical_dry_bulb_temp_line(80, {}, "Outside");
  EXPECT_TRUE(chart.artists().annotations.empty());
  chart.plot_vertical_dry_bulb_temp_line(35, Json{{"color", "red"}, {"lw", 2}}, "Limit");
  // The line takes its id from the temperature, the label from its text.
  EXPECT_THAT(chart.artists().annotations.ids(),
              ElementsAre("constant_dbt_35", "label_vline_constant_dbt_limit"));

  const auto zone = chart.plot_over_saturated_zone();
  ASSERT_TRUE(zone.has_value());
  EXPECT_EQ(zone->type_curve, "over_saturated");
  // back() is the item filed last, so this holds while nothing is added to the zones after the
  // call.
  EXPECT_EQ(chart.artists().zones.ids().back(), "zone_over_saturated_" + zone->curve_id());

  // A hot, dry box lies wholly below the saturation line.
  Humigraph dry = Humigraph::create(Json::parse(
      R"({"limits": {"range_temp_c": [30, 63], "range_humidity_g_kg": [0, 2]},
          "chart_params": {"with_constant_rh": false}})"));
  // At 30 °C and sea-level pressure saturated air holds about 27 g/kg, far above the limit of 2,
  // and the saturation line only rises from there. No area is left above it, so the result is
  // empty.
  EXPECT_FALSE(dry.plot_over_saturated_zone().has_value());
}

// The typed overlays and their JSON forms give one drawing: the same SVG, ids and results.
TEST(HumigraphTest, TypedOverlaysDrawWhatTheirJsonFormsDraw) {
  // Both charts get the same overlays in the same order, first from JSON, then from the typed
  // structures. The order matters, as the ids are compared in order of filing and the SVG as text.
  Humigraph from_json = application_chart();
  from_json.plot_over_saturated_zone(Json("#0C92F680"));
  from_json.plot_vertical_dry_bulb_temp_line(35, Json{{"color", "red"}, {"lw", 2}}, "Limit", true,
                                             Json{{"fontsize", 7}});
  const ChartAnnots json_annots = from_json.plot_points_dbt_rh(
      Json::parse(R"({"A": {"xy": [25, 50], "style": {"color": "red"}, "label": "Room"},
                      "S": {"xy": [[10, 12, 14], 50], "label": "Series"},
                      "B": [30, 40], "C": [20, 70]})"),
      Json::parse(R"([{"start": "A", "end": "B", "label": "Mix", "outline_marker_width": 8}])"),
      Json::parse(R"([[["A", "B", "C"], {"color": "green"}, {"color": "green", "alpha": 0.2}]])"));
  const auto json_arrows = from_json.plot_arrows_dbt_rh(Json::parse(
      R"({"cooling": {"xy": [[30, 40], [20, 60]], "style": {"color": "blue"}},
          "plain": [[10, 50], [15, 50]]})"));

  Humigraph typed = application_chart();
  // The same colour as "#0C92F680" in fractions: the hex pairs 0C, 92, F6 and 80 are 12, 146, 246
  // and 128, each divided by 255.
  typed.plot_over_saturated_zone(Color{12 / 255.0, 146 / 255.0, 246 / 255.0, 128 / 255.0});
  typed.plot_vertical_dry_bulb_temp_line(
      {.dry_bulb = 35,
       .style = std::make_shared<CurveStyle>(Color{1, 0, 0, 1}, 2),
       .label = "Limit",
       .reverse = true,
       .label_options = {{"fontsize", 7}}});
  ChartLine connector{.start = "A", .end = "B", .label = "Mix", .outline_marker_width = 8};
  // JSON puts points and series in one mapping, told apart by the list of temperatures; here each
  // has its own list. The single humidity of 50 for series "S" is written out once per
  // temperature.
  const ChartAnnots typed_annots = typed.plot_points_dbt_rh(DbtRhOverlay{
      .points = {{.name = "A", .dbt_rh = {25, 50}, .style = {{"color", "red"}}, .label = "Room"},
                 {.name = "B", .dbt_rh = {30, 40}},
                 {.name = "C", .dbt_rh = {20, 70}}},
      .series =
          {{.name = "S", .dry_bulbs = {10, 12, 14}, .rel_hums = {50, 50, 50}, .label = "Series"}},
      .connectors = {connector},
      .areas = {
          ChartArea({"A", "B", "C"}, {{"color", "green"}}, {{"color", "green"}, {"alpha", 0.2}})}});
  // Blue is given here without an alpha, and the style must still equal that of the JSON name
  // "blue", which the arrows test shows with an alpha of 0.6.
  const auto typed_arrows = typed.plot_arrows_dbt_rh(
      {{.key = "cooling", .start = {30, 40}, .end = {20, 60}, .color = Color{0, 0, 1}},
       {.key = "plain", .start = {10, 50}, .end = {15, 50}}});

  EXPECT_EQ(typed_annots.to_json(), json_annots.to_json());
  // Stops before the loop if the counts differ, since the loop indexes both lists by the same
  // number.
  ASSERT_EQ(typed_arrows.size(), json_arrows.size());
  for (std::size_t i = 0; i < typed_arrows.size(); ++i) {
    EXPECT_EQ(typed_arrows[i].first, json_arrows[i].first);
    EXPECT_EQ(typed_arrows[i].second.start, json_arrows[i].second.start);
    EXPECT_EQ(typed_arrows[i].second.end, json_arrows[i].second.end);
    EXPECT_EQ(typed_arrows[i].second.style, json_arrows[i].second.style);
  }
  EXPECT_EQ(typed.artists().annotations.ids(), from_json.artists().annotations.ids());
  EXPECT_THAT(typed.artists().annotations.ids(),
              ::testing::Contains("label_vline_constant_dbt_limit"));
  // Equal text also requires equal ids, so no overlay here may fall back to a random number for
  // its name.
  EXPECT_EQ(typed.make_svg(), from_json.make_svg());
}

TEST(HumigraphTest, LegendAndRemovals) {
  Humigraph chart = application_chart();
  // On a chart without a legend, and not yet drawn, the call must simply do nothing.
  chart.remove_legend();  // nothing to remove
  chart.plot_points_dbt_rh(Json::parse(R"({"A": {"xy": [25, 50], "label": "Room"}})"));
  chart.plot_legend({{"fontsize", 6}});
  // The legend is filed under the layout, so removing it must clear both the registry entry and
  // the axes, as checked below.
  ASSERT_TRUE(chart.artists().layout.contains("chart_legend"));
  auto legend = chart.axes().get_legend();
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->frame().gid(), "chart_legend_background");
  EXPECT_EQ(legend->props().loc, "upper left");
  EXPECT_EQ(legend->props().fontsize, 6);

  chart.remove_legend();
  EXPECT_FALSE(chart.artists().layout.contains("chart_legend"));
  EXPECT_EQ(chart.axes().get_legend(), nullptr);

  // Counted after the legend is gone, so only the annotations and zones can change the number from
  // here on.
  const std::size_t drawn = chart.axes().artists().size();
  const std::size_t zones = chart.artists().zones.size();
  chart.remove_annotations();
  chart.remove_zones();
  EXPECT_TRUE(chart.artists().annotations.empty());
  EXPECT_TRUE(chart.artists().zones.empty());
  // The 1 is the single point; each filed zone stands for one artist on the axes. Clearing the
  // registry alone would not pass: the artists must leave the axes too.
  EXPECT_EQ(chart.axes().artists().size(), drawn - 1 - zones);
}

TEST(HumigraphTest, SaveChoosesTheWriterAndMakesMissingDirectories) {
  TempDir dir;
  Humigraph chart = application_chart();
  // Two levels of this path don't exist yet, and save() has to make both.
  const fs::path svg = dir.path() / "new" / "deeper" / "chart.svg";
  chart.save(svg);
  EXPECT_TRUE(chart.rendered());
  EXPECT_THAT(read_file(svg), HasSubstr("<svg"));

  const fs::path png = dir.path() / "chart.png";
  chart.save(png, std::nullopt, {{"dpi", 50}});
  // The first byte of a PNG file is not text, so the three letters are read from the second byte
  // on.
  EXPECT_EQ(read_file(png).substr(1, 3), "PNG");

  const fs::path forced = dir.path() / "chart.out";
  // A canvas that is named wins over the extension, which says nothing useful here.
  chart.save(forced, FigureCanvas::Svg);
  EXPECT_THAT(read_file(forced), HasSubstr("<svg"));

  std::ostringstream stream;
  // A stream has no extension to go by; the "format" option names the output instead.
  chart.save(&stream, std::nullopt, {{"format", "png"}, {"dpi", 20}});
  EXPECT_EQ(stream.str().substr(1, 3), "PNG");

  const fs::path pdf = dir.path() / "chart.pdf";
  chart.save(pdf);
  EXPECT_EQ(read_file(pdf).substr(0, 5), "%PDF-");

  EXPECT_EQ(_select_fig_canvas(fs::path("a.pdf")), FigureCanvas::Pdf);
  // The extension is compared with its case, so "SVG" in capitals falls to the raster canvas, as
  // does a stream without a named canvas.
  EXPECT_EQ(_select_fig_canvas(fs::path("a.SVG")), FigureCanvas::Raster);
  EXPECT_EQ(_select_fig_canvas(&stream), FigureCanvas::Raster);
  EXPECT_EQ(_select_fig_canvas(&stream, FigureCanvas::Svg), FigureCanvas::Svg);
}

// What a styled SVG holds inside its <defs>, read by an XML parser: the text of each style
// element and the names of the other elements; `well_formed` is false on any parse error.
struct SvgDefinitions {
  bool well_formed = false;
  std::vector<std::string> styles;
  std::vector<std::string> other_elements;
  // The text of such an element is in `styles` as well, so that list alone does not show where a
  // style stood.
  int style_elements_outside = 0;
};

// Reads the SVG in one pass and keeps a depth count to know whether an element lies inside <defs>.
// Nested <defs> raise the count and are not listed among the other elements.
SvgDefinitions definitions_of(const std::string& svg) {
  SvgDefinitions found;
  QXmlStreamReader reader(QByteArray::fromStdString(svg));
  int defs_depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      const QString name = reader.name().toString();
      if (name == "defs") {
        ++defs_depth;
      } else if (name == "style") {
        if (defs_depth == 0) ++found.style_elements_outside;
        // readElementText() also consumes the end tag, so the loop goes on after the element.
        // CDATA counts as text; a child element inside <style> is a parse error.
        found.styles.push_back(reader.readElementText().toStdString());
      } else if (defs_depth > 0) {
        found.other_elements.push_back(name.toStdString());
      }
    } else if (reader.isEndElement() && reader.name().toString() == "defs") {
      --defs_depth;
    }
  }
  // atEnd() is true after an error too, so the loop may have stopped halfway; this tells the two
  // endings apart.
  found.well_formed = !reader.hasError();
  return found;
}

TEST(HumigraphTest, StylingInjectedIntoTheSvg) {
  Humigraph chart = application_chart();
  const std::string plain = chart.make_svg();
  // Style text passed by itself leaves the SVG as it was. The next call also passes definitions,
  // and its style text ends in a line break; there both are put in. The comparison also needs
  // make_svg() to give the same text each time.
  EXPECT_EQ(chart.make_svg(std::string("text { fill: red; }")), plain);

  const SvgDefinitions styled = definitions_of(
      chart.make_svg(std::string("text { fill: red; }\n"), std::string("<marker id=\"m\"/>")));
  ASSERT_TRUE(styled.well_formed);
  EXPECT_EQ(styled.style_elements_outside, 0);
  // The plain SVG may have style elements of its own, so the count is compared with it. The new
  // one must stand last, and the ASSERT makes sure that back() has an element to return.
  ASSERT_EQ(styled.styles.size(), definitions_of(plain).styles.size() + 1);
  EXPECT_THAT(styled.styles.back(), HasSubstr("text { fill: red; }"));
  EXPECT_THAT(styled.other_elements, ::testing::Contains("marker"));

  TempDir dir;
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // style sheet is read.
  std::ofstream(dir.path() / "chart.css") << ".point { stroke: blue; }";
  const SvgDefinitions from_file =
      definitions_of(add_styling_to_svg(plain, StyleSheet(dir.path() / "chart.css"), ""));
  ASSERT_TRUE(from_file.well_formed);
  EXPECT_EQ(from_file.style_elements_outside, 0);
  EXPECT_THAT(from_file.styles.back(), HasSubstr(".point { stroke: blue; }"));
}

TEST(HumigraphTest, SvgWithoutDefinitionsGetsThem) {
  const std::string svg = "<?xml version=\"1.0\"?>\n<svg width=\"1\"><g/></svg>";
  // The new <defs> goes right behind the opening <svg> tag, with the XML declaration before it and
  // <g/> after it untouched. Within CDATA the style text needs no escaping of "<" or "&".
  EXPECT_EQ(add_styling_to_svg(svg, std::string("a{}"), std::string("")),
            "<?xml version=\"1.0\"?>\n<svg width=\"1\">\n<defs>\n<style type=\"text/css\">\n"
            "<![CDATA[a{}]]></style>\n </defs><g/></svg>");
  // Without an <svg> tag there is no place to insert anything, and the call throws instead of
  // returning the text unchanged.
  EXPECT_THROW(add_styling_to_svg("no svg here", std::string("a{}"), std::string("")),
               std::invalid_argument);
}

TEST(HumigraphTest, CloseFigureOnceOnly) {
  Humigraph chart = application_chart();
  // Nothing is drawn yet, so there is no figure to close. The same error comes from a second call
  // after a successful one.
  EXPECT_THROW(chart.close_fig(), std::logic_error);
  chart.plot_points_dbt_rh(kApplicationPoint);
  chart.close_fig();
  EXPECT_FALSE(chart.rendered());
  EXPECT_EQ(chart.figure(), nullptr);
  EXPECT_THROW(chart.close_fig(), std::logic_error);
  // Drawing again works on a new figure.
  EXPECT_THAT(chart.make_svg(), HasSubstr("figure_humigraph"));
}

TEST(HumigraphTest, EveryKindOfItemCarriesItsIdIntoTheSvg) {
  Humigraph chart =
      Humigraph::create("ashrae", RecordSource<ChartZones>(ChartZones(DEFAULT_ZONES)));
  // These changes come after creation but before the first overlay. That overlay draws the chart,
  // so it already uses the new limits; a later change would make the chart draw again.
  chart.config().limits().set_range_temp_c({-10, 63});
  chart.config().limits().set_range_humidity_g_kg({0, 40});
  chart.config().figure().set_partial_axis(false);
  chart.plot_over_saturated_zone();
  chart.plot_vertical_dry_bulb_temp_line(30, {}, "Limit");
  // Together with the calls around it this puts one overlay of each tested kind on the chart:
  // points, a series, a connector with outline, a filled area, a vertical line, an arrow and the
  // over-saturated zone.
  chart.plot_points_dbt_rh(
      Json::parse(R"({"A": {"xy": [20, 40]}, "B": {"xy": [30, 40]}, "C": {"xy": [25, 70]},
                      "S": {"xy": [[10, 12, 14], 50], "label": "Series"}})"),
      Json::parse(R"([{"start": "A", "end": "B", "outline_marker_width": 8}])"),
      Json::parse(
          R"([{"point_names": ["A", "B", "C"], "fill_style": {"color": "green", "alpha": 0.2}}])"));
  chart.plot_arrows_dbt_rh(Json::parse(R"({"heat": [[10, 50], [20, 30]]})"));
  chart.plot_legend();
  const std::set<std::string> ids = svg_ids(chart.make_svg());
  for (const std::string id : {"figure_humigraph",
                               "chart_axes",
                               "chart_background",
                               "chart_x_axis",
                               "chart_y_axis",
                               "chart_x_axis_label",
                               "chart_y_axis_label",
                               "chart_title",
                               "chart_x_axis_bottom_line",
                               "chart_y_axis_right_line",
                               "chart_x_axis_top_line",
                               "chart_y_axis_left_line",
                               "chart_legend",
                               "chart_legend_background",
                               "saturation_100",
                               "constant_relative_humidity_50",
                               "label_constant_relative_humidity_40",
                               "label_legend_constant_relative_humidity",
                               "label_legend_constant_enthalpy",
                               "zone_dbt_rh_summer",
                               "label_zone_dbt_rh_summer",
                               "point_a",
                               "series_series",
                               "connector_a_b",
                               "connector_a_b_outline_mark",
                               "convexhull_a_b_c",
                               "convexhull_a_b_c_edge",
                               "constant_dbt_30",
                               "label_vline_constant_dbt_limit"}) {
    EXPECT_TRUE(ids.contains(id)) << id;
  }
  // Every registered item is in the SVG, except labels anchored outside the axes, which are
  // kept but not drawn.
  const plotting::Canvas canvas = chart.figure()->canvas();
  for (const auto& group_name : ChartRegistry::GROUP_NAMES) {
    for (const auto& [id, item] : chart.artists().group(group_name)) {
      // The cast gives null for an artist that isn't a text, so a missing line, zone or marker
      // always fails. Only a text whose anchor is not shown is excused.
      const auto* text = dynamic_cast<const plotting::Text*>(artist_of(item.get()));
      EXPECT_TRUE(ids.contains(id) || (text != nullptr && !text->anchor_shown(canvas)))
          << group_name << ": " << id;
    }
  }
}

// Every id of every preset's SVG, the IP preset in its units, stands once; the extension of a
// labelled enthalpy line is told from the line by "_ext" and both stay in the registry.
TEST(HumigraphTest, EveryIdOfAPresetSvgIsUnique) {
  for (const auto& [preset, si] : std::vector<std::pair<std::string, bool>>{{"ashrae", true},
                                                                            {"ashrae_ip", false},
                                                                            {"default", true},
                                                                            {"interior", true},
                                                                            {"minimal", true}}) {
    Humigraph chart = Humigraph::create(preset, std::nullopt, si);
    const std::string svg = chart.make_svg();
    // Counts each match, as a set would hide the duplicates looked for here.
    std::map<std::string, int> counts;
    const std::regex id_attribute(R"re(\sid="([^"]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), id_attribute);
         it != std::sregex_iterator(); ++it) {
      ++counts[(*it)[1]];
    }
    for (const auto& [id, count] : counts) {
      EXPECT_EQ(count, 1) << preset << ": " << id;
    }
  }
  Humigraph ashrae = Humigraph::create("ashrae");
  // artists() does not draw by itself, so without this call the group would be empty.
  ashrae.plot();
  const ItemGroup& enthalpy = ashrae.artists().group("constant_h");
  EXPECT_TRUE(enthalpy.contains("constant_enthalpy_20"));
  EXPECT_TRUE(enthalpy.contains("constant_enthalpy_20_ext"));
  // The id on the item must agree with the key it is filed under, as the SVG is written from the
  // item.
  EXPECT_EQ(enthalpy.find("constant_enthalpy_20_ext")->gid(), "constant_enthalpy_20_ext");
}

// Overlays asked to stand above the chart's texts are written after every chart label (SVG
// paints in document order); by default a connector lies below the labels, as the Parts say.
TEST(HumigraphTest, OverlaysCanStandAboveEveryChartText) {
  const Json points = Json::parse(R"({"A": {"xy": [20, 40]}, "B": {"xy": [32, 60]}})");
  const Json connectors = Json::parse(R"([{"start": "A", "end": "B"}])");
  const Json arrows = Json::parse(R"({"heat": [[10, 50], [20, 30]]})");
  for (const OverlayStacking stacking :
       {OverlayStacking::AmongChartItems, OverlayStacking::AboveChartText}) {
    Humigraph chart = application_chart();
    chart.plot_vertical_dry_bulb_temp_line(30, {}, "Limit", false, Json::object(), stacking);
    chart.plot_points_dbt_rh(points, connectors, std::nullopt, std::nullopt, stacking);
    chart.plot_arrows_dbt_rh(arrows, stacking);
    const std::string svg = chart.make_svg();
    // Finds the last curve label in the document. The prefix leaves out "label_vline_" and
    // "label_legend_", which are not curve labels.
    const std::size_t last_chart_label = svg.rfind("<g id=\"label_constant_");
    ASSERT_NE(last_chart_label, std::string::npos);
    // The arrow is searched by the start of its id, since the rest comes from the converted
    // humidity.
    for (const std::string overlay : {"connector_a_b", "point_a", "point_b", "constant_dbt_30",
                                      "label_vline_constant_dbt_limit", "arrow_heat_10_"}) {
      const std::size_t at = svg.find("<g id=\"" + overlay);
      // find() returns npos, the largest value of its type, for a missing item. Without this stop
      // the comparison below would take it for an overlay drawn above the labels.
      ASSERT_NE(at, std::string::npos) << overlay;
      if (stacking == OverlayStacking::AboveChartText) {
        EXPECT_GT(at, last_chart_label) << overlay;
      }
    }
    if (stacking == OverlayStacking::AmongChartItems) {
      EXPECT_LT(svg.find("<g id=\"connector_a_b"), last_chart_label);
    }
    // Among themselves they keep their order: the connector below the points it joins.
    EXPECT_LT(svg.find("<g id=\"connector_a_b\""), svg.find("<g id=\"point_a\""));
  }
}

// With label placement "auto" (the shipped presets) every curve label lies inside the axes,
// touches no other label, stays off the saturation line, and each family keeps a label also on
// a narrow range and at altitude, where the volume lines move to other values.
TEST(HumigraphTest, AutoPlacedLabelsStayInsideAndClearOfEachOther) {
  const struct {
    const char* name;
    const char* preset;
    Pair dry_bulb;
    Pair humidity;
    double altitude;
    // Families that must show at least one label. The narrow case leaves out the volume lines;
    // labels of a family not named here are still checked for their place.
    std::vector<std::string> families_labelled;
    bool si = true;
  } cases[] = {
      {"application",
       "ashrae",
       {-10, 63},
       {0, 40},
       0,
       {"constant_rh", "constant_h", "constant_wbt", "constant_v"}},
      {"narrow", "ashrae", {18, 28}, {5, 12}, 0, {"constant_rh", "constant_h", "constant_wbt"}},
      {"2500 m",
       "ashrae",
       {-10, 55},
       {0, 30},
       2500,
       {"constant_rh", "constant_h", "constant_wbt", "constant_v"}},
      // The window's limits in IP: -10…63 °C and 0…40 g/kg.
      {"application in IP",
       "ashrae_ip",
       {14, 145},
       {0, 280},
       0,
       {"constant_rh", "constant_h", "constant_wbt", "constant_v"},
       false},
  };
  for (const auto& c : cases) {
    auto config = load_config(c.preset);
    // The limits are read in the units of the chart, whatever the method names say: the IP case
    // passes °F and grains per pound.
    config->limits().set_range_temp_c(c.dry_bulb);
    config->limits().set_range_humidity_g_kg(c.humidity);
    config->limits().set_altitude_m(c.altitude);
    Humigraph chart = Humigraph::create(config, std::nullopt, c.si);
    plotting::Axes& ax = chart.plot();
    const plotting::Canvas canvas = chart.figure()->canvas();
    const plotting::Bbox frame = ax.box_pt(canvas);
    // The saturation line, sampled finely on the page.
    std::vector<plotting::Point> saturation;
    // Written as i + 1 < size so that an empty curve gives no step, where size - 1 would wrap
    // around to a huge number.
    for (std::size_t i = 0; i + 1 < chart.saturation.x_data.size(); ++i) {
      for (int k = 0; k < 50; ++k) {
        // t runs from 0 to 0.98; the end of a segment is the start of the next. Between x = 10 and
        // x = 11, k = 25 gives 10.5.
        const double t = k / 50.0;
        saturation.push_back(
            ax.data_to_pt({chart.saturation.x_data[i] +
                               t * (chart.saturation.x_data[i + 1] - chart.saturation.x_data[i]),
                           chart.saturation.y_data[i] +
                               t * (chart.saturation.y_data[i + 1] - chart.saturation.y_data[i])},
                          canvas));
      }
    }
    // Kept across the four families, so a label is compared with those of other families too, and
    // each pair is tested once.
    std::vector<std::pair<std::string, plotting::Bbox>> boxes;
    for (const std::string family : {"constant_rh", "constant_h", "constant_wbt", "constant_v"}) {
      std::size_t labels = 0;
      for (const auto& [id, item] : chart.artists().group(family)) {
        // A group also holds the curves themselves and the legend entries; neither is a label
        // placed along a curve.
        if (!id.starts_with("label_") || id.starts_with("label_legend_")) {
          continue;
        }
        ++labels;
        const plotting::Bbox box = artist_of(item.get())->extent_pt(canvas);
        EXPECT_TRUE(box.x0() >= frame.x0() && box.x1() <= frame.x1() && box.y0() >= frame.y0() &&
                    box.y1() <= frame.y1())
            << c.name << ": " << id;
        for (const plotting::Point& p : saturation) {
          // Strict comparisons: a box that just touches the line passes. The frame check above
          // likewise allows a label flush with the border.
          EXPECT_FALSE(p.x > box.x0() && p.x < box.x1() && p.y > box.y0() && p.y < box.y1())
              << c.name << ": " << id << " lies on the saturation line";
        }
        for (const auto& [other, other_box] : boxes) {
          EXPECT_FALSE(box.overlaps(other_box)) << c.name << ": " << id << " touches " << other;
        }
        // Added only after the comparison, or the label would be found to overlap itself.
        boxes.emplace_back(id, box);
      }
      if (std::find(c.families_labelled.begin(), c.families_labelled.end(), family) !=
          c.families_labelled.end()) {
        EXPECT_GT(labels, 0u) << c.name << ": " << family;
      }
    }
  }
}

// At the window's IP limits (14…145 °F, 0…280 gr/lb) the highest lines inside the box carry a
// label as their SI counterparts do. By hand, h = 0.240 t + W (1061 + 0.444 t) Btu/lb: the
// 70 Btu/lb line meets W = 0.04 at t = (70 - 42.44) / 0.2578 = 106.9 °F and the right edge at
// W = 0.0313, so it crosses the box; the 95 °F wet-bulb line meets saturation at 95 °F, W = 0.0367.
TEST(HumigraphTest, IpPresetLabelsTheHighLinesOfTheWindowsIpChart) {
  auto config = load_config("ashrae_ip");
  // The window's metric limits converted: -10 °C is 14 °F, 63 °C is 145.4 °F, taken as 145, and 40
  // g/kg is 0.04 × 7000 = 280 grains per pound.
  config->limits().set_range_temp_c({14, 145});
  config->limits().set_range_humidity_g_kg({0, 280});
  Humigraph chart = Humigraph::create(config, std::nullopt, false);
  chart.plot();
  const auto label_texts = [&](const std::string& family) {
    std::vector<std::string> texts;
    for (const auto& [id, item] : chart.artists().group(family)) {
      if (!id.starts_with("label_") || id.starts_with("label_legend_")) continue;
      // A cast to a reference throws if the artist isn't a text, so a wrong kind of item ends the
      // test instead of being skipped.
      texts.push_back(dynamic_cast<const plotting::Text&>(*artist_of(item.get())).text());
    }
    return texts;
  };
  const auto starts_with = [](const std::string& prefix) { return ::testing::StartsWith(prefix); };
  // Other labels may be present. The blank after the number makes it match as a whole: "70 " does
  // not accept a label such as "700".
  EXPECT_THAT(label_texts("constant_h"),
              ::testing::IsSupersetOf({starts_with("60 "), starts_with("70 ")}));
  EXPECT_THAT(label_texts("constant_wbt"), ::testing::Contains(starts_with("95 ")));
}

// Hands the command to the shell and returns its status. A tool that is not installed also gives a
// status other than 0, so the last test needs xmllint and rsvg-convert on the search path.
int run(const std::string& command) {
  return std::system(command.c_str());
}

TEST(HumigraphTest, ApplicationChartRendersToValidPngAndSvg) {
  TempDir dir;
  Humigraph chart = application_chart();
  chart.plot_points_dbt_rh(kApplicationPoint);
  const fs::path png = dir.path() / "psychro_chart.png";
  const fs::path svg = dir.path() / "psychro_chart.svg";
  // The first save draws nothing new, as the point has already drawn the chart; both files come
  // from the same drawing.
  chart.save(png, std::nullopt, {{"dpi", 300}, {"bbox_inches", "tight"}});
  chart.save(svg);
  EXPECT_EQ(read_file(png).substr(1, 3), "PNG");
  EXPECT_TRUE(svg_ids(read_file(svg)).contains("point_tshghyl"));
  // The single quotes keep a path with blanks together as one argument.
  EXPECT_EQ(run("xmllint --noout '" + svg.string() + "'"), 0);
  const fs::path rendered = dir.path() / "from_svg.png";
  EXPECT_EQ(run("rsvg-convert -o '" + rendered.string() + "' '" + svg.string() + "'"), 0);
  // A successful exit does not prove that anything was painted; a size above 10000 bytes is a
  // rough sign that the image has content.
  EXPECT_GT(fs::file_size(rendered), 10000U);
}

}  // namespace
}  // namespace humigraph
