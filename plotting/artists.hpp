#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/geometry.hpp"
#include "plotting/options.hpp"
#include "plotting/renderer.hpp"

namespace plotting {

class Axes;
class Figure;

// The size of the page an artist is laid out on: points, plus the resolution for pixel results.
struct Canvas {
  double width_pt = 0.0;
  double height_pt = 0.0;
  double dpi = 100.0;
};

// Stacking levels of the artist kinds; lower levels draw first.
namespace zorder {
inline constexpr double kPatch = 1.0;
inline constexpr double kLine = 2.0;
inline constexpr double kAxisDecoration = 2.5;
inline constexpr double kText = 3.0;
inline constexpr double kLegend = 5.0;
}  // namespace zorder

// Where a position is given.
enum class Coords {
  Data,            // the axes' limits
  AxesFraction,    // 0..1 across the axes box
  FigureFraction,  // 0..1 across the figure
};

// Anything drawn in an axes: has an id, a stacking level, an extent, and can be taken out again.
class Artist {
 public:
  virtual ~Artist() = default;

  // The text id written as the element id of the item's group in SVG (empty: no id).
  const std::string& gid() const { return gid_; }
  // Sets the text id.
  void set_gid(std::string gid) { gid_ = std::move(gid); }
  // Whether the item is drawn at all.
  bool visible() const { return visible_; }
  // Shows or hides the item.
  void set_visible(bool visible) { visible_ = visible; }
  // The stacking level; items of one level draw in insertion order.
  double zorder() const { return zorder_; }
  // Sets the stacking level.
  void set_zorder(double zorder) { zorder_ = zorder; }
  // The legend text; empty or starting with "_" keeps the item out of the legend.
  virtual std::string legend_label() const { return {}; }
  // The axes holding the item, or null once it was removed.
  Axes* axes() const { return axes_; }
  // Takes the item out of its axes; it is no longer drawn. Does nothing when already removed.
  void remove();
  // The extent on screen in display pixels (origin bottom-left) at the figure's resolution;
  // empty when the item draws nothing.
  Bbox window_extent() const;

  // Layout and drawing on a given page; used by the axes and the figure.
  virtual Bbox extent_pt(const Canvas& canvas) const = 0;
  virtual void draw(Renderer& renderer, const Canvas& canvas) const = 0;

 protected:
  explicit Artist(double default_zorder) : zorder_(default_zorder) {}
  Artist(const Artist&) = default;
  Artist& operator=(const Artist&) = default;
  void apply_common(std::optional<double> zorder, bool visible);
  // Records the holding axes (null on removal); items with parts pass it on.
  virtual void attach(Axes* axes) { axes_ = axes; }

 private:
  friend class Axes;
  friend class Axis;
  friend class Legend;
  friend class Annotation;
  std::string gid_;
  bool visible_ = true;
  double zorder_;
  Axes* axes_ = nullptr;
};

// A polyline in data coordinates with optional markers at its vertices.
class Line : public Artist {
 public:
  // A line through (xs[i], ys[i]); both lists must have the same length.
  Line(std::vector<double> xs, std::vector<double> ys, LineProps props);
  // The x values of the vertices.
  const std::vector<double>& xdata() const { return xs_; }
  // The y values of the vertices.
  const std::vector<double>& ydata() const { return ys_; }
  // Replaces the vertices; both lists must have the same length.
  void set_data(std::vector<double> xs, std::vector<double> ys);
  // The typed options in force.
  const LineProps& props() const { return props_; }
  // Applies further options over the current ones.
  void set(const Json& options);
  std::string legend_label() const override { return props_.label; }
  // The colour actually used for the line (the given one with alpha applied).
  Color line_color() const;
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;
  // Draws a short sample of this line for a legend, centred on a page point.
  void draw_legend_sample(Renderer& renderer, const Bbox& handle_box, double markerscale) const;

