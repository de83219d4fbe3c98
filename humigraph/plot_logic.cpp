/*
 * Draws a chart, its axes and its annotations on plotting axes and returns the drawn artists in
 * groups keyed by id. Curves run from plot_chart through plot_curves_family to plot_curve, which
 * drops those outside the limits and hands the others to the zone or line drawing; labels end in
 * _annotate_label. Culling and the placing of straight-line labels read the current axis limits,
 * so apply_axis_styling, which sets them, has to come before the curves. Options are built in
 * layers, and the order of the layers decides which value wins.
 */
#include "humigraph/plot_logic.hpp"
#include "humigraph/plot_logic_internal.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "humigraph/families.hpp"
#include "humigraph/log.hpp"
#include "humigraph/util.hpp"

namespace humigraph {
namespace {

// Passed to mod_color for both line and zone labels, so a label takes its colour from its own
// line.
constexpr double kLabelDarkening = -25.0;
constexpr double kVerticalSlope = 1e12;
// White at 40 % behind zone labels, so that they read over the lines below.
const Json kZoneLabelBackground = Json::array({1.0, 1.0, 1.0, 0.4});

void file(ItemGroup& group, const std::string& gid, std::shared_ptr<plotting::Artist> artist) {
  reg_artist(gid, std::make_shared<ArtistItem>(std::move(artist)), group);
}

// For parts such as axes and spines, which arrive as references from the axes and are registered
// without shared ownership.
void file_decoration(ItemGroup& group, const std::string& gid, plotting::Artist& artist) {
  reg_artist(gid, ArtistItem::borrowed(artist), group);
}

// Options over options, later keys winning.
void update(Json& options, const Json& more) {
  for (const auto& [key, value] : more.items()) {
    options[key] = value;
  }
}

// Options over options where a repeated key is a caller's mistake, as with keyword arguments.
void update_unique(Json& options, const Json& more, const std::string& kind) {
  for (const auto& [key, value] : more.items()) {
    // With a label set, options already hold "label", so a style that also has "label" is refused
    // with "Line: option 'label' given twice".
    if (options.contains(key)) {
      throw plotting::OptionError(kind + ": option '" + key + "' given twice");
    }
    options[key] = value;
  }
}

// The texts of the items one after another, with the separator between them.
template <typename Items, typename ToText>
std::string joined(const Items& items, const std::string& separator, ToText to_text) {
  std::string text;
  bool first = true;
  for (const auto& item : items) {
    text += (first ? "" : separator) + to_text(item);
    first = false;
  }
  return text;
}

std::string samples_text(const std::vector<double>& values) {
  return "[" + joined(values, ", ", format_shortest) + "]";
}

// Falls back from the label to the internal value and then to "None"; an empty label counts as
// missing.
std::string curve_name_for_log(const PsychroCurve& curve) {
  if (curve.label && !curve.label->empty()) {
    return *curve.label;
  }
  return curve.internal_value ? format_shortest(*curve.internal_value) : "None";
}

// True means the curve is to be skipped, and the reason is logged with the limits and all samples.
bool outside_axes(const PsychroCurve& curve, const plotting::Axes& ax) {
  const auto [xmin, xmax] = ax.xlim();
  const auto [ymin, ymax] = ax.ylim();
  if (!curve.outside_limits(xmin, xmax, ymin, ymax)) {
    return false;
  }
  log::info("%s (name:%s) not between limits ([%.2g, %.2g, %.2g, %.2g]) -> x:%s, y:%s",
            curve.type_curve.value_or("None"), curve_name_for_log(curve), xmin, xmax, ymin, ymax,
            samples_text(curve.x_data), samples_text(curve.y_data));
  return true;
}

std::string non_empty_or(const std::optional<std::string>& text, const std::string& fallback) {
  return text && !text->empty() ? *text : fallback;
}

// The outline of a zone: a rectangle from two samples, else every sample but the last, which
// only marks the closing.
std::vector<plotting::Point> zone_corners(const PsychroCurve& curve) {
  const auto& x = curve.x_data;
  const auto& y = curve.y_data;
  // Two samples are opposite corners: (1, 2) and (3, 5) give (1, 2), (3, 2), (3, 5), (1, 5).
  if (x.size() == 2) {
    return {{x[0], y[0]}, {x[1], y[0]}, {x[1], y[1]}, {x[0], y[1]}};
  }
  std::vector<plotting::Point> corners;
  // Comparing i + 1 with the size leaves out the last sample, so five samples give four corners,
  // and avoids the unsigned wrap of size() - 1 on an empty curve.
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    corners.push_back({x[i], y[i]});
  }
  return corners;
}

// Draws the filled outline and, if the curve has a label, a horizontal text in the middle of the
// bounding box of the corners. The text is filed under the id of the zone with "label_" in front.
ItemGroup plot_zone(const PsychroCurve& curve, plotting::Axes& ax,
                    const std::optional<std::string>& label_prefix) {
  if (curve.x_data.size() < 2) {
    throw std::invalid_argument("A zone needs at least two samples: " + to_string(curve));
  }
  ItemGroup items;
  const std::vector<plotting::Point> corners = zone_corners(curve);
  const std::string gid = make_item_gid(
      "zone", non_empty_or(label_prefix, curve.type_curve.value_or("")), curve.curve_id());
  file(items, gid, ax.add_polygon(corners, curve.style_mapping()));

  if (curve.label) {
    const plotting::Bbox box = plotting::Bbox::around(corners);
    Json text_options = {
        {"ha", "center"}, {"va", "center"}, {"backgroundcolor", kZoneLabelBackground}};
    if (curve.annotation_style) {
      update(text_options, curve.annotation_style->export_style());
    }
    // Set after the annotation style, so a colour in that style has no effect on zone labels,
    // whereas alignment and background can be overridden. Curve labels layer these the other way
    // round.
    text_options["color"] = Json(mod_color(curve.line_color(), kLabelDarkening));
    file(items, "label_" + gid,
         _annotate_label(ax, *curve.label, box.center().x, box.center().y, 0.0, text_options));
  }
  return items;
}

ItemGroup plot_line(const PsychroCurve& curve, plotting::Axes& ax,
                    const std::optional<std::string>& label_prefix) {
  ItemGroup items;
  auto line = ax.plot(curve.x_data, curve.y_data, curve.style_mapping());
  // A curve of one sample is filed as "point" whatever the prefix says; otherwise a non-empty
  // prefix wins over the curve type.
  std::string kind =
      curve.x_data.size() > 1 ? non_empty_or(label_prefix, curve.type_curve.value_or("")) : "point";
  // Neither prefix nor type gave a text, and the id still needs a kind.
  if (kind.empty()) {
    kind = "unknown";
  }
  const std::string gid = make_item_gid(kind, std::nullopt, curve.curve_id());
  file(items, gid, line);
  if (curve.label) {
    file(items, "label_" + gid, add_label_to_curve(curve, ax));
  }
  return items;
}

// The sample a label sits on for a curve of more than two samples; a negative position counts
// from the end of the curve.
std::size_t label_sample_index(std::size_t n, double loc) {
  // Positions past either end (or not a number) sit at that end; the cast stays defined.
  const auto count = static_cast<double>(n);
  // The position is a share of the sample count, cut towards zero: with 40 samples, 0.25 gives 10
  // and -0.25 gives -10, which becomes 30 below.
  const double position = std::trunc(count * loc);
  // The comparison is false for NaN, and so is the test for negative, so NaN ends up at count.
  // Casting an out-of-range or NaN double to an integer would be undefined.
  const auto raw = static_cast<long long>(std::abs(position) <= count ? position
                                          : position < 0              ? -count
                                                                      : count);
  const long long from_end = raw < 0 ? static_cast<long long>(n) + raw : raw;
  // Stops at the last sample but one because the caller takes the tilt from this sample and the
  // next. With 40 samples, position 1.0 gives 40 and is capped to 38.
  const long long capped = std::min(static_cast<long long>(n) - 2, from_end);
  return static_cast<std::size_t>(std::max(0LL, capped));
}

// Where a label goes, with its rotation in degrees measured in data units; _annotate_label
// converts that to a screen angle.
struct Anchor {
  double x;
  double y;
  double rotation;
};

// Places a label on a curve of two samples. It may also change the text and the horizontal
// alignment, which is why both come in by reference.
Anchor straight_line_anchor(const PsychroCurve& curve, const plotting::Axes& ax, double loc,
                            std::string& text, Json& options) {
  const auto& x = curve.x_data;
  const auto& y = curve.y_data;
  const Tilt tilt = _tilt_params(curve, 0, 1);
  const auto [xmin, xmax] = ax.xlim();
  // On a vertical line x does not vary, so loc runs along y instead: from y 0 to 10, a loc of 0.3
  // gives 3.
  if (tilt.rotation == 90.0 || tilt.rotation == -90.0) {
    return {x[0], y[0] + loc * (y[1] - y[0]), tilt.rotation};
  }
  // At the end of the line the text is right-aligned, and the trailing spaces keep its last
  // letters off the very end.
  if (loc == 1.0) {
    text += "    ";
    options["ha"] = "right";
    // A line running past the right limit is labelled where it crosses that limit: from (0, 0) to
    // (60, 30) with xmax 50, the slope 0.5 gives (50, 25).
    if (x[1] > xmax) {
      return {xmax, y[0] + tilt.slope * (xmax - x[0]), tilt.rotation};
    }
    return {x[1], y[1], tilt.rotation};
  }
  // Here loc is a share of the axis width, not of the line length. With limits 0 to 50 and loc
  // 0.2, a line starting at 0 is labelled at x 10.
  double anchor_x = x[0] + loc * (xmax - xmin);
  // A line that starts far left of the axes would put its label out of view. Starting at -30 with
  // the same limits and loc gives -20, so the distance is counted from xmin instead, giving 10.
  if (anchor_x < xmin) {
    anchor_x = xmin + loc * (xmax - xmin);
  }
  return {anchor_x, y[0] + tilt.slope * (anchor_x - x[0]), tilt.rotation};
}

std::string spine_property_list() {
  return "[" +
         joined(plotting::Spine::property_names(), ", ",
                [](const std::string& name) { return "'" + name + "'"; }) +
         "]";
}

// Tick positions from `start` by `step` up to `stop` (within a tenth of a step), or with round
// alignment the multiples of `step` from `start` to `stop`; optionally without the two limits.
std::vector<double> tick_positions(double start, double stop, double step, bool include_limits,
                                   TickAlignment alignment) {
  // A step that small is a typing error, and would hang the drawing.
  constexpr double kMaxTicks = 10000;
  // Checked before the loop, as nothing else bounds the number of ticks: 0 to 50 by 0.001 would be
  // 50000 and is refused.
  if ((stop - start) / step > kMaxTicks) {
    throw std::invalid_argument("Tick label step " + format_g(step) +
                                " is too small for the range " + format_g(start) + " to " +
                                format_g(stop));
  }
  std::vector<double> positions;
  const bool round = alignment == TickAlignment::round;
  // A multiple within a millionth of a step of a limit counts as lying on it.
  const double first_multiple = std::ceil(start / step - 1e-6);
  for (int k = 0;; ++k) {
    // Computed from k each time instead of adding up steps, so rounding errors do not pile up.
    const double position = round ? (first_multiple + k) * step : start + k * step;
    // Written as a negation so that a NaN position ends the loop. Without round alignment, 0 to 50
    // by 10 has the bound 51, which lets 50 in even after rounding.
    if (!(position < stop + step * (round ? 1e-6 : 0.1))) {
      break;
    }
    if (include_limits || (position != start && position != stop)) {
      positions.push_back(position);
    }
  }
  return positions;
}

// Settings for one axis. The label style is held by reference and has to outlive the call that
// uses it.
struct TickSettings {
  bool with_lines;
  double step;
  bool include_limits;
  TickAlignment alignment;
  double min;
  double max;
  const LabelStyle& labels;
};

void apply_ticks(plotting::Axis& axis, const TickSettings& settings) {
  // An axis whose constant lines are switched off loses its ticks too, whatever the step.
  if (!settings.with_lines) {
    axis.clear_ticks();
    return;
  }
  // A step of zero or less leaves the ticks of the axis as they are; tick_positions divides by the
  // step and counts upwards, so it must not get one.
  if (settings.step <= 0) {
    return;
  }
  std::vector<double> positions = tick_positions(settings.min, settings.max, settings.step,
                                                 settings.include_limits, settings.alignment);
  std::vector<std::string> labels;
  // One label per position, built before the positions are moved away below.
  for (double position : positions) {
    labels.push_back(format_g(position));
  }
  axis.set_ticks(std::move(positions), std::move(labels));
  axis.set_tick_label_options(settings.labels.style_mapping());
}

// Options for the axis titles: the tick label style with the font 1.2 times as large, so 10
// becomes 12.
Json enlarged_label_options(const LabelStyle& style) {
  Json options = style.style_mapping();
  options["fontsize"] = style.fontsize() * 1.2;
  return options;
}

void replace_group_when_drawn(ItemGroup& group, const std::optional<PsychroCurves>& family,
                              plotting::Axes& ax) {
  ItemGroup drawn = plot_curves_family(family, ax);
  // A family that is absent or draws nothing keeps the group already in the registry; otherwise
  // the new group takes its place as a whole.
  if (!drawn.empty()) {
    group = std::move(drawn);
  }
}

// Without a label the key is left out altogether rather than set to null.
Json legend_label_option(const std::optional<std::string>& label) {
  Json options = Json::object();
  if (label) {
    options["label"] = *label;
  }
  return options;
}

void plot_connectors(plotting::Axes& ax, const ChartAnnots& annots, ItemGroup& items) {
  for (const ChartLine& connector : annots.connectors) {
    const XY start = annots.get_point_by_name(connector.start);
    const XY end = annots.get_point_by_name(connector.end);
    const std::vector<double> xs{start[0], end[0]};
    const std::vector<double> ys{start[1], end[1]};
    // Without a label the id is built from the two point names, as in "A_B".
    const std::string gid =
        make_item_gid("connector", std::nullopt,
                      non_empty_or(connector.label, connector.start + "_" + connector.end));
    Json options = legend_label_option(connector.label);
    // Set before the style is added, so a style with its own "dash_capstyle" is refused as a
    // repeated option. The style itself must be set, since it is dereferenced without a check.
    options["dash_capstyle"] = "round";
    update_unique(options, connector.style->style_mapping(), "Line");
    file(items, gid, ax.plot(xs, ys, options));

    // A width of 0 means no halo, just like a missing one. The halo is a second line over the same
    // two points in the connector's colour at alpha 0.15.
    if (connector.outline_marker_width && *connector.outline_marker_width != 0) {
      const Json halo = {{"color", connector.style->color().with_alpha(0.15)},
                         {"linewidth", *connector.outline_marker_width},
                         {"solid_capstyle", "round"}};
      file(items, gid + "_outline_mark", ax.plot(xs, ys, halo));
    }
  }
}

// A point or a series as scatter marks or as a line with markers.
std::shared_ptr<plotting::Artist> plot_marks(plotting::Axes& ax, const std::vector<double>& xs,
                                             const std::vector<double>& ys, const Json& style,
                                             const std::optional<std::string>& label,
                                             bool use_scatter) {
  Json options = legend_label_option(label);
  Json own_style = style;
  if (use_scatter) {
    // Scatter marks are drawn without this line-marker option, so it is removed from a copy and
    // the caller's style stays whole.
    own_style.erase("markersize");
    update_unique(options, own_style, "Scatter");
    return ax.scatter(xs, ys, options);
  }
  update_unique(options, own_style, "Line");
  return ax.plot(xs, ys, options);
}

std::string points_text(const std::vector<XY>& points) {
  return "[" +
         joined(points, ", ",
                [](const XY& point) {
                  return "(" + format_shortest(point[0]) + ", " + format_shortest(point[1]) + ")";
                }) +
         "]";
}

// Draws the areas in order; a hull that cannot be built stops this one and every later area.
void plot_areas(plotting::Axes& ax, const ChartAnnots& annots, ItemGroup& items) {
  for (const ChartArea& area : annots.areas) {
    std::vector<XY> points;
    for (const std::string& name : area.point_names) {
      // Outside the try block below, so a failure to find a point leaves this function, unlike a
      // hull that cannot be built.
      points.push_back(annots.get_point_by_name(name));
    }
    Hull hull;
    try {
      hull = convex_hull_graham_scan(points);
    } catch (const std::invalid_argument&) {
      log::error("Convex hull error with points: %s", points_text(points));
      return;
    }
    const std::string gid =
        make_item_gid("convexhull", std::nullopt,
                      joined(area.point_names, ",", [](const std::string& name) { return name; }));
    std::vector<double> edge_x = hull.x;
    std::vector<double> edge_y = hull.y;
    // The first corner is repeated to close the outline; the fill gets the corners without the
    // repeat.
    edge_x.push_back(hull.x.front());
    edge_y.push_back(hull.y.front());
    file(items, gid + "_edge", ax.plot(edge_x, edge_y, area.line_style));
    file(items, gid, ax.fill(hull.x, hull.y, area.fill_style));
  }
}

}  // namespace

