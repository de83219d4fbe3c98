#pragma once

// The chart object: a psychrometric chart built from a configuration, drawn on a figure of
// its own or on given axes, with overlays, and written to PNG or SVG.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "humigraph/chart_entities.hpp"
#include "humigraph/models/annots.hpp"
#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"
#include "humigraph/models/parsers.hpp"
#include "humigraph/plot_logic.hpp"
#include "plotting/figure.hpp"

namespace humigraph {

// The writers a chart can be saved with: the vector writers and the raster writer.
enum class FigureCanvas { Svg, Pdf, Raster };

// Where overlays stack: as the chart's own items do (filled areas, then lines, then every text),
// or above every text of the chart, keeping their own order among themselves.
enum class OverlayStacking { AmongChartItems, AboveChartText };

// Where a chart is saved: a file path or an open stream.
using SaveDestination = std::variant<std::filesystem::path, std::ostream*>;

// The given writer, else the vector writer whose extension ends the path (".svg", ".pdf";
// case-sensitive), else raster.
FigureCanvas _select_fig_canvas(const SaveDestination& destination,
                                std::optional<FigureCanvas> writer = std::nullopt);

// A style sheet given as its text or as the path of a file holding it.
using StyleSheet = std::variant<std::string, std::filesystem::path>;

// Puts the definitions and a text/css style element just before the first "</defs>"; an SVG
// without one gets a definitions element right after its opening tag. Without a style sheet
// or without definitions the text comes back unchanged.
std::string add_styling_to_svg(const std::string& svg, const std::optional<StyleSheet>& css_styles,
                               const std::optional<std::string>& svg_definitions);

// One arrow drawn by plot_arrows_dbt_rh, in chart coordinates.
struct ChartArrow {
  Pair start;
  Pair end;
  Json style;
};

// Overlays given by dry bulb and relative humidity, as plot_points_dbt_rh draws them.
struct DbtRhOverlay {
  std::vector<DbtRhPoint> points{};
  std::vector<DbtRhSeries> series{};
  // Connectors and areas naming points or series not given are left out.
  std::vector<ChartLine> connectors{};
  std::vector<ChartArea> areas{};
  // The base style of every point and series, drawn then as scatter marks.
  std::optional<Json> scatter_style{};
};

// An arrow between two (dry bulb, relative humidity in percent) points.
struct DbtRhArrow {
  std::string key{};
  Pair start{};
  Pair end{};
  // Drawn at 0.6 opacity; absent: the default arrow colour.
  std::optional<Color> color{};
};

// A vertical line at a dry bulb from the chart's lowest humidity ratio up to saturation.
struct DryBulbLine {
  double dry_bulb = 0.0;
  // Absent: the configuration's dry-bulb line style.
  std::shared_ptr<CurveStyle> style{};
  std::optional<std::string> label{};
  // Drawn downwards from saturation.
  bool reverse = false;
  // Text options of the label.
  Json label_options = Json::object();
};

class Humigraph : public HumigraphModel {
 public:
  // Loads the configuration (absent: the defaults), replaces its zones by `extra_zones` when
  // given, selects the unit system and computes the pressure and the saturation line.
  static Humigraph create(const RecordSource<ChartConfig>& config = {},
                          const std::optional<RecordSource<ChartZones>>& extra_zones = std::nullopt,
                          bool use_unit_system_si = true);

  Humigraph(Humigraph&&) noexcept = default;
  Humigraph& operator=(Humigraph&&) noexcept = default;
  Humigraph(const Humigraph&) = delete;
  Humigraph& operator=(const Humigraph&) = delete;
  ~Humigraph() = default;

  // The very configuration the chart was created with; changing it redraws on next use.
  ChartConfig& config() const { return *config_; }

  // Regenerates the curves when the configuration reports a change; true when it did.
  bool process_chart();
  // True while the chart has axes to draw on.
  bool rendered() const { return axes_ != nullptr; }
  // The axes, drawing the chart on a new figure first when it is not drawn or out of date.
  plotting::Axes& axes();
  // Every item drawn for the chart, by group and id.
  ChartRegistry& artists() { return artists_; }
  const ChartRegistry& artists() const { return artists_; }
  // The figure drawn on, or null.
  plotting::Figure* figure() const { return fig_; }