 private:
  std::vector<double> xs_;
  std::vector<double> ys_;
  LineProps props_;
};

// A filled closed outline (polygon or rectangle) in data or axes coordinates.
class Patch : public Artist {
 public:
  // A closed outline through the vertices, given in the stated coordinates.
  Patch(std::vector<Point> vertices, PatchProps props, Coords coords = Coords::Data);
  // The corners of the outline.
  const std::vector<Point>& vertices() const { return vertices_; }
  // Replaces the outline.
  void set_vertices(std::vector<Point> vertices) { vertices_ = std::move(vertices); }
  // The typed options in force.
  const PatchProps& props() const { return props_; }
  // Applies further options over the current ones.
  void set(const Json& options);
  std::string legend_label() const override { return props_.label; }
  // The coordinates the vertices are given in.
  Coords coords() const { return coords_; }
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;
  // Draws the legend's square sample of this patch into a page box.
  void draw_legend_sample(Renderer& renderer, const Bbox& handle_box) const;
  // Paint of the face and edge, alpha applied.
  GraphicsStyle graphics_style() const;

 private:
  std::vector<Point> vertices_;
  PatchProps props_;
  Coords coords_;
};

// One marker per point, sized by area.
class Scatter : public Artist {
 public:
  // One mark at each data point.
  Scatter(std::vector<Point> offsets, ScatterProps props);
  // The data points of the marks.
  const std::vector<Point>& offsets() const { return offsets_; }
  // The typed options in force.
  const ScatterProps& props() const { return props_; }
  std::string legend_label() const override { return props_.label; }
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;
  // Draws one mark of this scatter for a legend at a page point.
  void draw_legend_sample(Renderer& renderer, const Bbox& handle_box, double markerscale) const;

 private:
  GraphicsStyle mark_style() const;
  std::vector<Point> offsets_;
  ScatterProps props_;
};

// A text at a position; "$…$" parts are math text.
class Text : public Artist {
 public:
  // A text anchored at a position in the stated coordinates.
  Text(Point position, std::string text, TextProps props, Coords coords = Coords::Data);
  // The text as given, "$" signs included.
  const std::string& text() const { return text_; }
  // Replaces the text.
  void set_text(std::string text) { text_ = std::move(text); }
  // The anchor as given.
  Point position() const { return position_; }
  // Moves the anchor.
  void set_position(Point position, Coords coords);
  // The coordinates of the anchor.
  Coords coords() const { return coords_; }
  // The typed options in force.
  const TextProps& props() const { return props_; }
  // Applies further options over the current ones.
  void set(const Json& options);
  // The anchor in display points (origin bottom-left) on the given page.
  Point anchor_pt(const Canvas& canvas) const;
  // False for a data-anchored text outside the axes box: kept, but not drawn.
  bool anchor_shown(const Canvas& canvas) const;
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;

  // A text placed at a fixed point of the page (axis decorations and legends use these).
  void set_page_anchor(Point display_pt) { page_anchor_ = display_pt; }

 private:
  struct Placement;
  Placement place(const Canvas& canvas) const;
  std::string text_;
  Point position_;
  TextProps props_;
  Coords coords_;
  std::optional<Point> page_anchor_;
};

// A text with an arrow from the text's position to the annotated point (both in data coordinates).
class Annotation : public Artist {
 public:
  // An arrow from xytext to xy, with the text (possibly empty) at xytext.
  Annotation(std::string text, Point xy, Point xytext, TextProps text_props, ArrowProps arrow);
  // The annotated point, where the arrow ends.
  Point xy() const { return xy_; }
  // The text position, where the arrow starts.
  Point xytext() const { return xytext_; }
  // The arrow's typed options.
  const ArrowProps& arrow() const { return arrow_; }
  // The text part.
  const Text& label() const { return label_; }
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;

 protected:
  void attach(Axes* axes) override;

