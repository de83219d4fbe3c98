/*
 * Runs the humigraph command line: it parses the arguments into one options record, checks how
 * they go together, builds a chart and then draws it to a file, lists its items or prints its
 * model. The chart object is the state that the drawing steps share and change, and their order
 * matters: the weather file's elevation is set before anything is plotted, the chart is plotted
 * before its overlays, and the legend follows them. Problems travel as exceptions up to
 * run_chart_tool, which turns them into one line on the error stream and a return value of 1.
 */
#include "tools/humigraph/chart_tool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "app/product_info.hpp"
#include "humigraph/humigraph.hpp"
#include "humigraph/models/json_text.hpp"
#include "humigraph/weather_overlay.hpp"
#include "plotting/colors.hpp"
#include "plotting/file_output.hpp"
#include "plotting/output.hpp"
#include "plotting/output_formats.hpp"
#include "tools/humigraph/weather_input.hpp"

namespace humigraph {
namespace {

// A complaint about the command line or about an input named on it. It derives from std::exception
// through std::invalid_argument, so run_chart_tool reports it like any other failure.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The marker size of the chart's points and legend entries, in points.
constexpr double kChartMarkerSize = 10.0;

// Becomes part of an exception message and passes through one_line, which would print a line break
// as a literal \n; the text therefore has none.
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
    "  --ip                    IP units instead of SI; a configuration that keeps the default\n"
    "                          axis labels and steps gets IP ones\n"
    "  --library-defaults      draw exactly what the chart library draws: overlays among the\n"
    "                          chart's items, its own point, line and legend styles, no point\n"
    "                          names, a transparent PNG face, units from --ip alone\n"
    "\n"
    "Many states (render):\n"
    "  --epw FILE              the hours of an EPW weather file as a density of 1 °C × 1 g/kg\n"
    "                          cells (1.8 °F × 7 gr/lb) with a colour bar in hours, on a chart\n"
    "                          at the pressure of the file's elevation\n"
    "  --states FILE           the evaluated rows of a states CSV written by kelvora-state, as\n"
    "                          points\n"
    "  --json                  print the hours inside each zone as JSON (they always go to\n"
    "                          stderr; with --legend also into the legend)\n"
    "  Example: humigraph render --epw site.epw --zones zones.json --legend -o year.png\n"
    "\n"
    "Output:\n"
    "  --dpi N                 resolution of a PNG\n"
    "  --transparent           a PNG without a background (default: opaque white)\n"
    "  --css FILE              style sheet put into the SVG (with --defs)\n"
    "  --defs TEXT             SVG definitions put into the SVG (with --css)\n"
    "  -o, --output FILE       the file to write; .svg, .png or .pdf\n"
    "\n"
    "Other:\n"
    "  -h, --help              print this help and exit\n"
    "  --version               print the version and exit\n";

// "20" gives no label, while "20:" gives a label that is present but empty.
struct VerticalLine {
  double temperature;
  std::optional<std::string> label;
};

// Filled by parse_args and read-only afterwards. An unset optional means that the option was not
// given. The strings for points, connectors, areas and arrows hold either JSON text or a path;
// which of the two is decided when json_argument reads them.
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
  bool library_defaults = false;
  bool transparent = false;
  std::optional<int> dpi;
  std::optional<std::filesystem::path> css;
  std::optional<std::string> defs;
  std::optional<std::filesystem::path> output;
  std::optional<std::filesystem::path> epw;
  std::optional<std::filesystem::path> states;
  bool json = false;
};

double parse_number(std::string_view text, std::string_view option) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end is compared as well:
  // "1.5x" parses as 1.5 but is refused for the rest. It also accepts no leading space or plus
  // sign.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw UsageError(std::string(option) + " needs a number, got '" + std::string(text) + "'");
  }
  return value;
}

int parse_dpi(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A fraction is refused too: for "300.5" parsing stops at the point, before the end of the text.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw UsageError("--dpi needs a positive whole number, got '" + std::string(text) + "'");
  }
  return value;
}

