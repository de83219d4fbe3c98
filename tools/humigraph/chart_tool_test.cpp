/*
 * Runs the command in process through run_chart_tool, with string lists as arguments and string
 * streams in place of the terminal. The tests call run(), then judge the exit code, the two
 * captured streams and the files written. Tests that write files share a fixture that owns one
 * temporary directory, and output paths are built inside it. SVG output is checked as text:
 * read_file loads it and svg_group cuts out one element by id, so the tests rely on the exact
 * spelling of ids and attributes. Other tests compare the output with a direct use of the library,
 * or with a count made independently from the input file.
 */
#include "tools/humigraph/chart_tool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QImage>

#include <nlohmann/json.hpp>

#include "humigraph/humigraph.hpp"

namespace humigraph {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

// The outcome of one command. The two streams are kept apart because several tests require one of
// them to stay empty or to hold nothing but JSON.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Takes owning strings by value because run_chart_tool only receives views: the views point into
// args, which lives until this function returns. Passing temporaries such as path.string() is
// therefore fine at the call site.
Result run(std::vector<std::string> args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  const int code = run_chart_tool(views, out, err);
  return {code, out.str(), err.str()};
}

// GoogleTest builds a new fixture object for each test, so dir_ is created before the body and
// removed after it, also when an ASSERT leaves the body early.
class ChartToolTest : public ::testing::Test {
 protected:
  ~ChartToolTest() override { fs::remove_all(dir_); }

  // Gives a path inside the test's directory and writes the file only if there is content. With a
  // name alone nothing is created, which lets a test use the path as an output target and check
  // later whether it exists.
  fs::path file(const std::string& name, const std::string& content = {}) const {
    const fs::path path = dir_ / name;
    if (!content.empty()) {
      // The temporary stream closes at the end of this statement, so the content is on disk before
      // the path is handed to a command.
      std::ofstream(path) << content;
    }
    return path;
  }

