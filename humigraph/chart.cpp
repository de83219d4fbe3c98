/*
 * Builds a psychrometric chart from a configuration, draws it, adds overlays and writes it out.
 * Creation loads the configuration and computes pressure and saturation; plotting regenerates the
 * curves after a change, draws on a given or new figure and fills the registry. Overlay methods
 * reach the drawing through axes(), which first redraws a missing or out-of-date chart, so they
 * ask for the axes before they use the pressure. They convert humidity points to chart
 * coordinates, draw, and file the results in the registry groups that the remove methods empty.
 * Saving picks a writer for the figure, and the SVG text is a save into memory with styles
 * injected.
 */
#include "humigraph/chart.hpp"

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "humigraph/chartdata.hpp"
#include "humigraph/chartzones.hpp"
#include "humigraph/label_placement.hpp"
#include "humigraph/models/validators.hpp"
#include "humigraph/process_logic.hpp"
#include "humigraph/util.hpp"
#include "humigraph/work_limits.hpp"
#include "plotting/output_formats.hpp"
#include "plotting/svg_renderer.hpp"

namespace humigraph {
namespace {

// The base style of an arrow: place_arrow copies it and replaces just the colour when the arrow
// brings its own.
Json default_arrow_style() {
  return {{"linewidth", 0}, {"color", Json::array({1.0, 0.8, 0.1, 0.8})}, {"arrowstyle", "wedge"}};
}

Json default_legend_options() {
  return {{"loc", "upper left"},     {"markerscale", 0.9}, {"frameon", true},    {"fancybox", true},
          {"edgecolor", "darkgrey"}, {"fontsize", 15.0},   {"labelspacing", 1.5}};
}

// The (dry bulb, relative humidity) pair of one end of an arrow.
Pair arrow_end(const Json& raw) {
  // Elements after the second are accepted and ignored, whereas read_arrow wants exactly two
  // points.
  if (!raw.is_array() || raw.size() < 2 || !raw[0].is_number() || !raw[1].is_number()) {
    throw std::invalid_argument(
        "An arrow point needs a dry-bulb temperature and a relative "
        "humidity: " +
        raw.dump());
  }
  return {raw[0].get<double>(), raw[1].get<double>()};
}

// An arrow given as a pair of points or as {"xy": pair, "style": {"color": …}}.
DbtRhArrow read_arrow(const std::string& key, const Json& value) {
  DbtRhArrow arrow{.key = key};
  // Points into the caller's JSON instead of copying it: at the value itself for the plain form,
  // or at its "xy" member for the object form. Both forms then go through the same checks below.
  const Json* pair = &value;
  if (value.is_object()) {
    if (value.contains("style") && value["style"].contains("color")) {
      arrow.color = parse_color(value["style"]["color"]);
    }
    if (!value.contains("xy")) {
      throw std::invalid_argument("Arrow '" + key + "' needs \"xy\": " + value.dump());
    }
    pair = &value["xy"];
  }
  if (!pair->is_array() || pair->size() != 2) {
    throw std::invalid_argument("Arrow '" + key + "' needs two points: " + pair->dump());
  }
  arrow.start = arrow_end((*pair)[0]);
  arrow.end = arrow_end((*pair)[1]);
  return arrow;
}

// A (dry bulb, relative humidity) point in chart coordinates.
Pair chart_point(const Pair& dbt_rh, hygrocalc::UnitSystem units, double pressure) {
  // The x coordinate is the dry bulb itself; the y coordinate is the humidity ratio that the
  // constant relative humidity curve has at that temperature. The curve function works on a list,
  // so one temperature goes in and the single result is taken out.
  const std::vector<double> temperatures{dbt_rh[0]};
  return {dbt_rh[0],
          gen_points_in_constant_relative_humidity(units, temperatures, dbt_rh[1], pressure)[0]};
}

ChartArrow place_arrow(const DbtRhArrow& arrow, hygrocalc::UnitSystem units, double pressure) {
  Json style = default_arrow_style();
  if (arrow.color) {
    style["color"] = mod_color(*arrow.color, 0.6);
  }
  return {chart_point(arrow.start, units, pressure), chart_point(arrow.end, units, pressure),
          std::move(style)};
}

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::filesystem::filesystem_error("Cannot read the style sheet", path,
                                            std::error_code(errno, std::generic_category()));
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string style_text(const StyleSheet& css) {
  // The type held by the variant decides: a path is read from disk, while a string is the style
  // sheet itself, even if it looks like a file name.
  if (const auto* path = std::get_if<std::filesystem::path>(&css)) {
    return read_text_file(*path);
  }
  return std::get<std::string>(css);
}

// The style sheet as character data that no text can end early: "<", "&" and "</style>" stay
// text, each "]]>" is split across two sections, and characters XML cannot carry become U+FFFD.
std::string style_cdata(const std::string& css) {
  if (!plotting::is_utf8(css)) {
    throw std::invalid_argument("The style sheet is not UTF-8 text");
  }
  std::string text = plotting::xml_characters(css);
  // The replacement is 15 characters long and itself contains "]]>", so the search resumes behind
  // it; resuming earlier would find the same mark again and never finish. For example, "a]]>b"
  // becomes "a]]]]><![CDATA[>b": the first section ends with "]]" and the next one starts with
  // ">".
  for (std::size_t end = text.find("]]>"); end != std::string::npos;
       end = text.find("]]>", end + 15)) {
    text.replace(end, 3, "]]]]><![CDATA[>");
  }
  return "<![CDATA[" + text + "]]>";
}

// Where the definitions go: before the first "</defs>", or into a definitions element made
// right after the opening <svg …> tag.
std::string with_defs_element(const std::string& svg) {
  if (svg.find("</defs>") != std::string::npos) {
    return svg;
  }
  const std::size_t svg_tag = svg.find("<svg");
  // A missing "<svg" is carried on as npos, so that the one check below covers both a missing tag
  // and a tag that is not closed.
  const std::size_t tag_end = svg_tag == std::string::npos ? svg_tag : svg.find('>', svg_tag);
  if (tag_end == std::string::npos) {
    throw std::invalid_argument("Not an SVG document: no opening <svg> tag");
  }
  return svg.substr(0, tag_end + 1) + "\n<defs></defs>" + svg.substr(tag_end + 1);
}

// Each vector writer and the plotting output format it writes; the raster writer takes its format
// from the destination's extension or from the options.
struct VectorCanvas {
  FigureCanvas canvas;
  std::string_view format;
};
// The table drives both directions: _select_fig_canvas finds a writer by the extension of its
// format, and save finds the format name for a writer. A new vector writer needs its row here for
// both to work.
constexpr std::array kVectorCanvases{VectorCanvas{FigureCanvas::Svg, "svg"},
                                     VectorCanvas{FigureCanvas::Pdf, "pdf"}};

// The lookup result is dereferenced unchecked, so each format named in kVectorCanvases must be one
// that the plotting library knows.
const plotting::OutputFormat& vector_format(const VectorCanvas& vector) {
  return *plotting::find_output_format(vector.format);
}

// Overlays asked to stand above the chart's texts move just above the text level; their own
// levels (areas, lines, texts) keep their order among themselves, below the legend.
void stack(const ItemGroup& drawn, OverlayStacking stacking) {
  if (stacking == OverlayStacking::AmongChartItems) {
    return;
  }
  for (const auto& [gid, item] : drawn) {
    if (plotting::Artist* artist = artist_of(item.get())) {
      // Dividing by ten squeezes the overlay's own levels into a narrow band above the text level:
      // levels 1 and 2 end up 0.1 and 0.2 above kText, still in that order.
      artist->set_zorder(plotting::zorder::kText + artist->zorder() / 10.0);
    }
  }
}

plotting::AxesRect axes_rect(const std::vector<double>& position) {
  if (position.size() != 4) {
    throw std::invalid_argument(
        "The axes position needs four numbers (left, bottom, width, "
        "height), got " +
        std::to_string(position.size()));
  }
  return {position[0], position[1], position[2], position[3]};
}

}  // namespace

FigureCanvas _select_fig_canvas(const SaveDestination& destination,
                                std::optional<FigureCanvas> writer) {
  // An explicit writer wins over the extension of the path.
  if (writer) {
    return *writer;
  }
  const auto* path = std::get_if<std::filesystem::path>(&destination);
  // A stream has no name to judge by, so without an explicit writer it gets the raster one.
  if (path == nullptr) {
    return FigureCanvas::Raster;
  }
  for (const VectorCanvas& vector : kVectorCanvases) {
    if (path->string().ends_with(vector_format(vector).extension)) {
      return vector.canvas;
    }
  }
  return FigureCanvas::Raster;
}

std::string add_styling_to_svg(const std::string& svg, const std::optional<StyleSheet>& css_styles,
                               const std::optional<std::string>& svg_definitions) {
  if (!css_styles || !svg_definitions) {
    return svg;
  }
  const std::string document = with_defs_element(svg);
  // The search cannot fail: with_defs_element returns a text that contains "</defs>" or throws.
  const std::size_t insertion = document.find("</defs>");
  return document.substr(0, insertion) + *svg_definitions + "\n<style type=\"text/css\">\n" +
         style_cdata(style_text(*css_styles)) + "</style>\n " + document.substr(insertion);
}

Humigraph::Humigraph(std::shared_ptr<ChartConfig> config, bool unit_system_si, int altitude_m,
                     double pressure, PsychroCurve saturation)
    : HumigraphModel(unit_system_si, altitude_m, pressure, std::move(saturation)),
      config_(std::move(config)) {
  // Marks the configuration as changed, so that the first process_chart generates the curves even
  // if the shared configuration was already processed for another chart.
  config_->invalidate();
}

Humigraph Humigraph::create(const RecordSource<ChartConfig>& config,
                            const std::optional<RecordSource<ChartZones>>& extra_zones,
                            bool use_unit_system_si) {
  std::shared_ptr<ChartConfig> loaded = load_config(config);
  // The extra zones go in before the work check below, so the check sees the configuration that
  // will really be drawn.
  if (extra_zones) {
    std::shared_ptr<ChartZones> zones = obj_loader<ChartZones>(*extra_zones);
    loaded->chart_params().set_with_zones(true);
    loaded->chart_params().set_zones(zones->zones());
  }
  const double pressure = get_pressure_pa(loaded->limits(), use_unit_system_si);
  // Comes before the saturation line, the first curve computed, so that a configuration refused
  // here costs no curve work.
  check_chart_work(*loaded, use_unit_system_si ? hygrocalc::SI : hygrocalc::IP, pressure);
  PsychroCurve saturation = make_saturation_line(
      use_unit_system_si ? hygrocalc::SI : hygrocalc::IP, loaded->dbt_min(), loaded->dbt_max(),
      loaded->limits().step_temp(), pressure, loaded->saturation_ptr());
  return Humigraph(loaded, use_unit_system_si, loaded->limits().altitude_m(), pressure,
                   std::move(saturation));
}

bool Humigraph::process_chart() {
  if (!config_->has_changed()) {
    return false;
  }
  update_humigraph_data(*this, *config_);
  return true;
}

// A redraw without given axes makes a new figure and destroys the chart's previous own one. A
// reference returned earlier must therefore not be kept across a configuration change; ask for the
// axes again instead.
plotting::Axes& Humigraph::axes() {
  if (needs_drawing()) {
    plot();
  }
  if (axes_ == nullptr) {
    throw std::logic_error("Drawing the chart gave no axes");
  }
  return *axes_;
}

void Humigraph::append_zones(const RecordSource<ChartZones>& zones) {
  // The empty ChartZones is the fallback for an absent source, which makes the call append nothing
  // but still switch zones on.
  std::shared_ptr<ChartZones> loaded =
      obj_loader<ChartZones>(zones, std::make_shared<ChartZones>());
  ChartParams& params = config_->chart_params();
  params.set_with_zones(true);
  // Works on a copy and hands the whole list back through the setter; existing zones stay in front
  // of the appended ones.
  std::vector<ChartZone> all = params.zones();
  all.insert(all.end(), loaded->zones().begin(), loaded->zones().end());
  params.set_zones(std::move(all));
}

ChartAnnots Humigraph::plot_points_dbt_rh(const DbtRhOverlay& overlay, OverlayStacking stacking) {
  // Drawing first brings the pressure up to date with the configuration.
  plotting::Axes& ax = axes();
  // Relative humidities become chart coordinates here, using the unit system and the pressure that
  // the drawing above has just settled.
  auto [points, series] = load_points_dbt_rh(unit_system(), overlay.points, overlay.series,
                                             pressure, overlay.scatter_style);
  ChartAnnots annots(std::move(points), std::move(series), overlay.connectors, overlay.areas,
                     overlay.scatter_style.has_value());
  const ItemGroup drawn = plot_annots_dbt_rh(ax, annots);
  // The new items are stacked while they are still a group of their own. Stacking after the merge
  // would shift annotations from earlier calls a second time.
  stack(drawn, stacking);
  artists_.annotations.merge(drawn);
  return annots;
}

ChartAnnots Humigraph::plot_points_dbt_rh(const Json& points, const std::optional<Json>& connectors,
                                          const std::optional<Json>& convex_groups,
                                          const std::optional<Json>& scatter_style,
                                          OverlayStacking stacking) {
  // All JSON is converted before the other overload touches the axes, so input that fails to parse
  // leaves the drawing as it was.
  auto [read_points, read_series] = read_points_dbt_rh(points);
  auto [lines, areas] = load_extra_annots(connectors, convex_groups);
  return plot_points_dbt_rh({.points = std::move(read_points),
                             .series = std::move(read_series),
                             .connectors = std::move(lines),
                             .areas = std::move(areas),
                             .scatter_style = scatter_style},
                            stacking);
}

std::vector<std::pair<std::string, ChartArrow>> Humigraph::plot_arrows_dbt_rh(
    const std::vector<DbtRhArrow>& arrows, OverlayStacking stacking) {
  // Must come before place_arrow: a redraw may change the pressure, and the arrow ends are
  // computed from it.
  plotting::Axes& ax = axes();
  std::vector<std::pair<std::string, ChartArrow>> placed;
  for (const DbtRhArrow& arrow : arrows) {
    placed.emplace_back(arrow.key, place_arrow(arrow, unit_system(), pressure));
  }
  ItemGroup drawn;
  for (const auto& [key, arrow] : placed) {
    const auto& [start, end, style] = arrow;
    // The coordinates become part of the id, so arrows that share a key but lie elsewhere get
    // separate entries. Key "a" from (20.5, 7.25) to (30.5, 12.25) gives the name
    // "20.5_7.25__30.5_12.25" and the id "arrow_a_20_5_7_25_30_5_12_25".
    const std::string name = format_shortest(start[0]) + "_" + format_shortest(start[1]) + "__" +
                             format_shortest(end[0]) + "_" + format_shortest(end[1]);
    reg_artist(make_item_gid("arrow_" + key, std::nullopt, name),
               std::make_shared<ArtistItem>(
                   ax.annotate("", {end[0], end[1]}, {start[0], start[1]}, Json::object(), style)),
               drawn);
  }
  stack(drawn, stacking);
  artists_.annotations.merge(drawn);
  return placed;
}

std::vector<std::pair<std::string, ChartArrow>> Humigraph::plot_arrows_dbt_rh(
    const Json& points_pairs, OverlayStacking stacking) {
  // Every arrow is read before the first is drawn, so that bad input draws nothing.
  std::vector<DbtRhArrow> arrows;
  for (const auto& [key, value] : points_pairs.items()) {
    arrows.push_back(read_arrow(key, value));
  }
  return plot_arrows_dbt_rh(arrows, stacking);
}

void Humigraph::plot_vertical_dry_bulb_temp_line(const DryBulbLine& line,
                                                 OverlayStacking stacking) {
  // Without a style of its own the line takes the configured one: an empty source makes obj_loader
  // fall back to its second argument.
  std::shared_ptr<CurveStyle> line_style =
      line.style ? line.style : obj_loader<CurveStyle>({}, config_->constant_dry_temp_ptr());
  // Asked for before the curve is made, because the curve's upper end depends on the pressure that
  // a redraw may update.
  plotting::Axes& ax = axes();
  const PsychroCurve curve =
      make_constant_dry_bulb_v_line(unit_system(), config_->w_min(), line.dry_bulb, pressure,
                                    line_style, "constant-dbt", line.reverse);
  ItemGroup drawn = plot_curve(curve, ax);
  // An empty group means the curve was not drawn, and a label without its line is left out too. A
  // drawn label joins the same group, so it is stacked and later removed together with the line.
  if (!drawn.empty() && line.label) {
    auto text =
        add_label_to_curve(curve, ax, {.text_label = *line.label, .options = line.label_options});
    reg_artist(make_item_gid("label-vline", "constant-dbt", *line.label),
               std::make_shared<ArtistItem>(text), drawn);
  }
  stack(drawn, stacking);
  artists_.annotations.merge(drawn);
}

void Humigraph::plot_vertical_dry_bulb_temp_line(double temp, const RecordSource<CurveStyle>& style,
                                                 const std::optional<std::string>& label,
                                                 bool reverse, const Json& label_options,
                                                 OverlayStacking stacking) {
  plot_vertical_dry_bulb_temp_line(
      {.dry_bulb = temp,
       .style = obj_loader<CurveStyle>(style, config_->constant_dry_temp_ptr()),
       .label = label,
       .reverse = reverse,
       .label_options = label_options},
      stacking);
}

std::optional<PsychroCurve> Humigraph::plot_over_saturated_zone(const Color& color_fill) {
  plotting::Axes& ax = axes();
  // Uses the saturation line of the model, which is current because axes() has just brought the
  // chart up to date.
  std::optional<PsychroCurve> zone =
      make_over_saturated_zone(saturation, config_->dbt_min(), config_->dbt_max(), config_->w_min(),
                               config_->w_max(), Json(color_fill));
  if (zone) {
    // Filed with the zones and not with the annotations, so remove_zones takes the shading away
    // and remove_annotations leaves it.
    artists_.zones.merge(plot_curve(*zone, ax));
  }
  return zone;
}

std::optional<PsychroCurve> Humigraph::plot_over_saturated_zone(const Json& color_fill) {
  // Reads the fill as if it were the "facecolor" field of a zone style, so both accept the same
  // colour forms.
  return plot_over_saturated_zone(
      detail::parse_color_field(ZoneStyle::record_name, "facecolor", color_fill));
}

void Humigraph::plot_legend(const Json& options) {
  Json legend_options = default_legend_options();
  // Options are merged key by key: {"fontsize": 10} changes the font size, while the location,
  // frame and spacing keep their defaults.
  for (const auto& [key, value] : options.items()) {
    legend_options[key] = value;
  }
  auto legend = axes().legend(legend_options);
  // The background gets an id just when a frame was asked for.
  if (legend->props().frameon) {
    legend->frame().set_gid("chart_legend_background");
  }
  // The legend is filed in the layout group under this exact id, which remove_legend looks up;
  // changing one means changing the other.
  reg_artist("chart_legend", std::make_shared<ArtistItem>(legend), artists_.layout);
}

plotting::Axes& Humigraph::plot(plotting::Axes* ax) {
  // The curves must be current before anything is drawn from them; this also updates the pressure
  // that the overlay methods read.
  process_chart();
  // Overlays drawn earlier are forgotten here. Their methods keep no other record of what they
  // drew, so after a redraw the caller has to add them again.
  artists_ = ChartRegistry{};
  if (ax != nullptr) {
    // On given axes the chart owns no figure, so its former own figure is released and fig_ is a
    // plain reference to the caller's.
    own_fig_.reset();
    fig_ = &ax->figure();
    axes_ = ax;
  } else {
    const ChartFigure& figure = config_->figure();
    auto fig = std::make_unique<plotting::Figure>(figure.figsize()[0], figure.figsize()[1],
                                                  figure.dpi(), std::nullopt);
    fig->set_gid("figure_humigraph");
    plotting::Axes& own_axes = fig->add_axes(axes_rect(figure.position()));
    own_axes.set_gid("chart_axes");
    // A borrowed handle, as the axes own their background; close_fig therefore drops the registry
    // before it removes the axes.
    reg_artist("chart_background", ArtistItem::borrowed(own_axes.background()), artists_.layout);
    axes_ = &own_axes;
    fig_ = fig.get();
    // The assignment destroys the previous own figure. The two raw pointers already refer to the
    // new one, and moving the unique_ptr does not change the figure's address.
    own_fig_ = std::move(fig);
  }
  try {
    artists_.layout.merge(apply_axis_styling(*config_, *axes_));
    // The registry is moved in and comes back filled. If drawing throws, the member is left
    // moved-from, which is one reason why the handler below resets it.
    artists_ = plot_chart(*this, *axes_, std::move(artists_));
    // Placement runs last, since it works on the labels and curves that are already drawn and
    // registered.
    if (config_->chart_params().label_placement() == Derivation::automatic) {
      place_labels_automatically(*axes_, artists_);
    }
  } catch (...) {
    // A half-drawn chart is not a drawn one: the next use starts the drawing again.
    artists_ = ChartRegistry{};
    axes_ = nullptr;
    fig_ = nullptr;
    throw;
  }
  return *axes_;
}

void Humigraph::remove_group(ItemGroup& group) {
  for (const auto& [gid, item] : group) {
    // Entries that are not plotting artists yield null and have nothing to take off the axes; they
    // just leave the group below.
    if (plotting::Artist* artist = artist_of(item.get())) {
      artist->remove();
    }
  }
  group = ItemGroup{};
}

void Humigraph::remove_zones() {
  remove_group(artists_.zones);
}

void Humigraph::remove_annotations() {
  remove_group(artists_.annotations);
}

void Humigraph::remove_legend() {
  // This shared pointer keeps the item alive after it is erased from the registry, so its artist
  // can still be taken off the axes. Without a legend the call does nothing.
  std::shared_ptr<DrawnItem> legend = artists_.layout.find("chart_legend");
  if (!legend) {
    return;
  }
  artists_.layout.erase("chart_legend");
  if (plotting::Artist* artist = artist_of(legend.get())) {
    artist->remove();
  }
}

void Humigraph::save(const SaveDestination& path_dest, std::optional<FigureCanvas> writer,
                     const Json& options) {
  if (const auto* path = std::get_if<std::filesystem::path>(&path_dest)) {
    // A bare file name such as "chart.svg" has no parent path, so no directory is created for it.
    if (path->has_parent_path() && !std::filesystem::exists(path->parent_path())) {
      std::filesystem::create_directories(path->parent_path());
    }
  }
  // From here on fig_ is set: plot either sets it or throws.
  if (needs_drawing()) {
    plot();
  }
  Json writer_options = options;
  const FigureCanvas canvas = _select_fig_canvas(path_dest, writer);
  // A vector writer overrides any "format" option, so its output always matches the writer.
  // "out.pdf" without a writer selects Pdf and sets "pdf"; "out.png" selects Raster, matches no
  // row and leaves the options untouched.
  for (const VectorCanvas& vector : kVectorCanvases) {
    if (vector.canvas == canvas) {
      writer_options["format"] = vector.format;
    }
  }
  if (const auto* path = std::get_if<std::filesystem::path>(&path_dest)) {
    fig_->save(*path, writer_options);
  } else {
    fig_->save(*std::get<std::ostream*>(path_dest), writer_options);
  }
}

std::string Humigraph::make_svg(const std::optional<StyleSheet>& css_styles,
                                const std::optional<std::string>& svg_definitions,
                                const Json& options) {
  std::ostringstream text;
  // Saving to a stream skips the directory handling, and naming the writer is necessary because a
  // stream would otherwise get the raster one.
  save(&text, FigureCanvas::Svg, options);
  return add_styling_to_svg(text.str(), css_styles, svg_definitions);
}

void Humigraph::close_fig() {
  if (axes_ == nullptr || fig_ == nullptr) {
    throw std::logic_error("close_fig needs a drawn chart: there is no figure to close");
  }
  // Annotations and legend are taken off while their axes still exist; after remove_axes there
  // would be nothing left to remove them from.
  remove_annotations();
  remove_legend();
  // The registry refers to items of the axes that go away now; it must not outlive them.
  artists_ = ChartRegistry{};
  fig_->remove_axes(*axes_);
  axes_ = nullptr;
  // This also empties a figure supplied by the caller, including anything else drawn on it. Such a
  // figure is not destroyed; resetting own_fig_ destroys just a figure the chart made itself.
  fig_->clear();
  fig_ = nullptr;
  own_fig_.reset();
}

std::string to_string(const Humigraph& chart) {
  const ChartConfig& config = chart.config();
  return "<Humigraph [" + format_g(config.dbt_min()) + "->" + format_g(config.dbt_max()) + " °C, " +
         format_g(config.w_min()) + "->" + format_g(config.w_max()) + " gr/kg_da]>";
}

}  // namespace humigraph
