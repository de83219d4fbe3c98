#include "tools/humigraph/chart_tool.hpp"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "humigraph/humigraph.hpp"
#include "humigraph/models/json_text.hpp"
#include "plotting/output.hpp"
#include "plotting/output_formats.hpp"

namespace humigraph {
namespace {

class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

constexpr std::string_view kUsage =
    "usage: humigraph render|ids|curves [--config PRESET|FILE] [--zones FILE] [--points JSON|FILE] "
    "[--connectors JSON|FILE] [--areas JSON|FILE] [--arrows JSON|FILE] [--vline TEMP[:LABEL]] "
    "[--over-saturated] [--legend] [--ip] [--dpi N] [--css FILE --defs TEXT] [-o "
    "OUT.svg|OUT.png|OUT.pdf]";

constexpr std::string_view kHelp =
    "Usage: humigraph render [INPUTS] [--dpi N] [--css FILE --defs TEXT] -o "
    "OUT.svg|OUT.png|OUT.pdf\n"
    "  or:  humigraph ids [INPUTS]\n"
    "  or:  humigraph curves [--config PRESET|FILE] [--zones FILE] [--ip]\n"
    "Draw a psychrometric chart to SVG, PNG or PDF (render), list the ids of its drawn items by\n"
    "group (ids), or print the processed chart model as JSON (curves).\n"
    "\n"
    "Inputs:\n"
    "  --config PRESET|FILE    chart configuration: ashrae, ashrae_ip, default, interior,\n"
    "                          minimal, or a JSON file (default: the built-in configuration)\n"
    "  --zones FILE            JSON file with a \"zones\" list replacing the configured zones\n"
    "  --points JSON|FILE      named points and series by dry bulb and relative humidity\n"
    "  --connectors JSON|FILE  lines between named points\n"
    "  --areas JSON|FILE       convex areas around named points\n"
    "  --arrows JSON|FILE      arrows between pairs of (dry bulb, relative humidity) points\n"
    "  --vline TEMP[:LABEL]    vertical dry-bulb line, optionally labelled (repeatable)\n"
    "  --over-saturated        shade the region above the saturation line\n"
    "  --legend                draw the legend\n"
    "  --ip                    IP units instead of SI\n"
    "\n"
    "Output:\n"
    "  --dpi N                 resolution of a PNG\n"
    "  --css FILE              style sheet put into the SVG (with --defs)\n"
    "  --defs TEXT             SVG definitions put into the SVG (with --css)\n"
    "  -o, --output FILE       the file to write; .svg, .png or .pdf\n"
    "\n"
    "Other:\n"
    "  -h, --help              print this help and exit\n"
    "  --version               print the version and exit\n";

struct VerticalLine {
  double temperature;
  std::optional<std::string> label;
};

struct ToolOptions {
  std::string command;
  std::optional<std::string> config;
  std::optional<std::filesystem::path> zones;
  std::optional<std::string> points;
  std::optional<std::string> connectors;
  std::optional<std::string> areas;
  std::optional<std::string> arrows;
  std::vector<VerticalLine> vlines;
  bool over_saturated = false;
  bool legend = false;
  bool ip = false;
  std::optional<int> dpi;
  std::optional<std::filesystem::path> css;
  std::optional<std::string> defs;
  std::optional<std::filesystem::path> output;
};

double parse_number(std::string_view text, std::string_view option) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(std::string(option) + " needs a number, got '" + std::string(text) + "'");
  }
  return value;
}

int parse_dpi(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw UsageError("--dpi needs a positive whole number, got '" + std::string(text) + "'");
  }
  return value;
}

VerticalLine parse_vline(std::string_view text) {
  const std::size_t colon = text.find(':');
  VerticalLine line{parse_number(text.substr(0, colon), "--vline"), std::nullopt};
  if (colon != std::string_view::npos) {
    line.label = std::string(text.substr(colon + 1));
  }
  return line;
}

ToolOptions parse_args(const std::vector<std::string_view>& args) {
  if (args.empty()) {
    throw UsageError(std::string(kUsage));
  }
  ToolOptions options;
  options.command = std::string(args[0]);
  if (options.command != "render" && options.command != "ids" && options.command != "curves") {
    throw UsageError("unknown command '" + options.command + "'; " + std::string(kUsage));
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view option = args[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        throw UsageError(std::string(option) + " needs a value");
      }
      return std::string(args[++i]);
    };
    if (option == "--config") {
      options.config = value();
    } else if (option == "--zones") {
      options.zones = value();
    } else if (option == "--points") {
      options.points = value();
    } else if (option == "--connectors") {
      options.connectors = value();
    } else if (option == "--areas") {
      options.areas = value();
    } else if (option == "--arrows") {
      options.arrows = value();
    } else if (option == "--vline") {
      options.vlines.push_back(parse_vline(value()));
    } else if (option == "--over-saturated") {
      options.over_saturated = true;
    } else if (option == "--legend") {
      options.legend = true;
    } else if (option == "--ip") {
      options.ip = true;
    } else if (option == "--dpi") {
      options.dpi = parse_dpi(value());
    } else if (option == "--css") {
      options.css = value();
    } else if (option == "--defs") {
      options.defs = value();
    } else if (option == "-o" || option == "--output") {
      options.output = value();
    } else {
      throw UsageError("unknown option '" + std::string(option) + "'");
    }
  }
  return options;
}