// Direction from sample i to sample j as an angle in degrees and as a slope, both in data units:
// (0, 0) to (1, 1) gives 45 and 1. Indices past the end throw through at().
Tilt _tilt_params(const PsychroCurve& curve, std::size_t i, std::size_t j) {
  const double dx = curve.x_data.at(j) - curve.x_data.at(i);
  const double dy = curve.y_data.at(j) - curve.y_data.at(i);
  return {std::atan2(dy, dx) * 180.0 / std::numbers::pi, dx == 0.0 ? kVerticalSlope : dy / dx};
}

std::shared_ptr<plotting::Text> _annotate_label(plotting::Axes& ax, const std::string& text,
                                                double x, double y, double rotation,
                                                Json text_options) {
  // The two axes have different scales, so an angle in data units has to be converted at this
  // point to look parallel to the line. With rotation 0, a "rotation" already among the options is
  // left alone.
  if (rotation != 0.0) {
    text_options["rotation"] = ax.data_angle_to_screen(rotation, {x, y});
    text_options["rotation_mode"] = "anchor";
  }
  return ax.text(x, y, text, text_options);
}

// Finds an anchor on the curve and layers the text options from weak to strong: defaults,
// alignment overrides, the annotation style of the curve, then the free options of the overrides.
// An alignment in the annotation style therefore beats overrides.ha and overrides.va.
std::shared_ptr<plotting::Text> add_label_to_curve(const PsychroCurve& curve, plotting::Axes& ax,
                                                   const LabelOverrides& overrides) {
  const std::size_t n = curve.x_data.size();
  if (n < 2) {
    throw std::invalid_argument("A curve label needs at least two samples: " + to_string(curve));
  }
  Json options = {{"va", "bottom"}, {"ha", "left"}, {"color", Json::array({0.0, 0.0, 0.0})}};
  const double loc = overrides.loc.value_or(curve.label_loc);
  std::string text = overrides.text_label.value_or(curve.label.value_or(""));

  Anchor anchor{};
  if (n == 2) {
    anchor = straight_line_anchor(curve, ax, loc, text, options);
  } else {
    const std::size_t index = label_sample_index(n, loc);
    // The sample at index + 1 exists because label_sample_index stops at n - 2.
    anchor = {curve.x_data[index], curve.y_data[index],
              _tilt_params(curve, index, index + 1).rotation};
    options["ha"] = "center";
  }
  // Replaces the black default, but comes before the annotation style, so a colour there wins.
  options["color"] = Json(mod_color(curve.line_color(), kLabelDarkening));
  if (overrides.ha) {
    options["ha"] = *overrides.ha;
  }
  if (overrides.va) {
    options["va"] = *overrides.va;
  }
  if (curve.annotation_style) {
    update(options, curve.annotation_style->export_style());
  }
  update(options, overrides.options);
  return _annotate_label(ax, text, anchor.x, anchor.y, anchor.rotation, options);
}

