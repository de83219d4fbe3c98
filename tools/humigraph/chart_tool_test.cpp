#include "tools/humigraph/chart_tool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace humigraph {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result run(std::vector<std::string> args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out;
  std::ostringstream err;
  const int code = run_chart_tool(views, out, err);
  return {code, out.str(), err.str()};
}

class ChartToolTest : public ::testing::Test {
 protected:
  ~ChartToolTest() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name, const std::string& content = {}) const {
    const fs::path path = dir_ / name;
    if (!content.empty()) {
      std::ofstream(path) << content;
    }
    return path;
  }

  // A fresh directory per test and per run, so that parallel or repeated runs never share one.
  static fs::path make_dir() {
    std::string pattern = (fs::temp_directory_path() / "humigraph_tool_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }
  fs::path dir_ = make_dir();
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ChartToolTest, RendersSvgWithOverlaysAndStyling) {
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
  EXPECT_EQ(read_file(small).substr(1, 3), "PNG");
  EXPECT_GT(fs::file_size(large), fs::file_size(small));
}

TEST_F(ChartToolTest, RendersVectorPdfWithEmbeddedFonts) {
  const fs::path pdf = dir_ / "print" / "chart.pdf";
  const Result result = run({"render", "--config", "ashrae", "-o", pdf.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  const std::string bytes = read_file(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_THAT(bytes, HasSubstr("/FontFile2"));
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos);
}

TEST_F(ChartToolTest, IdsListTheRegistry) {
  const Result result = run({"ids", "--points", R"({"A": [25, 50]})", "--vline", "20"});
  ASSERT_EQ(result.code, 0) << result.err;
  EXPECT_THAT(result.out, StartsWith("* saturation:\n   - saturation_100\n"));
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
  EXPECT_THAT(si.out, HasSubstr("\"internal_value\": 100.0"));

  const Result ip = run({"curves", "--config", "ashrae_ip", "--ip"});
  ASSERT_EQ(ip.code, 0) << ip.err;
  EXPECT_EQ(nlohmann::ordered_json::parse(ip.out)["unit_system_si"], false);
}

TEST_F(ChartToolTest, BadInputGivesOneLineAndNoFile) {
  const fs::path out = file("never.png");
  const fs::path bad_zones = file("zones.json", R"({"zones": [{"points_x": [1]}]})");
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
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_FALSE(fs::exists(out)) << c.message;
  }
}

// --help lists every option and --version gives "name X.Y.Z"; both go to standard output.
TEST(ChartToolHelpTest, HelpAndVersion) {
  for (const std::string flag : {"--help", "-h"}) {
    const Result help = run({flag});
    EXPECT_EQ(help.code, 0) << flag;
    EXPECT_EQ(help.err, "");
    EXPECT_THAT(help.out, StartsWith("Usage: humigraph render "));
    for (const std::string option :
         {"--config PRESET|FILE", "--zones FILE", "--points JSON|FILE", "--connectors JSON|FILE",
          "--areas JSON|FILE", "--arrows JSON|FILE", "--vline TEMP[:LABEL]", "--over-saturated",
          "--legend", "--ip", "--dpi N", "--css FILE", "--defs TEXT", "-o, --output FILE",
          "--version"}) {
      EXPECT_THAT(help.out, HasSubstr("  " + option + "  "));
    }
  }
  const Result version = run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_THAT(version.out, ::testing::MatchesRegex("humigraph [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(run({"render", "--version"}).code, 1);
}

}  // namespace
}  // namespace humigraph