  // A fresh directory per test and per run, so that parallel or repeated runs never share one.
  static fs::path make_dir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and the same string then holds the final name.
    std::string pattern = (fs::temp_directory_path() / "humigraph_tool_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }
  fs::path dir_ = make_dir();
};

// Binary mode keeps PNG and PDF bytes unchanged. A file that cannot be opened reads as an empty
// string rather than an error, so callers check the exit code or the content.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ChartToolTest, RendersSvgWithOverlaysAndStyling) {
  // The styled directory is not created here, so this also covers the command making a missing
  // parent directory. The points below mix both accepted forms, an object with "xy" and a bare
  // pair.
  const fs::path out = dir_ / "styled" / "chart.svg";
  const Result result = run({"render",
                             "--config",
                             "ashrae",
                             "--points",
                             R"({"A": {"xy": [25, 50]}, "B": {"xy": [30, 30]}, "C": [20, 70]})",
                             "--connectors",
                             R"([{"start": "A", "end": "B"}])",
                             "--areas",
                             R"([{"point_names": ["A", "B", "C"]}])",
                             "--arrows",
                             R"({"dry": [[10, 50], [20, 50]]})",
                             "--vline",
                             "32:Limit",
                             "--over-saturated",
                             "--legend",
                             "--css",
                             file("style.css", ".point_a { fill: red; }").string(),
                             "--defs",
                             "<filter id=\"f\"/>",
                             "-o",
                             out.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::string svg = read_file(out);
  // Ids are built from the names in lower case: points A and B joined give connector_a_b, and the
  // line label Limit ends its label's id as limit.
  for (const char* expected : {"id=\"point_a\"", "id=\"connector_a_b\"", "id=\"convexhull_a_b_c\"",
                               "id=\"label_vline_constant_dbt_limit\"", "id=\"chart_legend\"",
                               "<filter id=\"f\"/>", ".point_a { fill: red; }"}) {
    EXPECT_THAT(svg, HasSubstr(expected));
  }
}

TEST_F(ChartToolTest, RendersPngAtAResolution) {
  const fs::path small = file("small.png");
  const fs::path large = file("large.png");
  ASSERT_EQ(run({"render", "--config", "minimal", "--dpi", "30", "-o", small.string()}).code, 0);
  ASSERT_EQ(run({"render", "--config", "minimal", "--dpi", "60", "-o", large.string()}).code, 0);
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(read_file(small).substr(1, 3), "PNG");
  // Only the order of the sizes is checked, since exact byte counts depend on the encoder.
  EXPECT_GT(fs::file_size(large), fs::file_size(small));
}

TEST_F(ChartToolTest, RendersVectorPdfWithEmbeddedFonts) {
  const fs::path pdf = dir_ / "print" / "chart.pdf";
  const Result result = run({"render", "--config", "ashrae", "-o", pdf.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::string bytes = read_file(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  // FontFile2 is the PDF key for an embedded TrueType font program, and the next check looks for
  // the marker of a raster image, which a purely vector page does not have.
  EXPECT_THAT(bytes, HasSubstr("/FontFile2"));
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
}

// The <g> element of an id with everything up to its closing tag.
std::string svg_group(const std::string& svg, const std::string& id) {
  // The closing quote is part of the search, so point_a does not match a longer id that starts the
  // same way.
  const std::size_t start = svg.find("<g id=\"" + id + "\"");
  // A missing id gives an empty string, which fails a HasSubstr check but satisfies a negated one.
  // Pair a negated check with a positive one on the same group.
  if (start == std::string::npos) {
    return {};
  }
  // The cut is made at the first closing tag after the start, so the helper suits groups that hold
  // no further groups.
  return svg.substr(start, svg.find("</g>", start) - start);
}

TEST_F(ChartToolTest, PngIsOpaqueUnlessAskedOrDrawnAsTheLibraryDoes) {
  // The expected alpha is that of the top left pixel, taken as background: 255 is opaque and 0
  // fully transparent.
  const struct {
    std::vector<std::string> flags;
    int corner_alpha;
  } cases[] = {{{}, 255}, {{"--transparent"}, 0}, {{"--library-defaults"}, 0}};
  for (const auto& c : cases) {
    const fs::path png = file("chart.png");
    std::vector<std::string> args = {"render", "--config", "minimal",   "--dpi",
                                     "20",     "-o",       png.string()};
    // The flags land after the output path, so options are also accepted behind -o.
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_EQ(run(args).code, 0);
    const QImage image(QString::fromStdString(png.string()));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), c.corner_alpha) << ::testing::PrintToString(c.flags);
  }
}

TEST_F(ChartToolTest, APresetDrawsInTheUnitSystemItDeclares) {
  // Parsing throws if the command printed no JSON, so a failed run shows up as a failed test and
  // not as a false value.
  const auto unit_system_si = [](const Result& result) {
    return nlohmann::ordered_json::parse(result.out)["unit_system_si"].get<bool>();
  };
  // The preset alone selects IP, and repeating --ip on top of it is accepted. Only a
  // contradiction, as with ashrae below, is refused.
  EXPECT_FALSE(unit_system_si(run({"curves", "--config", "ashrae_ip"})));
  EXPECT_FALSE(unit_system_si(run({"curves", "--config", "ashrae_ip", "--ip"})));
  EXPECT_TRUE(unit_system_si(run({"curves", "--config", "ashrae"})));
  // The library alone reads no unit key: SI unless asked.
  EXPECT_TRUE(unit_system_si(run({"curves", "--config", "ashrae_ip", "--library-defaults"})));

  const Result refused = run({"curves", "--config", "ashrae", "--ip"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_THAT(refused.err, HasSubstr("--ip does not apply to the configuration ashrae"));
  const fs::path odd = file("odd.json", R"({"unit_system": "metric"})");
  EXPECT_THAT(run({"curves", "--config", odd.string()}).err,
              HasSubstr("\"unit_system\" must be \"SI\" or \"IP\", got \"metric\""));
}

TEST_F(ChartToolTest, IpGivesDefaultAxisLabelsAndStepsIpOnes) {
  const fs::path svg_path = file("ip.svg");
  ASSERT_EQ(run({"render", "--ip", "-o", svg_path.string()}).code, 0);
  const std::string svg = read_file(svg_path);
  EXPECT_THAT(svg_group(svg, "chart_x_axis_label"), HasSubstr("°F"));
  EXPECT_THAT(svg_group(svg, "chart_y_axis_label"), HasSubstr(">lb</tspan>"));
  // Limits 0..50 °F and 0..40 gr/lb of the defaults, numbered every 10 units.
  const std::string y_axis = svg_group(svg, "chart_y_axis");
  // The angle bracket and closing tag pin the whole text of a label. Without them a search for 2
  // would also hit 20.
  for (const std::string tick : {">10</tspan>", ">20</tspan>", ">30</tspan>", ">40</tspan>"}) {
    EXPECT_THAT(y_axis, HasSubstr(tick));
  }
  EXPECT_THAT(y_axis, ::testing::Not(HasSubstr(">2</tspan>")));

  const fs::path library = file("library.svg");
  ASSERT_EQ(run({"render", "--ip", "--library-defaults", "-o", library.string()}).code, 0);
  // The same axis drawn with the library's own steps does carry a label 2, which shows that the
  // negated check above can tell the two apart.
  EXPECT_THAT(svg_group(read_file(library), "chart_y_axis"), HasSubstr(">2</tspan>"));
}

TEST_F(ChartToolTest, PointsGetTheirOwnColourAndNameAboveTheChartText) {
  const fs::path svg_path = file("points.svg");
  const Result result =
      run({"render", "--config", "ashrae", "--points", R"({"A": [25, 50], "B": [35, 30]})",
           "--connectors", R"([{"start": "A", "end": "B"}])", "--vline", "30:Limit", "-o",
           svg_path.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::string svg = read_file(svg_path);
  const std::string a = svg_group(svg, "point_a");
  const std::string b = svg_group(svg, "point_b");
  // Stops here if a group is missing, so that a wrong colour and an absent point are reported
  // differently.
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_THAT(a, HasSubstr("fill=\"#d62728\""));
  EXPECT_THAT(b, HasSubstr("fill=\"#1f77b4\""));
  EXPECT_THAT(svg_group(svg, "label_point_a"), HasSubstr(">A</tspan>"));
  EXPECT_THAT(svg_group(svg, "label_point_b"), HasSubstr(">B</tspan>"));
  // Painted in document order: the overlays after the last label of the chart's lines.
  const std::size_t last_chart_label = svg.rfind("<g id=\"label_constant_");
  // The line's own id carries its temperature, constant_dbt_30, while its label's id carries the
  // text Limit.
  for (const std::string overlay : {"connector_a_b", "point_a", "constant_dbt_30"}) {
    EXPECT_GT(svg.find("<g id=\"" + overlay + "\""), last_chart_label) << overlay;
  }
  // The vertical line is drawn dark and dashed, not in the grid's faint dots.
  EXPECT_THAT(svg_group(svg, "constant_dbt_30"), HasSubstr("stroke=\"#333333\""));
  EXPECT_THAT(svg_group(svg, "label_vline_constant_dbt_limit"), HasSubstr(">Limit</tspan>"));
}

TEST_F(ChartToolTest, LibraryDefaultsDrawExactlyWhatTheLibraryDraws) {
  const std::string points = R"({"A": [25, 50], "B": [35, 30]})";
  const std::string connectors = R"([{"start": "A", "end": "B"}])";
  const fs::path svg_path = file("library.svg");
  ASSERT_EQ(
      run({"render", "--library-defaults", "--config", "ashrae", "--points", points, "--connectors",
           connectors, "--vline", "30:Limit", "--legend", "-o", svg_path.string()})
          .code,
      0);
  Humigraph chart = Humigraph::create("ashrae");
  // The line is plotted before the points although the command above names the points first. The
  // tool's order does not follow the arguments, as the registry listing in the next test also
  // shows.
  chart.plot_vertical_dry_bulb_temp_line(30, {}, std::string("Limit"));
  chart.plot_points_dbt_rh(Json::parse(points), Json::parse(connectors));
  chart.plot_legend();
  // Compares whole files, so the SVG must be the same for the same calls, with nothing in it that
  // varies between runs.
  EXPECT_EQ(read_file(svg_path), chart.make_svg());
}

TEST_F(ChartToolTest, IdsListTheRegistry) {
  const Result result = run({"ids", "--points", R"({"A": [25, 50]})", "--vline", "20"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("* saturation:\n   - saturation_100\n"));
  // The points come first on the command line, yet the line is listed first. Having no label, it
  // is known by its temperature, 20.
  EXPECT_THAT(result.out,
              HasSubstr("* annotations:\n   - constant_dbt_20\n   - point_a\n* layout:"));
}

TEST_F(ChartToolTest, CurvesPrintTheChartModel) {
  const Result si = run({"curves", "--config", "minimal"});
  ASSERT_EQ(si.code, 0) << si.err;
  const auto model = nlohmann::ordered_json::parse(si.out);
  EXPECT_EQ(model["unit_system_si"], true);
  EXPECT_EQ(model["saturation"]["type_curve"], "saturation");
  EXPECT_FALSE(model["saturation"]["x_data"].empty());
  EXPECT_TRUE(model["constant_rh_data"]["curves"].is_array());
  // Searches the raw text because a parsed 100 and 100.0 compare equal. This pins the decimal
  // point in the printed number.
  EXPECT_THAT(si.out, HasSubstr("\"internal_value\": 100.0"));

  const Result ip = run({"curves", "--config", "ashrae_ip", "--ip"});
  ASSERT_EQ(ip.code, 0) << ip.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(ip.out)["unit_system_si"], false);
}

TEST_F(ChartToolTest, BadInputGivesOneLineAndNoFile) {
  // Only names the path, so the existence check at the end of the loop detects a file left by a
  // failed command.
  const fs::path out = file("never.png");
  const fs::path bad_zones = file("zones.json", R"({"zones": [{"points_x": [1]}]})");
  // Each case pairs arguments with a fragment of the expected message. Some also fix the order of
  // the checks: a.css is not created by this test, yet the PNG case must complain about the output
  // format and not about the file.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "usage: humigraph"},
      {{"draw"}, "unknown command 'draw'"},
      {{"render", "--config", "ashrae"}, "render needs an output file"},
      {{"render", "--frobnicate", "-o", out.string()}, "unknown option '--frobnicate'"},
      {{"render", "--dpi", "-3", "-o", out.string()}, "--dpi needs a positive whole number"},
      {{"render", "--vline", "warm", "-o", out.string()}, "--vline needs a number"},
      {{"render", "--css", "a.css", "-o", out.string()}, "--css and --defs go together"},
      {{"render", "--css", "a.css", "--defs", "", "-o", out.string()}, "SVG output only"},
      {{"render", "-o", (dir_ / "chart.jpg").string()}, "must end in .png, .svg or .pdf"},
      {{"render", "--config", "no_such_preset.json", "-o", out.string()}, "no_such_preset.json"},
      {{"render", "--zones", bad_zones.string(), "-o", out.string()}, "ChartZones"},
      {{"render", "--points", "{\"A\": ", "-o", out.string()}, "--points: invalid JSON"},
      {{"render", "--points", R"({"A": {"style": {}}})", "-o", out.string()}, "xy"},
      {{"curves", "--legend"}, "curves takes only"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.args);
    EXPECT_EQ(result.code, 1) << c.message;
    EXPECT_THAT(result.err, StartsWith("humigraph: ")) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
    // Exactly one newline is allowed, so longer texts, such as those of a JSON parse error, must
    // also arrive as a single line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
}

// --help lists every option and --version gives "name X.Y.Z" and the licence; both go to
// standard output.
// The hours of the shipped four days: a density of cells, and the hours inside a zone counted
// against the file itself (every hour from 0 to 10 °C with a dry bulb and a humidity field;
// the zone spans 0 to 10 °C and 1 to 100 %, and no such hour lies above 85 %).
TEST_F(ChartToolTest, WeatherHoursAndStatesOnTheChart) {
  // The macro has to expand to a string literal, because it is joined to the file name at compile
  // time.
  const std::string epw = KELVORA_STATE_TEST_DATA "/four_days.epw";
  std::size_t expected_hours = 0, evaluated = 0;
  std::istringstream records(read_file(epw));
  std::string line;
  for (int number = 1; std::getline(records, line); ++number) {
    // An EPW file opens with eight header lines; hourly records start at the ninth.
    if (number <= 8) continue;
    std::vector<double> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) {
      // Text that is not a number becomes 0 but still takes its place, which keeps the column
      // indices right.
      fields.push_back(std::strtod(field.c_str(), nullptr));
    }
    // In the EPW layout these columns are dry bulb, dew point and relative humidity, with 99.9,
    // 99.9 and 999 marking missing values. An hour with 5, 99.9 and 80 counts, since one humidity
    // field is enough; with 5, 99.9 and 999 it does not. Indexing is unchecked, so each record
    // needs at least nine fields.
    const bool evaluable = fields[6] < 99.9 && (fields[7] < 99.9 || fields[8] < 999);
    evaluated += evaluable;
    // Both ends are included, so hours at exactly 0 or 10 °C count as inside the zone.
    expected_hours += evaluable && fields[6] >= 0 && fields[6] <= 10;
  }
  const fs::path zones =
      file("zones.json", R"({"zones": [{"points_x": [0, 10], "points_y": [1, 100],
    "label": "Cold", "zone_type": "dbt-rh", "style": {"edgecolor": "k", "facecolor": "none"}}]})");
  const fs::path svg = dir_ / "year.svg";
  const Result result =
      run({"render", "--epw", epw, "--zones", zones.string(), "--json", "-o", svg.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const auto json = nlohmann::json::parse(result.out);
  EXPECT_EQ(json["hours"], evaluated);
  EXPECT_EQ(json["zones"][0]["label"], "Cold");
  EXPECT_EQ(json["zones"][0]["hours"], expected_hours);
  // With --json, standard output must parse as one JSON document, so the readable summary is
  // expected on the error stream even though the command succeeds.
  EXPECT_THAT(result.err, HasSubstr("humigraph: zone Cold: " + std::to_string(expected_hours) +
                                    " of " + std::to_string(evaluated) + " hours"));
  // Read before the next render, which writes to the same path.
  const std::string text = read_file(svg);
  EXPECT_THAT(text, HasSubstr("id=\"weather_cell_"));
  EXPECT_THAT(text, HasSubstr("id=\"weather_hours\""));

  // A states CSV as kelvora-state writes it: its evaluated rows become one scatter.
  const fs::path states = file("states.csv",
                               "tdb,kind,value,altitude,dry_bulb,humidity_ratio,pressure_kpa\n"
                               "25,rh,50,0,25.0,9.881,101.325\n26,rh,50,0,,,\n");
  // Only the first row of the CSV has its computed columns filled; the second must not make the
  // command fail.
  const Result scatter = run({"render", "--states", states.string(), "-o", svg.string()});
  ASSERT_EQ(scatter.code, 0) << scatter.err;
  EXPECT_THAT(read_file(svg), HasSubstr("id=\"weather_states\""));
  // Weather input is refused by curves, and --json is refused on a render that has none.
  EXPECT_EQ(run({"curves", "--epw", epw}).code, 1);
  EXPECT_EQ(run({"render", "--json", "-o", svg.string()}).code, 1);
}

// Needs no directory, as these commands write only to the streams.
TEST(ChartToolHelpTest, HelpAndVersion) {
  for (const std::string flag : {"--help", "-h"}) {
    const Result help = run({flag});
    EXPECT_EQ(help.code, 0) << flag;
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, StartsWith("Usage: humigraph render "));
    for (const std::string option :
         {"--config PRESET|FILE", "--zones FILE", "--points JSON|FILE", "--connectors JSON|FILE",
          "--areas JSON|FILE", "--arrows JSON|FILE", "--vline TEMP[:LABEL]", "--over-saturated",
          "--legend", "--ip", "--library-defaults", "--dpi N", "--transparent", "--css FILE",
          "--defs TEXT", "-o, --output FILE", "--version"}) {
      // The two spaces on either side tie the match to an entry in the option list, so a mention
      // in the usage line or in running text is not enough.
      EXPECT_THAT(help.out, HasSubstr("  " + option + "  "));
    }
  }
  const Result version = run({"--version"});
  EXPECT_EQ(version.code, 0);
  // MatchesRegex has to match the entire string, so the first line is cut out before the
  // comparison.
  EXPECT_THAT(version.out.substr(0, version.out.find('\n')),
              ::testing::MatchesRegex("humigraph [0-9]+\\.[0-9]+\\.[0-9]+"));
  EXPECT_THAT(version.out, HasSubstr("\nLicence: MIT "));
  // After a command word --version is not accepted; it stands on its own, as in the run above.
  EXPECT_EQ(run({"render", "--version"}).code, 1);
}

}  // namespace
}  // namespace humigraph