// An empty group means the curve lies outside the current limits and nothing was drawn.
ItemGroup plot_curve(const PsychroCurve& curve, plotting::Axes& ax,
                     const std::optional<std::string>& label_prefix) {
  if (outside_axes(curve, ax)) {
    return {};
  }
  return curve.is_zone() ? plot_zone(curve, ax, label_prefix) : plot_line(curve, ax, label_prefix);
}

// Files the items of one more curve of a family. A curve with the id of an earlier one (the
// short extension drawn beside a labelled enthalpy line) gets the suffix "_ext", so that every
// id of a drawing is unique and the registry keeps both.
void merge_unique(ItemGroup& items, const ItemGroup& more) {
  for (const auto& [gid, item] : more) {
    std::string unique = gid;
    // Repeats until the id is free, so a third curve with the same id ends in "_ext_ext".
    while (items.contains(unique)) {
      unique += "_ext";
    }
    reg_artist(unique, item, items);
  }
}

ItemGroup plot_curves_family(const std::optional<PsychroCurves>& family, plotting::Axes& ax) {
  ItemGroup items;
  if (!family) {
    return items;
  }
  for (const PsychroCurve& curve : family->curves) {
    merge_unique(items, plot_curve(curve, ax, family->family_label));
  }
  // The family label goes on a separate one-sample line at (-1, -1), not on the curves. The check
  // for an empty family also protects front() below.
  if (!family->curves.empty() && family->family_label) {
    Json options = {{"marker", "D"}, {"markersize", 10}};
    // The style of the first curve may replace the diamond marker and its size; the label is set
    // afterwards so that it cannot be replaced.
    update(options, family->curves.front().style_mapping());
    options["label"] = *family->family_label;
    auto entry = ax.plot({-1.0}, {-1.0}, options);
    file(items, make_item_gid("label_legend", std::nullopt, *family->family_label), entry);
  }
  return items;
}