VerticalLine parse_vline(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Without a colon the position is npos and substr takes the whole text. The split is at the
  // first colon, so "21:Limit: high" gives 21 and the label "Limit: high".
  VerticalLine line{parse_number(text.substr(0, colon), "--vline"), std::nullopt};
  if (colon != std::string_view::npos) {
    line.label = std::string(text.substr(colon + 1));
  }
  return line;
}

// The first argument must be the command; options follow in any order. A repeated option replaces
// its earlier value, except --vline, which adds a line each time. Whether the options suit each
// other is left to check_combination.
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
    // Advances the loop's own index, so the loop skips the consumed value. The next argument is
    // taken as it stands, even if it looks like an option: "--zones --ip" makes "--ip" the file
    // name.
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
    } else if (option == "--library-defaults") {
      options.library_defaults = true;
    } else if (option == "--transparent") {
      options.transparent = true;
    } else if (option == "--dpi") {
      options.dpi = parse_dpi(value());
    } else if (option == "--css") {
      options.css = value();
    } else if (option == "--defs") {
      options.defs = value();
    } else if (option == "-o" || option == "--output") {
      options.output = value();
    } else if (option == "--epw") {
      options.epw = value();
    } else if (option == "--states") {
      options.states = value();
    } else if (option == "--json") {
      options.json = true;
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
      (options.output || options.dpi || options.css || options.defs || options.transparent)) {
    throw UsageError("-o, --dpi, --transparent, --css and --defs apply to render only");
  }
  // The ids command accepts these overlays, since its list includes their items; curves refuses
  // them because it prints the processed model without drawing.
  const bool overlays = options.points || options.connectors || options.areas || options.arrows ||
                        !options.vlines.empty() || options.over_saturated || options.legend;
  if (options.command != "render" && (options.epw || options.states || options.json)) {
    throw UsageError("--epw, --states and --json apply to render only");
  }
  if (options.json && !options.epw && !options.states) {
    throw UsageError("--json prints the hours in each zone: give --epw or --states");
  }
  if (options.command == "curves" && overlays) {
    throw UsageError("curves takes only --config, --zones and --ip");
  }
  if (options.css.has_value() != options.defs.has_value()) {
    throw UsageError("--css and --defs go together");
  }
  // Past this point the command is render, as an output given to another command was refused
  // above.
  if (!options.output) {
    return;
  }
  const plotting::OutputFormat* format = plotting::output_format_of_path(*options.output);
  if (format == nullptr) {
    throw UsageError("the output must end in " + plotting::output_format_list(true) + ": " +
                     options.output->string());
  }
  // The formats are compared by address, which relies on both lookups returning the same entry for
  // the same format.
  if (options.css && format != plotting::find_output_format("svg")) {
    throw UsageError("--css and --defs apply to SVG output only");
  }
}