 private:
  Path arrow_path(const Canvas& canvas) const;
  Point xy_;
  Point xytext_;
  Text label_;
  ArrowProps arrow_;
};

// One of the four lines framing the axes box.
class Spine : public Artist {
 public:
  enum class Side { Left, Right, Bottom, Top };
  // The line along one side of the axes box.
  explicit Spine(Side side);
  // The side it runs along.
  Side side() const { return side_; }
  // The properties in force.
  const SpineProps& props() const { return props_; }
  // Sets one property by name ("color", "linewidth", "linestyle", "visible", "alpha",
  // "capstyle", "joinstyle"); throws OptionError for any other name or a wrong value.
  void set(std::string_view name, const Json& value);
  // The property names a spine accepts.
  static const std::vector<std::string>& property_names() { return spine_property_names(); }
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;

 private:
  Side side_;
  SpineProps props_;
};

// The x or the y axis: tick marks, tick labels and the axis label.
class Axis : public Artist {
 public:
  enum class Direction { X, Y };
  enum class Side { Low, High };  // bottom/left or top/right

  // The axis of one direction of an axes.
  Axis(Axes& owner, Direction direction);
  // Horizontal or vertical.
  Direction direction() const { return direction_; }
  // Fixes the tick positions; labels (when given) must match them in number.
  void set_ticks(std::vector<double> positions, std::vector<std::string> labels = {});
  // Applies text options ("fontsize", "color", …) to every tick label.
  void set_tick_label_options(const Json& options);
  // Removes all ticks.
  void clear_ticks() { set_ticks({}); }
  // Goes back to positions chosen from the limits.
  void set_auto_ticks();
  // The tick positions in use: fixed ones, or nicely rounded ones inside the limits.
  std::vector<double> tick_positions() const;
  // The label text of each tick in use.
  std::vector<std::string> tick_labels() const;
  // The tick labels inside the limits as they are placed on a page, in tick order.
  std::vector<Text> tick_label_texts(const Canvas& canvas) const;
  // Applies tick parameters: "direction", "color", "length", "width", "labelsize", "labelcolor",
  // "pad" (and "labelrotation").
  void set_tick_params(const Json& options);
  // The tick parameters in force.
  const TickParams& tick_params() const { return params_; }
  // Moves ticks, tick labels and the axis label to the bottom/left or the top/right.
  void set_side(Side side) { side_ = side; }
  // Where ticks and labels are drawn.
  Side side() const { return side_; }
  // The axis label (a text that may be empty).
  Text& label() { return label_; }
  const Text& label() const { return label_; }
  // Sets the axis label text and options.
  Text& set_label(std::string text, const Json& options = {});
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;

 private:
  struct TickMark;
  std::vector<TickMark> layout_ticks(const Canvas& canvas) const;
  void place_label(const Canvas& canvas, const std::vector<TickMark>& ticks) const;
  Axes& owner_;
  Direction direction_;
  Side side_;
  std::optional<std::vector<double>> fixed_positions_;
  std::vector<std::string> fixed_labels_;
  Json tick_label_options_ = Json::object();
  TickParams params_;
  mutable Text label_;
  double label_pad_ = 4.0;
};

// The legend of an axes: one entry per labelled item, in the order the items were added.
class Legend : public Artist {
 public:
  // A legend of the labelled items of the axes it is attached to.
  explicit Legend(LegendProps props);
  // The typed options in force.
  const LegendProps& props() const { return props_; }
  // The frame patch behind the entries; carries its own id.
  Patch& frame() { return frame_; }
  const Patch& frame() const { return frame_; }
  // The labels of the entries, in order.
  std::vector<std::string> entry_labels() const;
  Bbox extent_pt(const Canvas& canvas) const override;
  void draw(Renderer& renderer, const Canvas& canvas) const override;

 protected:
  void attach(Axes* axes) override;

 private:
  struct Layout;
  std::vector<const Artist*> entries() const;
  Layout layout(const Axes& owner, const Canvas& canvas) const;
  LegendProps props_;
  Patch frame_;
};

}  // namespace plotting