void _apply_spines_style(plotting::Axes& ax, const Json& style, const std::string& location) {
  plotting::Spine& spine = ax.spine(location);
  for (const auto& [key, value] : style.items()) {
    // Caught per key, so a refused property is logged together with the known property names and
    // the remaining ones are still applied.
    try {
      spine.set(key, value);
    } catch (const std::exception& error) {
      log::error("%s", std::string("Error trying to apply spines attrs: ") + error.what() + ". (" +
                           spine_property_list() + ")");
    }
  }
}

// Sets limits, titles, spines and ticks from the configuration and files the parts it styles as
// borrowed items. Parts without a text, and spines that are hidden, get no entry.
ItemGroup apply_axis_styling(const ChartConfig& config, plotting::Axes& ax) {
  ItemGroup items;
  const ChartFigure& figure = config.figure();
  const ChartParams& params = config.chart_params();
  file_decoration(items, "chart_x_axis", ax.xaxis());
  file_decoration(items, "chart_y_axis", ax.yaxis());
  ax.set_yaxis_right();
  // Curves drawn later are culled and labelled against these limits.
  ax.set_xlim(config.dbt_min(), config.dbt_max());
  ax.set_ylim(config.w_min(), config.w_max());
  // The plotting facility draws no grid, so there is nothing to switch off.

  if (figure.x_label()) {
    file_decoration(
        items, "chart_x_axis_label",
        ax.set_xlabel(*figure.x_label(), enlarged_label_options(figure.x_axis_labels())));
  }
  if (figure.y_label()) {
    file_decoration(
        items, "chart_y_axis_label",
        ax.set_ylabel(*figure.y_label(), enlarged_label_options(figure.y_axis_labels())));
  }
  if (figure.title()) {
    const Json title_options = {{"fontsize", figure.fontsize() * 1.5}, {"fontweight", "bold"}};
    file_decoration(items, "chart_title", ax.set_title(*figure.title(), title_options));
  }

  _apply_spines_style(ax, figure.y_axis().style_mapping(), "right");
  _apply_spines_style(ax, figure.x_axis().style_mapping(), "bottom");
  file_decoration(items, "chart_x_axis_bottom_line", ax.spine("bottom"));
  file_decoration(items, "chart_y_axis_right_line", ax.spine("right"));
  // A partial axis hides the left and top spines; otherwise they repeat the styles of the right
  // and bottom ones.
  if (figure.partial_axis()) {
    ax.spine("left").set("visible", false);
    ax.spine("top").set("visible", false);
  } else {
    _apply_spines_style(ax, figure.y_axis().style_mapping(), "left");
    _apply_spines_style(ax, figure.x_axis().style_mapping(), "top");
    file_decoration(items, "chart_x_axis_top_line", ax.spine("top"));
    file_decoration(items, "chart_y_axis_left_line", ax.spine("left"));
  }

  if (const TickStyle* ticks = figure.x_axis_ticks()) {
    ax.tick_params("x", ticks->style_mapping());
  }
  if (const TickStyle* ticks = figure.y_axis_ticks()) {
    ax.tick_params("y", ticks->style_mapping());
  }
  // Tick positions cover the configured data range, and switching off the constant dry temperature
  // lines clears this axis as well.
  apply_ticks(ax.xaxis(), {params.with_constant_dry_temp(), params.constant_temp_label_step(),
                           params.constant_temp_label_include_limits(), params.tick_alignment(),
                           config.dbt_min(), config.dbt_max(), figure.x_axis_labels()});
  apply_ticks(ax.yaxis(), {params.with_constant_humidity(), params.constant_humid_label_step(),
                           params.constant_humid_label_include_limits(), params.tick_alignment(),
                           config.w_min(), config.w_max(), figure.y_axis_labels()});
  return items;
}