  // Appends zones to the configuration and switches zones on (absent: nothing to append).
  void append_zones(const RecordSource<ChartZones>& zones = {});
  // Draws named points and series given by dry bulb (°C) and relative humidity (%), with
  // connectors and convex areas between them; scatter marks when a scatter style is given.
  ChartAnnots plot_points_dbt_rh(const DbtRhOverlay& overlay,
                                 OverlayStacking stacking = OverlayStacking::AmongChartItems);
  // The same from the JSON forms of read_points_dbt_rh and load_extra_annots.
  ChartAnnots plot_points_dbt_rh(const Json& points, const std::optional<Json>& connectors = {},
                                 const std::optional<Json>& convex_groups = {},
                                 const std::optional<Json>& scatter_style = {},
                                 OverlayStacking stacking = OverlayStacking::AmongChartItems);
  // Draws the arrows, each filed under its key. Every arrow is placed before the first is drawn.
  std::vector<std::pair<std::string, ChartArrow>> plot_arrows_dbt_rh(
      const std::vector<DbtRhArrow>& arrows,
      OverlayStacking stacking = OverlayStacking::AmongChartItems);
  // The same from a mapping of key → [start, end] or {"xy": [start, end], "style": {"color": …}}.
  std::vector<std::pair<std::string, ChartArrow>> plot_arrows_dbt_rh(
      const Json& points_pairs, OverlayStacking stacking = OverlayStacking::AmongChartItems);
  // Draws the line, labelled when a label is given; nothing when it lies outside the limits.
  void plot_vertical_dry_bulb_temp_line(
      const DryBulbLine& line, OverlayStacking stacking = OverlayStacking::AmongChartItems);
  void plot_vertical_dry_bulb_temp_line(
      double temp, const RecordSource<CurveStyle>& style = {},
      const std::optional<std::string>& label = std::nullopt, bool reverse = false,
      const Json& label_options = Json::object(),
      OverlayStacking stacking = OverlayStacking::AmongChartItems);
  // Shades the region above the saturation line; absent when that line lies outside the limits.
  std::optional<PsychroCurve> plot_over_saturated_zone(const Color& color_fill);
  // The same with the fill given as a colour text or a list of numbers.
  std::optional<PsychroCurve> plot_over_saturated_zone(const Json& color_fill = "#0C92F6FF");
  // Draws the legend; the options given replace the chart's defaults.
  void plot_legend(const Json& options = Json::object());
  // Draws the whole chart on the given axes, or on a new figure of its own.
  plotting::Axes& plot(plotting::Axes* ax = nullptr);

  void remove_zones();
  void remove_annotations();
  void remove_legend();

  // Writes the chart; a missing parent directory of a path is created first. Options go to the
  // writer ("dpi", "bbox_inches", "pad_inches", "format", "transparent").
  void save(const SaveDestination& path_dest, std::optional<FigureCanvas> writer = std::nullopt,
            const Json& options = Json::object());
  // The SVG text of the chart with a style sheet and definitions injected.
  std::string make_svg(const std::optional<StyleSheet>& css_styles = std::nullopt,
                       const std::optional<std::string>& svg_definitions = std::nullopt,
                       const Json& options = Json::object());
  // Takes the chart off its figure and releases the figure; fails when the chart is not drawn.
  void close_fig();

 private:
  Humigraph(std::shared_ptr<ChartConfig> config, bool unit_system_si, int altitude_m,
            double pressure, PsychroCurve saturation);
  bool needs_drawing() const { return !rendered() || config_->has_changed(); }
  void remove_group(ItemGroup& group);

  std::shared_ptr<ChartConfig> config_;
  // Set when the chart made its own figure; a caller's figure is only referred to.
  std::unique_ptr<plotting::Figure> own_fig_;
  plotting::Figure* fig_ = nullptr;
  plotting::Axes* axes_ = nullptr;
  ChartRegistry artists_;
};

// "<Humigraph [-10->63 °C, 0->40 gr/kg_da]>".
std::string to_string(const Humigraph& chart);

}  // namespace humigraph
