/*
 * Turns lines, patches, scatter marks, texts, annotations and spines into renderer calls.
 * Positions are kept as given and mapped again for the canvas in hand: the owning axes yield
 * display points with y up, alignment, rotation and extents are worked out there, and to_page is
 * applied last, just before drawing. Measuring and drawing follow the same geometry, so a change
 * to padding, anchoring or clipping in one has to be repeated in the other. Artists must be
 * attached to axes before extent_pt or draw is called, whereas legend samples need only the
 * properties and a handle box.
 */
#include "plotting/artists.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plotting/axes.hpp"
#include "plotting/draw_support.hpp"
#include "plotting/figure.hpp"
#include "plotting/markers.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

// Indexes ys by the length of xs, so the two must match; Line::set_data enforces that. Non-finite
// results are kept here, and callers that can't use them filter later.
std::vector<Point> data_points_pt(const Axes& axes, const std::vector<double>& xs,
                                  const std::vector<double>& ys, const Canvas& canvas) {
  std::vector<Point> points;
  points.reserve(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    points.push_back(axes.data_to_pt({xs[i], ys[i]}, canvas));
  return points;
}

std::vector<Point> page_points(const std::vector<Point>& display, const Canvas& canvas) {
  std::vector<Point> points;
  points.reserve(display.size());
  for (const Point& p : display) points.push_back(to_page(p, canvas));
  return points;
}

// Skips points with a NaN or infinite coordinate, which would otherwise spoil the bounds. With no
// finite point the result is a default-constructed box.
Bbox finite_bounds(const std::vector<Point>& points) {
  Bbox box;
  for (const Point& p : points) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) box.include(p);
  }
  return box;
}

// Gives the x inside the box that has to land on the anchor; callers negate it to get a shift. A
// box from 0 to 40 centred gives 20, so the text origin moves 20 to the left.
double aligned_x(const Bbox& box, HAlign ha) {
  switch (ha) {
    case HAlign::Left:
      return box.x0();
    case HAlign::Center:
      return (box.x0() + box.x1()) / 2;
    case HAlign::Right:
      return box.x1();
  }
  // Reached only for a value outside the enumerators, which is then treated as left aligned.
  return box.x0();
}

// With y up, Top is y1 and Bottom is y0. Baseline is 0 whatever the box, because the layout's own
// origin lies on the baseline.
double aligned_y(const Bbox& box, VAlign va) {
  switch (va) {
    case VAlign::Top:
      return box.y1();
    case VAlign::Center:
      return (box.y0() + box.y1()) / 2;
    case VAlign::Bottom:
      return box.y0();
    case VAlign::Baseline:
      return 0.0;
  }
  return 0.0;
}