// Tells inline JSON from a path by the first character that is not white space: { or [ means JSON,
// and the rest, blank text included, is taken as a path. A file whose name starts with a bracket
// can be given as "./[a].json".
Json read_json_text(const std::string& text, std::string_view option) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
    try {
      return parse_json_text(text, option);
    } catch (const Json::exception& error) {  // parse_error, or out_of_range for 1e999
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

// The unit system a configuration file declares under its "unit_system" key ("SI" or "IP"),
// which the chart library ignores as it ignores every key it does not declare.
std::optional<bool> declared_unit_system_si(const ToolOptions& options) {
  if (!options.config) {
    return std::nullopt;
  }
  // A preset name is tried first, so a file of the same name in the working directory needs a path
  // such as "./ashrae" to be reached.
  const std::filesystem::path path =
      preset_path(*options.config).value_or(std::filesystem::path(*options.config));
  const Json raw = read_json_file(path, ChartConfig::record_name);
  if (!raw.is_object() || !raw.contains("unit_system")) {
    return std::nullopt;
  }
  // The key must exist before operator[] is used on a constant Json, which the test above ensures.
  const Json& declared = raw["unit_system"];
  // The comparison is exact, so "ip" in lower case is refused as well.
  if (declared != "SI" && declared != "IP") {
    throw UsageError(path.string() + ": \"unit_system\" must be \"SI\" or \"IP\", got " +
                     declared.dump());
  }
  return declared == "SI";
}

// SI unless --ip asks for IP or the configuration declares IP; --ip on a configuration that
// declares SI is refused rather than drawing SI curves on IP axes.
bool chart_unit_system_si(const ToolOptions& options) {
  // Returns before the configuration is looked at, so a declared unit system has no effect under
  // --library-defaults.
  if (options.library_defaults) {
    return !options.ip;
  }
  const std::optional<bool> declared_si = declared_unit_system_si(options);
  if (declared_si && *declared_si && options.ip) {
    throw UsageError("--ip does not apply to the configuration " + *options.config +
                     ": it declares \"unit_system\": \"SI\"");
  }
  // Without a declaration --ip decides. A declared IP gives false here with or without --ip, so
  // repeating it on the command line does no harm.
  return declared_si.value_or(!options.ip);
}

// An IP chart of a configuration that keeps the SI defaults of its axis labels and steps gets
// IP ones: °F and gr/lb labels, a dry-bulb line every 2 °F numbered every 10 °F, a humidity
// line every 5 gr/lb numbered every 10 gr/lb.
void use_ip_defaults(ChartConfig& config) {
  // A fresh configuration supplies the values to compare with, so this function follows along if
  // the defaults change.
  const ChartConfig defaults;
  ChartFigure& figure = config.figure();
  if (figure.x_label() == defaults.figure().x_label()) {
    figure.set_x_label("Dry-bulb temperature, °F");
  }
  if (figure.y_label() == defaults.figure().y_label()) {
    figure.set_y_label("Humidity ratio $w, gr_w / lb_{da}$");
  }
  ChartParams& params = config.chart_params();
  const ChartParams& default_params = defaults.chart_params();
  // The comparison is by value: a file that writes out the SI default cannot be told from one that
  // leaves it out, and its step is replaced too. Any other step is kept and then counts in IP
  // units.
  const auto ip_step = [](double value, double si_default, double ip_value) {
    return value == si_default ? ip_value : value;
  };
  params.set_constant_temp_step(
      ip_step(params.constant_temp_step(), default_params.constant_temp_step(), 2.0));
  params.set_constant_temp_label_step(
      ip_step(params.constant_temp_label_step(), default_params.constant_temp_label_step(), 10.0));
  params.set_constant_humid_step(
      ip_step(params.constant_humid_step(), default_params.constant_humid_step(), 5.0));
  params.set_constant_humid_label_step(ip_step(params.constant_humid_label_step(),
                                               default_params.constant_humid_label_step(), 10.0));
}

// Settles the unit system first, because the choice of axis defaults depends on it and
// Humigraph::create takes it. The IP defaults go into the configuration before the chart is
// created from it.
Humigraph create_chart(const ToolOptions& options) {
  const bool si = chart_unit_system_si(options);
  std::shared_ptr<ChartConfig> config =
      options.config ? load_config(*options.config) : load_config();
  if (!si && !options.library_defaults) {
    use_ip_defaults(*config);
  }
  std::optional<RecordSource<ChartZones>> zones;
  // Left unset without --zones, in which case the zones of the configuration stay in place.
  if (options.zones) {
    zones = RecordSource<ChartZones>(*options.zones);
  }
  return Humigraph::create(config, zones, si);
}

// Distinct colours for points and series that bring none of their own.
constexpr std::array<std::string_view, 8> kPointColours{"#d62728", "#1f77b4", "#2ca02c", "#9467bd",
                                                        "#ff7f0e", "#8c564b", "#e377c2", "#17becf"};

// The points with a colour of their own each, in the input form with "xy".
Json coloured_points(const Json& points) {
  // Input of another form is passed on untouched, so that the chart decides what to make of it.
  if (!points.is_object()) {
    return points;
  }
  Json coloured = Json::object();
  std::size_t next = 0;
  for (const auto& [name, value] : points.items()) {
    // Brings the short form to the long one: {"A": [25, 50]} becomes {"A": {"xy": [25, 50],
    // "style": {"color": "#d62728"}}}.
    Json entry = value.is_object() ? value : Json{{"xy", value}};
    // operator[] adds a null entry when the key is missing, so the test below covers both a
    // missing style and an explicit null.
    Json& style = entry["style"];
    if (style.is_null()) {
      style = Json::object();
    }
    // A style may name its colour under either key; both count as the point's own. The palette
    // advances only when a colour is handed out, so coloured points use up none, and the ninth
    // uncoloured point gets the first colour again.
    if (style.is_object() && !style.contains("color") && !style.contains("c")) {
      style["color"] = kPointColours[next++ % kPointColours.size()];
    }
    coloured[name] = std::move(entry);
  }
  return coloured;
}

// Writes each point's name beside its marker, in the first of four corners around it where the
// name touches no name written before and stays inside the axes.
void name_points(Humigraph& chart, const ChartAnnots& annots) {
  // Positions are worked out in points on the present canvas and stored as fractions of the
  // figure, so the figure size and axis limits must be final when this runs.
  plotting::Axes& ax = chart.axes();
  const plotting::Canvas canvas = chart.figure()->canvas();
  const plotting::Bbox inside = ax.box_pt(canvas);
  const double fontsize = chart.config().figure().fontsize();
  constexpr double kGap = 5.0;  // points between the marker's centre and the name
  std::vector<plotting::Bbox> taken;
  for (const auto& [key, point] : annots.points) {
    const std::string name = point.label.value_or(key);
    const plotting::Point at = ax.data_to_pt({point.xy[0], point.xy[1]}, canvas);
    std::shared_ptr<plotting::Text> text;
    // The horizontal and vertical alignment mirror the offset, so the text grows away from the
    // marker: up and right first, then up and left, down and right, down and left.
    for (const auto& [dx, dy, ha, va] :
         {std::tuple{1, 1, "left", "bottom"}, std::tuple{-1, 1, "right", "bottom"},
          std::tuple{1, -1, "left", "top"}, std::tuple{-1, -1, "right", "top"}}) {
      const plotting::Point anchor{at.x + dx * kGap, at.y + dy * kGap};
      // On a canvas 1000 points wide, a marker at 500 with the name to its right is anchored at
      // 505, which is stored as 0.505.
      const plotting::Point figure_fraction{anchor.x / canvas.width_pt,
                                            anchor.y / canvas.height_pt};
      if (text) {
        // Each corner is tried with a real text, since its extent is measured from the drawn item;
        // the previous try is removed so that one text per point remains.
        text->remove();
      }
      text = ax.text(figure_fraction, plotting::Coords::FigureFraction, name,
                     {{"fontsize", fontsize}, {"ha", ha}, {"va", va}, {"zorder", 4.0}});
      const plotting::Bbox box = text->extent_pt(canvas);
      const bool clear = std::none_of(taken.begin(), taken.end(), [&](const plotting::Bbox& other) {
        return other.overlaps(box);
      });
      // If no corner passes, the loop runs out and the name stays at the last one, down and left,
      // even though it may overlap a name or leave the axes.
      if (clear && box.x0() >= inside.x0() && box.x1() <= inside.x1() && box.y0() >= inside.y0() &&
          box.y1() <= inside.y1()) {
        break;
      }
    }
    // A name placed without a clear corner is recorded too, so later names still try to avoid it.
    taken.push_back(text->extent_pt(canvas));
    text->set_gid(make_item_gid("label_point", std::nullopt, name));
  }
}

// A vertical line the CLI draws visibly (dark dashes) with its label at the foot of the line, on
// a white box, above the chart's texts.
void draw_vertical_line(Humigraph& chart, const VerticalLine& line, OverlayStacking stacking,
                        bool library_look) {
  if (library_look) {
    chart.plot_vertical_dry_bulb_temp_line({.dry_bulb = line.temperature, .label = line.label});
    return;
  }
  chart.plot_vertical_dry_bulb_temp_line(
      {.dry_bulb = line.temperature,
       .style = std::make_shared<CurveStyle>(plotting::color_from_text("#333333"), 1.0, "--"),
       .label = line.label,
       .label_options = {{"fontsize", chart.config().figure().fontsize()},
                         {"va", "bottom"},
                         {"ha", "left"},
                         {"bbox",
                          {{"boxstyle", "square"},
                           {"pad", 1.0},
                           {"facecolor", "white"},
                           {"edgecolor", "none"}}}}},
      stacking);
  if (!line.label) {
    return;
  }
  // The chart does not hand back the label it drew, so it is looked up by its gid. The group and
  // name parts here must match those the chart uses for vertical line labels, or the label stays
  // where the chart put it.
  const std::shared_ptr<DrawnItem> label =
      chart.artists().annotations.find(make_item_gid("label-vline", "constant-dbt", *line.label));
  // A missing item gives a null pointer and an item of another kind fails the cast; either way the
  // label is left alone.
  if (auto* text = dynamic_cast<plotting::Text*>(label ? artist_of(label.get()) : nullptr)) {
    // Two percent of the humidity range above the bottom axis: for a range of 0 to 30 the label
    // sits at 0.6.
    const double foot =
        chart.config().w_min() + 0.02 * (chart.config().w_max() - chart.config().w_min());
    text->set_position({line.temperature, foot}, plotting::Coords::Data);
  }
}

// The hours inside each zone: a line each on stderr, the whole as JSON on stdout with --json.
void report_zone_hours(const std::vector<ZoneHours>& hours, std::size_t total,
                       const ToolOptions& options, std::ostream& out, std::ostream& err) {
  Json zones = Json::array();
  for (const ZoneHours& zone : hours) {
    char share[32];
    std::snprintf(share, sizeof share, "%.1f", zone.share);
    err << "humigraph: zone " << zone.label << ": " << zone.hours << " of " << total << " hours ("
        << share << " %)\n";
    zones.push_back({{"label", zone.label}, {"hours", zone.hours}, {"share", zone.share}});
  }
  if (options.json) out << Json{{"hours", total}, {"zones", zones}}.dump(2) << "\n";
}

// The year of a weather file as a density of hours, or the rows of a states CSV as points,
// with the hours in each zone.
void draw_many_states(Humigraph& chart, const ToolOptions& options, std::ostream& out,
                      std::ostream& err) {
  if (!options.epw && !options.states) return;
  std::vector<Pair> points;
  // Points are read in the chart's own unit system, so they can be compared directly with its
  // zones and drawn on its axes.
  if (options.epw) {
    const WeatherPoints weather = read_weather_points(*options.epw, chart.unit_system());
    // 1 °C × 1 g/kg in either system: 1.8 °F × 7 gr/lb in IP.
    const bool si = chart.unit_system() == hygrocalc::SI;
    plot_hours_density(chart, weather.points, si ? Pair{1, 1} : Pair{1.8, 7});
    points = weather.points;
    if (weather.skipped)
      err << "humigraph: " << weather.skipped << " hours left out: missing values\n";
  }
  if (options.states) {
    const std::vector<Pair> states = read_states_points(*options.states, chart.unit_system());
    plot_states_scatter(chart, states);
    points.insert(points.end(), states.begin(), states.end());
  }
  // Both inputs are pooled, and each point counts as one hour: 8760 hours from --epw and 40 rows
  // from --states are reported against a total of 8800.
  const std::vector<ZoneHours> hours = zone_hours(chart.zones, points);
  report_zone_hours(hours, points.size(), options, out, err);
  if (options.legend) add_zone_hours_to_legend(chart, hours);
}

void draw_overlays(Humigraph& chart, const ToolOptions& options, std::ostream& out,
                   std::ostream& err) {
  // Everything below adds to the plotted chart, so this must come first.
  chart.plot();
  draw_many_states(chart, options, out, err);
  const bool library_look = options.library_defaults;
  const OverlayStacking stacking =
      library_look ? OverlayStacking::AmongChartItems : OverlayStacking::AboveChartText;
  if (options.over_saturated) {
    chart.plot_over_saturated_zone();
  }
  for (const VerticalLine& line : options.vlines) {
    draw_vertical_line(chart, line, stacking, library_look);
  }
  const std::optional<Json> connectors = optional_json(options.connectors, "--connectors");
  const std::optional<Json> areas = optional_json(options.areas, "--areas");
  // Connectors or areas given without points still go through, with an empty object for the
  // points, so that the chart handles names that refer to nothing.
  if (options.points || connectors || areas) {
    Json points = optional_json(options.points, "--points").value_or(Json::object());
    if (!library_look) {
      points = coloured_points(points);
    }
    const ChartAnnots annots =
        chart.plot_points_dbt_rh(points, connectors, areas, std::nullopt, stacking);
    // Needs the annotations returned above, which hold the final coordinates and labels of the
    // points.
    if (!library_look) {
      name_points(chart, annots);
    }
  }
  if (options.arrows) {
    chart.plot_arrows_dbt_rh(json_argument(*options.arrows, "--arrows"), stacking);
  }
  // Comes after the overlays so that the entries they contribute, zone hours included, exist when
  // the legend is built.
  if (options.legend && library_look) {
    chart.plot_legend();
  } else if (options.legend) {
    // The chart's own text size, and markers as tall as it: the legend defaults suit only the
    // largest figures.
    const double fontsize = chart.config().figure().fontsize();
    // The marker scale is relative to the chart's marker size of 10 points: a font size of 12
    // gives 1.2, hence markers 12 points tall.
    chart.plot_legend({{"fontsize", fontsize},
                       {"labelspacing", 0.5},
                       {"markerscale", fontsize / kChartMarkerSize}});
  }
  // With --library-defaults or --transparent the figure keeps the face it already has.
  if (!library_look && !options.transparent) {
    chart.figure()->set_facecolor(plotting::Color{1, 1, 1, 1});
  }
}

// Writes the finished chart to options.output, which check_combination has made sure is set. With
// a style sheet the SVG text is made and written here; otherwise the chart's own save does the
// work.
void render(Humigraph& chart, const ToolOptions& options) {
  Json save_options = Json::object();
  if (options.dpi) {
    // Without --dpi the object stays empty and the resolution is left to the chart.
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

// The chart of a weather file is drawn at the pressure of the file's elevation.
void use_weather_elevation(Humigraph& chart, const ToolOptions& options) {
  if (!options.epw) return;
  const double elevation = read_weather_points(*options.epw, chart.unit_system()).elevation_m;
  // An explicit pressure from the configuration is cleared so that it does not compete with the
  // altitude set next.
  chart.config().limits().set_pressure_kpa(std::nullopt);
  // The altitude is a whole number of metres, rounded to the nearest: 123.6 becomes 124.
  chart.config().limits().set_altitude_m(static_cast<int>(std::lround(elevation)));
}

// Carries out one checked command. The elevation must be set before the chart is processed or
// plotted, because the curves depend on the pressure.
void run(const ToolOptions& options, std::ostream& out, std::ostream& err) {
  Humigraph chart = create_chart(options);
  use_weather_elevation(chart, options);
  if (options.command == "curves") {
    chart.process_chart();
    // The cast selects the model's to_json, so the output describes the processed curves through
    // the base class. Nothing has been drawn at this point.
    out << static_cast<const HumigraphModel&>(chart).to_json().dump(2) << "\n";
    return;
  }
  draw_overlays(chart, options, out, err);
  // Listed after the overlays are drawn, so their ids appear among those of the chart.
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

// Returns 0 on success and 1 on failure. Help and version are recognised when they are the sole
// argument and are answered before any parsing; next to other arguments they go to parse_args,
// which knows neither.
int run_chart_tool(const std::vector<std::string_view>& args, std::ostream& out,
                   std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kHelp;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << kelvora::version_text("humigraph");
    return 0;
  }
  try {
    const ToolOptions options = parse_args(args);
    // Both checks run before text support starts, so a mistyped command line is reported without
    // that set-up.
    check_combination(options);
    plotting::start_text_support();  // the tool has no Qt application of its own
    run(options, out, err);
    return 0;
  } catch (const std::exception& error) {
    err << "humigraph: " << one_line(error.what()) << "\n";
    return 1;
  }
}

}  // namespace humigraph