void check_combination(const ToolOptions& options) {
  if (options.command == "render" && !options.output) {
    throw UsageError("render needs an output file: -o OUT.svg, -o OUT.png or -o OUT.pdf");
  }
  if (options.command != "render" &&
      (options.output || options.dpi || options.css || options.defs)) {
    throw UsageError("-o, --dpi, --css and --defs apply to render only");
  }
  const bool overlays = options.points || options.connectors || options.areas || options.arrows ||
                        !options.vlines.empty() || options.over_saturated || options.legend;
  if (options.command == "curves" && overlays) {
    throw UsageError("curves takes only --config, --zones and --ip");
  }
  if (options.css.has_value() != options.defs.has_value()) {
    throw UsageError("--css and --defs go together");
  }
  if (!options.output) {
    return;
  }
  const plotting::OutputFormat* format = plotting::output_format_of_path(*options.output);
  if (format == nullptr) {
    throw UsageError("the output must end in " + plotting::output_format_list(true) + ": " +
                     options.output->string());
  }
  if (options.css && format != plotting::find_output_format("svg")) {
    throw UsageError("--css and --defs apply to SVG output only");
  }
}

Json read_json_text(const std::string& text, std::string_view option) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
    try {
      return parse_json_text(text, option);
    } catch (const Json::parse_error& error) {
      throw UsageError(std::string(option) + ": invalid JSON: " + error.what());
    }
  }
  return read_json_file(text, option);
}

// A JSON text given inline, or the path of a file holding one.
Json json_argument(const std::string& text, std::string_view option) {
  try {
    return read_json_text(text, option);
  } catch (const ValidationError& error) {
    // "--points: A.style[0]: ..." rather than the record form "--points.A.style[0]".
    if (error.record() != option || error.field().empty()) throw;
    throw UsageError(std::string(option) + ": " + error.field() + ": " + error.message());
  }
}

std::optional<Json> optional_json(const std::optional<std::string>& text, std::string_view option) {
  if (!text) {
    return std::nullopt;
  }
  return json_argument(*text, option);
}

Humigraph create_chart(const ToolOptions& options) {
  const RecordSource<ChartConfig> config =
      options.config ? RecordSource<ChartConfig>(*options.config) : RecordSource<ChartConfig>();
  std::optional<RecordSource<ChartZones>> zones;
  if (options.zones) {
    zones = RecordSource<ChartZones>(*options.zones);
  }
  return Humigraph::create(config, zones, !options.ip);
}

void draw_overlays(Humigraph& chart, const ToolOptions& options) {
  chart.plot();
  if (options.over_saturated) {
    chart.plot_over_saturated_zone();
  }
  for (const VerticalLine& line : options.vlines) {
    chart.plot_vertical_dry_bulb_temp_line(line.temperature, {}, line.label);
  }
  const std::optional<Json> connectors = optional_json(options.connectors, "--connectors");
  const std::optional<Json> areas = optional_json(options.areas, "--areas");
  if (options.points || connectors || areas) {
    chart.plot_points_dbt_rh(optional_json(options.points, "--points").value_or(Json::object()),
                             connectors, areas);
  }
  if (options.arrows) {
    chart.plot_arrows_dbt_rh(json_argument(*options.arrows, "--arrows"));
  }
  if (options.legend) {
    // The chart's own text size: the legend defaults suit only the largest figures.
    chart.plot_legend({{"fontsize", chart.config().figure().fontsize()}, {"labelspacing", 0.5}});
  }
}

void render(Humigraph& chart, const ToolOptions& options) {
  Json save_options = Json::object();
  if (options.dpi) {
    save_options["dpi"] = *options.dpi;
  }
  if (options.css) {
    const std::string svg = chart.make_svg(StyleSheet(*options.css), options.defs, save_options);
    // As save does for the plain chart, a missing directory of the output is made first.
    if (options.output->has_parent_path()) {
      std::filesystem::create_directories(options.output->parent_path());
    }
    plotting::write_file_atomically(*options.output, svg);
    return;
  }
  chart.save(*options.output, std::nullopt, save_options);
}

void run(const ToolOptions& options, std::ostream& out) {
  Humigraph chart = create_chart(options);
  if (options.command == "curves") {
    chart.process_chart();
    out << static_cast<const HumigraphModel&>(chart).to_json().dump(2) << "\n";
    return;
  }
  draw_overlays(chart, options);
  if (options.command == "ids") {
    out << chart.artists().render_tree() << "\n";
    return;
  }
  render(chart, options);
}

// A message on one line: control characters (a newline in a file name, say) are written as
// escapes instead of breaking or cutting the line.
std::string one_line(std::string_view text) {
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      line += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      line += c;
    }
  }
  return line;
}

}  // namespace

int run_chart_tool(const std::vector<std::string_view>& args, std::ostream& out,
                   std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kHelp;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "humigraph " << KELVORA_VERSION << "\n";
    return 0;
  }
  try {
    const ToolOptions options = parse_args(args);
    check_combination(options);
    run(options, out);
    return 0;
  } catch (const std::exception& error) {
    err << "humigraph: " << one_line(error.what()) << "\n";
    return 1;
  }
}

}  // namespace humigraph