std::vector<Point> corners(const Bbox& box) {
  return {{box.x0(), box.y0()}, {box.x1(), box.y0()}, {box.x1(), box.y1()}, {box.x0(), box.y1()}};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void Artist::remove() {
  // An artist that belongs to no axes is left alone.
  if (axes_ != nullptr) axes_->remove(*this);
}

Bbox Artist::window_extent() const {
  if (axes_ == nullptr) return {};
  const Canvas canvas = axes_->figure().canvas();
  const Bbox box = extent_pt(canvas);
  // An empty box is handed back before scaling, so that it stays empty.
  if (box.empty()) return box;
  // Converts points, 72 to the inch, to pixels: at 144 dpi the scale is 2, and a box from 10 to 20
  // becomes 20 to 40.
  const double scale = canvas.dpi / 72.0;
  return {box.x0() * scale, box.y0() * scale, box.x1() * scale, box.y1() * scale};
}

// A missing zorder keeps the current one, which is how the default given to the base constructor
// survives. Visibility is overwritten on every call.
void Artist::apply_common(std::optional<double> zorder, bool visible) {
  if (zorder) zorder_ = *zorder;
  visible_ = visible;
}

// ---------------------------------------------------------------------------------------------
Line::Line(std::vector<double> xs, std::vector<double> ys, LineProps props)
    : Artist(zorder::kLine), props_(std::move(props)) {
  set_data(std::move(xs), std::move(ys));
  apply_common(props_.zorder, props_.visible);
}

void Line::set_data(std::vector<double> xs, std::vector<double> ys) {
  // Checked before either member is touched, so a rejected call leaves the old data in place. The
  // constructor goes through here too.
  if (xs.size() != ys.size()) {
    throw std::invalid_argument("Line: x and y must have the same length (" +
                                std::to_string(xs.size()) + " and " + std::to_string(ys.size()) +
                                ")");
  }
  xs_ = std::move(xs);
  ys_ = std::move(ys);
}

void Line::set(const Json& options) {
  // The current properties are passed as the starting point for parsing. If parsing throws, the
  // assignment doesn't happen and the line keeps its old look.
  props_ = parse_line_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

// A line without its own colour gets a fixed blue. Stroke, markers and legend sample all take
// their colour from here, so they agree.
Color Line::line_color() const {
  return with_alpha(props_.color.value_or(Color{0.12, 0.47, 0.71, 1.0}), props_.alpha);
}

namespace {

struct MarkerPaint {
  Path path;
  GraphicsStyle style;
};

// Builds outline and paint together, for both the plot and the legend. The scale enlarges the
// outline only; the edge width stays as configured.
MarkerPaint line_marker(const LineProps& props, const Color& line_color, double scale) {
  MarkerPaint paint;
  paint.path = marker_path(props.marker, props.markersize * scale);
  const Color edge = with_alpha(props.markeredgecolor.value_or(line_color), props.alpha);
  if (marker_filled(props.marker)) {
    paint.style.fill = with_alpha(props.markerfacecolor.value_or(line_color), props.alpha);
  }
  if (props.markeredgewidth > 0.0) paint.style.stroke = edge;
  paint.style.linewidth = props.markeredgewidth;
  paint.style.join = JoinStyle::Miter;
  // An unfilled marker consists of its stroke alone, so the stroke is forced on and at least 1
  // wide. An edge width of 0 would otherwise make it vanish.
  if (!marker_filled(props.marker)) {
    paint.style.stroke = edge;
    paint.style.linewidth = std::max(props.markeredgewidth, 1.0);
  }
  return paint;
}

}  // namespace

Bbox Line::extent_pt(const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  Bbox box = finite_bounds(data_points_pt(axes, xs_, ys_, canvas));
  const double marker_half = props_.marker == MarkerKind::None ? 0.0 : props_.markersize / 2;
  // Line and marker overlap, so the larger half-size is enough: width 2 with marker size 6 pads by
  // max(1, 3) = 3.
  box = box.padded(std::max(props_.linewidth / 2, marker_half));
  // Drawing is clipped to the axes box, so the extent is cut to it as well.
  return intersection(box, axes.box_pt(canvas));
}

void Line::draw(Renderer& renderer, const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  const std::vector<Point> points = page_points(data_points_pt(axes, xs_, ys_, canvas), canvas);
  const Bbox clip = to_page(axes.box_pt(canvas), canvas);
  const Color color = line_color();
  GroupScope group(renderer, gid());
  // A single point has no segment to stroke, but it can still show a marker below.
  if (points.size() >= 2) {
    GraphicsStyle style =
        stroke_style(color, props_.linewidth, props_.pattern, props_.solid_capstyle,
                     props_.dash_capstyle, JoinStyle::Round);
    style.clip = clip;
    if (style.stroke) renderer.draw_path(Path::polyline(points), style);
  }
  if (props_.marker != MarkerKind::None) {
    MarkerPaint marker = line_marker(props_, color, 1.0);
    marker.style.clip = clip;
    std::vector<Point> shown;
    for (const Point& p : points) {
      // The polyline above receives all points, while markers are placed at finite ones only.
      if (std::isfinite(p.x) && std::isfinite(p.y)) shown.push_back(p);
    }
    renderer.draw_markers(marker.path, shown, marker.style);
  }
}

// Draws a horizontal stroke through the middle of the box with a marker at its centre. The box
// goes to the renderer unconverted, so it must already be in page coordinates. No clip is set, as
// the sample isn't tied to the axes box.
void Line::draw_legend_sample(Renderer& renderer, const Bbox& handle_box,
                              double markerscale) const {
  const Color color = line_color();
  const Point center = handle_box.center();
  GraphicsStyle style = stroke_style(color, props_.linewidth, props_.pattern, props_.solid_capstyle,
                                     props_.dash_capstyle, JoinStyle::Round);
  if (style.stroke) {
    renderer.draw_path(Path::polyline({{handle_box.x0(), center.y}, {handle_box.x1(), center.y}}),
                       style);
  }
  if (props_.marker != MarkerKind::None) {
    const MarkerPaint marker = line_marker(props_, color, markerscale);
    renderer.draw_markers(marker.path, {center}, marker.style);
  }
}

// ---------------------------------------------------------------------------------------------
Patch::Patch(std::vector<Point> vertices, PatchProps props, Coords coords)
    : Artist(zorder::kPatch),
      vertices_(std::move(vertices)),
      props_(std::move(props)),
      coords_(coords) {
  apply_common(props_.zorder, props_.visible);
}

void Patch::set(const Json& options) {
  props_ = parse_patch_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

// The edge has to come first: stroke_style replaces the whole style, so a fill set earlier would
// be lost. Without an edge colour there is no stroke, and a fill needs both the flag and a face
// colour.
GraphicsStyle Patch::graphics_style() const {
  GraphicsStyle style;
  if (props_.edgecolor) {
    style = stroke_style(with_alpha(*props_.edgecolor, props_.alpha), props_.linewidth,
                         props_.pattern, props_.capstyle, props_.capstyle, props_.joinstyle);
  }
  if (props_.fill && props_.facecolor) style.fill = with_alpha(*props_.facecolor, props_.alpha);
  return style;
}

Bbox Patch::extent_pt(const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  Bbox box;
  for (const Point& v : vertices_) box.include(axes.coords_to_pt(v, coords_, canvas));
  // Half of the edge width lies outside the outline, so a width of 2 adds 1 on each side. Without
  // an edge nothing is added.
  box = box.padded(props_.edgecolor ? props_.linewidth / 2 : 0.0);
  // Patches in data coordinates are cut to the axes box, matching the clip in draw. In other
  // coordinate systems they may reach beyond the axes.
  return coords_ == Coords::Data ? intersection(box, axes.box_pt(canvas)) : box;
}

void Patch::draw(Renderer& renderer, const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  std::vector<Point> points;
  for (const Point& v : vertices_)
    points.push_back(to_page(axes.coords_to_pt(v, coords_, canvas), canvas));
  GraphicsStyle style = graphics_style();
  if (coords_ == Coords::Data) style.clip = to_page(axes.box_pt(canvas), canvas);
  GroupScope group(renderer, gid());
  if ((style.fill || style.stroke) && points.size() >= 2) {
    renderer.draw_path(Path::polygon(points), style);
  }
}

// Shows the patch's paint on a square-cornered rectangle filling the handle box; the vertices play
// no part.
void Patch::draw_legend_sample(Renderer& renderer, const Bbox& handle_box) const {
  const GraphicsStyle style = graphics_style();
  if (style.fill || style.stroke) renderer.draw_path(Path::rounded_rect(handle_box, 0.0), style);
}

// ---------------------------------------------------------------------------------------------
Scatter::Scatter(std::vector<Point> offsets, ScatterProps props)
    : Artist(zorder::kPatch), offsets_(std::move(offsets)), props_(std::move(props)) {
  apply_common(props_.zorder, props_.visible);
}

// The edge falls back to the face colour. Filled markers are stroked only for a positive width,
// whereas unfilled ones are stroked at no less than 1 so that they remain visible.
GraphicsStyle Scatter::mark_style() const {
  const Color face = with_alpha(props_.color.value_or(Color{0.12, 0.47, 0.71, 1.0}), props_.alpha);
  GraphicsStyle style;
  if (marker_filled(props_.marker)) style.fill = face;
  const Color edge = props_.edgecolor ? with_alpha(*props_.edgecolor, props_.alpha) : face;
  if (props_.linewidth > 0.0 || !marker_filled(props_.marker)) style.stroke = edge;
  style.linewidth =
      marker_filled(props_.marker) ? props_.linewidth : std::max(props_.linewidth, 1.0);
  style.join = JoinStyle::Miter;
  return style;
}

Bbox Scatter::extent_pt(const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  Bbox box;
  for (const Point& p : offsets_) box.include(axes.data_to_pt(p, canvas));
  // The size property acts as an area, so its root is the marker's width: size 36 with line width
  // 1 pads by 6 / 2 + 0.5 = 3.5.
  return intersection(box.padded(std::sqrt(props_.size) / 2 + props_.linewidth / 2),
                      axes.box_pt(canvas));
}

void Scatter::draw(Renderer& renderer, const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  std::vector<Point> points;
  for (const Point& p : offsets_) {
    const Point page = to_page(axes.data_to_pt(p, canvas), canvas);
    if (std::isfinite(page.x) && std::isfinite(page.y)) points.push_back(page);
  }
  GraphicsStyle style = mark_style();
  style.clip = to_page(axes.box_pt(canvas), canvas);
  GroupScope group(renderer, gid());
  renderer.draw_markers(marker_path(props_.marker, std::sqrt(props_.size)), points, style);
}

void Scatter::draw_legend_sample(Renderer& renderer, const Bbox& handle_box,
                                 double markerscale) const {
  // The scale applies after the root, so it multiplies the width and not the area: size 36 at
  // scale 2 gives a marker 12 wide.
  renderer.draw_markers(marker_path(props_.marker, std::sqrt(props_.size) * markerscale),
                        {handle_box.center()}, mark_style());
}

// ---------------------------------------------------------------------------------------------
struct Text::Placement {
  TextLayout layout;
  Point origin;  // display points
  double angle;  // degrees
  Bbox extent;   // display points, box included
  // Copied from the properties; when it has no value the text is drawn without a frame.
  std::optional<BoxProps> box;
};

Text::Text(Point position, std::string text, TextProps props, Coords coords)
    : Artist(zorder::kText),
      text_(std::move(text)),
      position_(position),
      props_(std::move(props)),
      coords_(coords) {
  apply_common(props_.zorder, props_.visible);
}

void Text::set_position(Point position, Coords coords) {
  position_ = position;
  coords_ = coords;
  // anchor_pt prefers the page anchor, so the new position would have no effect if the old anchor
  // were kept.
  page_anchor_.reset();
}

void Text::set(const Json& options) {
  props_ = parse_text_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

Point Text::anchor_pt(const Canvas& canvas) const {
  if (page_anchor_) return *page_anchor_;
  return owning_axes(*this).coords_to_pt(position_, coords_, canvas);
}

// Text is drawn unclipped, so data-anchored text is shown whole or not at all, depending on its
// anchor. The small padding keeps an anchor lying exactly on the axes edge from being lost to
// rounding. Text with a page anchor or in other coordinates is exempt.
bool Text::anchor_shown(const Canvas& canvas) const {
  if (page_anchor_ || coords_ != Coords::Data) return true;
  const Point anchor = anchor_pt(canvas);
  return std::isfinite(anchor.x) && std::isfinite(anchor.y) &&
         owning_axes(*this).box_pt(canvas).padded(1e-6).contains(anchor);
}

// Lays out the text unrotated, finds the shift that puts the aligned spot on the anchor, then
// measures the turned frame. Both extent_pt and draw use the result.
Text::Placement Text::place(const Canvas& canvas) const {
  Placement placement;
  placement.layout = owning_axes(*this).figure().text_engine().layout(text_, props_.fontsize,
                                                                      props_.fontweight, props_.ha);
  placement.angle = props_.rotation;
  const Point anchor = anchor_pt(canvas);
  const Bbox& box = placement.layout.box;
  Point offset;  // from the anchor to the text origin, on screen
  // Anchor mode aligns the unrotated box and turns the shift with it, so the text pivots on its
  // anchor. The other mode aligns the bounds of the turned box. For a 40 by 10 box aligned left
  // and bottom, a quarter turn taking (x, y) to (-y, x) gives no shift in the first mode, but 10
  // to the right in the second, as the turned box spans -10 to 0.
  if (props_.rotation_mode == RotationMode::Anchor) {
    offset = rotated({-aligned_x(box, props_.ha), -aligned_y(box, props_.va)}, placement.angle);
  } else {
    std::vector<Point> turned;
    for (const Point& corner : corners(box)) turned.push_back(rotated(corner, placement.angle));
    const Bbox turned_box = Bbox::around(turned);
    const double baseline_y =
        props_.va == VAlign::Baseline ? 0.0 : aligned_y(turned_box, props_.va);
    offset = {-aligned_x(turned_box, props_.ha), -baseline_y};
  }
  placement.origin = {anchor.x + offset.x, anchor.y + offset.y};
  placement.box = props_.bbox;
  Bbox frame = box;
  if (placement.box) {
    // A fractional padding is relative to the font size, so 0.3 at size 10 is 3 points; otherwise
    // the padding is already in points.
    const double pad = placement.box->pad_fraction ? *placement.box->pad_fraction * props_.fontsize
                                                   : placement.box->pad;
    frame = box.padded(pad);
  }
  for (const Point& corner : corners(frame)) {
    const Point turned = rotated(corner, placement.angle);
    const Point shown{placement.origin.x + turned.x, placement.origin.y + turned.y};
    placement.extent.include(shown);
  }
  // Empty text without a frame draws nothing and must not add its anchor to the extent. With a
  // frame it still counts, because draw paints the frame even around empty text.
  if (text_.empty() && !placement.box) placement.extent = {};
  return placement;
}

Bbox Text::extent_pt(const Canvas& canvas) const {
  if (!anchor_shown(canvas)) return {};
  return place(canvas).extent;
}

void Text::draw(Renderer& renderer, const Canvas& canvas) const {
  if (!anchor_shown(canvas)) return;
  const Placement placement = place(canvas);
  GroupScope group(renderer, gid());
  if (placement.box) {
    const BoxProps& box = *placement.box;
    // Must follow the same rule as place, or the painted frame and the reported extent would
    // differ.
    const double pad = box.pad_fraction ? *box.pad_fraction * props_.fontsize : box.pad;
    const Bbox frame = placement.layout.box.padded(pad);
    const double radius = box.style == BoxStyle::Round ? std::min(pad, frame.height() / 2) : 0.0;
    const Point origin = placement.origin;
    const double angle = placement.angle;
    // The frame is turned about the text origin, moved into place and only then converted to the
    // page. Rotation works with y up, so converting first would change what the angle means.
    const Path outline = Path::rounded_rect(frame, radius).mapped([&](Point p) {
      const Point turned = rotated(p, angle);
      return to_page(Point{origin.x + turned.x, origin.y + turned.y}, canvas);
    });
    GraphicsStyle style;
    style.fill = with_alpha(box.facecolor, box.alpha);
    if (box.linewidth > 0.0) style.stroke = with_alpha(box.edgecolor, box.alpha);
    style.linewidth = box.linewidth;
    style.join = JoinStyle::Miter;
    renderer.draw_path(outline, style);
  }
  // Comes after the frame, which would otherwise cover the glyphs.
  if (!text_.empty()) {
    renderer.draw_text(placement.layout, to_page(placement.origin, canvas), placement.angle,
                       with_alpha(props_.color, props_.alpha));
  }
}

// ---------------------------------------------------------------------------------------------
Annotation::Annotation(std::string text, Point xy, Point xytext, TextProps text_props,
                       ArrowProps arrow)
    : Artist(zorder::kText),
      xy_(xy),
      xytext_(xytext),
      label_(xytext, std::move(text), std::move(text_props)),
      arrow_(arrow) {
  // Stacking order and visibility come from the text properties, so arrow and label share them.
  apply_common(label_.props().zorder, label_.props().visible);
}

namespace {

// An arrow from start to end in display points (y up).
Path arrow_outline(Point start, Point end, const ArrowProps& arrow, double fontsize) {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  // Both ends are pulled in by shrink, so nothing is left of an arrow this short. With zero shrink
  // this also catches coinciding ends, before the division by length below.
  if (length <= 2 * arrow.shrink) return {};
  const Point dir{dx / length, dy / length};
  // The direction turned a quarter to the left, used to measure sideways from the shaft.
  const Point normal{-dir.y, dir.x};
  const Point from{start.x + dir.x * arrow.shrink, start.y + dir.y * arrow.shrink};
  const Point to{end.x - dir.x * arrow.shrink, end.y - dir.y * arrow.shrink};
  const auto at = [&](Point base, double along, double across) {
    return Point{base.x + dir.x * along + normal.x * across,
                 base.y + dir.y * along + normal.y * across};
  };
  Path path;
  if (arrow.style == ArrowStyle::Wedge) {
    // The wedge is 0.3 of the font size wide at its tail, 1.5 on each side at size 10, and narrows
    // to a point at the target.
    const double half_tail = 0.3 * fontsize / 2;
    path = Path::polygon({at(from, 0, half_tail), to, at(from, 0, -half_tail)});
    return path;
  }
  // The head is capped at nine tenths of the shortened arrow so that some shaft remains. At font
  // size 10, length 5 and shrink 1, it is min(4, 2.7) = 2.7.
  const double head_length = std::min(0.4 * fontsize, (length - 2 * arrow.shrink) * 0.9);
  const double half_head = 0.2 * fontsize;
  if (arrow.style == ArrowStyle::FilledHead) {
    path.move_to(from);
    // The shaft ends at the base of the head, so its stroke doesn't blunt the tip. The head
    // follows as a closed triangle of its own.
    path.line_to(at(to, -head_length, 0));
    path.move_to(to);
    path.line_to(at(to, -head_length, half_head));
    path.line_to(at(to, -head_length, -half_head));
    path.close();
    return path;
  }
  path.move_to(from);
  path.line_to(to);
  // Both barbs form one stroke through the tip, so they are joined there.
  path.move_to(at(to, -head_length, half_head));
  path.line_to(to);
  path.line_to(at(to, -head_length, -half_head));
  return path;
}

}  // namespace

void Annotation::attach(Axes* axes) {
  Artist::attach(axes);
  // The label is an artist of its own and looks up its axes itself, so it has to be attached along
  // with the annotation.
  label_.attach(axes);
}

// The arrow runs from the text position to the annotated point, both in data coordinates. It is
// shaped in display points, where lengths tied to the font size make sense, and converted
// afterwards.
Path Annotation::arrow_path(const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  const Point start = axes.data_to_pt(xytext_, canvas);
  const Point end = axes.data_to_pt(xy_, canvas);
  return arrow_outline(start, end, arrow_, label_.props().fontsize).mapped([&](Point p) {
    return to_page(p, canvas);
  });
}

Bbox Annotation::extent_pt(const Canvas& canvas) const {
  // The path is already in page coordinates, so its bounds go through to_page again to return to
  // display points, where the label's extent is measured. This relies on the conversion being its
  // own inverse.
  Bbox box = to_page(arrow_path(canvas).bounds(), canvas).padded(arrow_.linewidth / 2);
  box.include(label_.extent_pt(canvas));
  return box;
}

void Annotation::draw(Renderer& renderer, const Canvas& canvas) const {
  GroupScope group(renderer, gid());
  const Path path = arrow_path(canvas);
  if (!path.empty()) {
    const Color color = with_alpha(arrow_.color, arrow_.alpha);
    GraphicsStyle style;
    // An open head has no fill, so it is stroked at a width of at least 0.5 even when the width is
    // 0. The other styles are filled and may do without a stroke.
    if (arrow_.linewidth > 0.0 || arrow_.style == ArrowStyle::OpenHead) style.stroke = color;
    style.linewidth =
        arrow_.style == ArrowStyle::OpenHead ? std::max(arrow_.linewidth, 0.5) : arrow_.linewidth;
    if (arrow_.style != ArrowStyle::OpenHead) style.fill = color;
    style.join = JoinStyle::Miter;
    renderer.draw_path(path, style);
  }
  // The label is drawn last so that it lies over the arrow's tail.
  label_.draw(renderer, canvas);
}

// ---------------------------------------------------------------------------------------------
Spine::Spine(Side side) : Artist(zorder::kAxisDecoration), side_(side) {}

void Spine::set(std::string_view name, const Json& value) {
  set_spine_property(props_, name, value);
  // Visibility is held both in the properties, which extent_pt and draw check, and in the base
  // class; this keeps the two in step.
  set_visible(props_.visible);
}

namespace {

std::pair<Point, Point> spine_ends(Spine::Side side, const Bbox& box) {
  switch (side) {
    case Spine::Side::Left:
      return {{box.x0(), box.y0()}, {box.x0(), box.y1()}};
    case Spine::Side::Right:
      return {{box.x1(), box.y0()}, {box.x1(), box.y1()}};
    case Spine::Side::Bottom:
      return {{box.x0(), box.y0()}, {box.x1(), box.y0()}};
    case Spine::Side::Top:
      return {{box.x0(), box.y1()}, {box.x1(), box.y1()}};
  }
  return {};
}

}  // namespace

Bbox Spine::extent_pt(const Canvas& canvas) const {
  if (!props_.visible) return {};
  const auto [from, to] = spine_ends(side_, owning_axes(*this).box_pt(canvas));
  // The bare edge has no thickness, so half the line width is added around it. The spine straddles
  // the axes border and is therefore not cut to the axes box.
  return Bbox::around({from, to}).padded(props_.linewidth / 2);
}

void Spine::draw(Renderer& renderer, const Canvas& canvas) const {
  if (!props_.visible) return;
  const auto [from, to] = spine_ends(side_, owning_axes(*this).box_pt(canvas));
  const GraphicsStyle style =
      stroke_style(with_alpha(props_.color, props_.alpha), props_.linewidth, props_.pattern,
                   props_.capstyle, props_.capstyle, props_.joinstyle);
  GroupScope group(renderer, gid());
  if (style.stroke) {
    renderer.draw_path(Path::polyline({to_page(from, canvas), to_page(to, canvas)}), style);
  }
}

}  // namespace plotting