// Takes over a given registry, or starts an empty one, and draws the families in the order of the
// rows, then the saturation curve and the zones.
ChartRegistry plot_chart(const HumigraphModel& chart, plotting::Axes& ax,
                         std::optional<ChartRegistry> registry) {
  ChartRegistry filled = registry ? std::move(*registry) : ChartRegistry{};
  for (const FamilyRow* row : rows_in_drawing_order()) {
    // Each row holds member pointers that pair a family of the chart with its group in the
    // registry.
    replace_group_when_drawn(filled.*row->items, chart.*row->curves, ax);
  }
  // Assigned without the check used for families, so a saturation curve outside the limits empties
  // this group.
  filled.saturation = plot_curve(chart.saturation, ax);
  for (const PsychroCurve& zone : chart.zones) {
    filled.zones.merge(plot_curve(zone, ax));
  }
  return filled;
}

// Draws connectors, series, points and areas in that order. Items are filed as they are drawn,
// which lets the handler at the end find and remove them if a later option is refused.
ItemGroup plot_annots_dbt_rh(plotting::Axes& ax, const ChartAnnots& annots) {
  ItemGroup items;
  try {
    plot_connectors(ax, annots, items);
    for (const auto& [name, series] : annots.series) {
      file(items, make_item_gid("series", std::nullopt, non_empty_or(series.label, name)),
           plot_marks(ax, series.x_data, series.y_data, series.style, series.label,
                      annots.use_scatter));
    }
    for (const auto& [name, point] : annots.points) {
      // A point is drawn as a series of one sample, and its id falls back to its name when the
      // label is missing or empty.
      file(items, make_item_gid("point", std::nullopt, non_empty_or(point.label, name)),
           plot_marks(ax, {point.xy[0]}, {point.xy[1]}, point.style, point.label,
                      annots.use_scatter));
    }
    plot_areas(ax, annots, items);
  } catch (...) {
    // Refused options leave no half-drawn annotations behind that nobody could reach.
    for (const auto& [gid, item] : items) {
      artist_of(item.get())->remove();
    }
    // Passes the original exception on after the clean-up, so the caller still sees why the
    // drawing failed.
    throw;
  }
  return items;
}

}  // namespace humigraph
