#include "plotting/artists.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "plotting/axes.hpp"
#include "plotting/figure.hpp"
#include "plotting/markers.hpp"
#include "plotting/text_layout.hpp"

namespace plotting {
namespace {

Point to_page(Point display_pt, const Canvas& canvas) {
  return {display_pt.x, canvas.height_pt - display_pt.y};
}

Bbox to_page(const Bbox& box, const Canvas& canvas) {
  if (box.empty()) return box;
  return {box.x0(), canvas.height_pt - box.y1(), box.x1(), canvas.height_pt - box.y0()};
}

Bbox intersection(const Bbox& a, const Bbox& b) {
  if (!a.overlaps(b)) return {};
  return {std::max(a.x0(), b.x0()), std::max(a.y0(), b.y0()), std::min(a.x1(), b.x1()),
          std::min(a.y1(), b.y1())};
}

Rgba with_alpha(Rgba color, std::optional<double> alpha) {
  if (alpha) color[3] = *alpha;
  return color;
}

// Stroke, dash and cap settings shared by lines, patch edges and spines.
GraphicsStyle stroke_style(const Rgba& color, double width, const LinePattern& pattern,
                           CapStyle solid_cap, CapStyle dash_cap, JoinStyle join) {
  GraphicsStyle style;
  if (pattern.drawn && width > 0.0) style.stroke = color;
  style.linewidth = width;
  style.dashes = pattern.scaled(width);
  style.cap = style.dashes.empty() ? solid_cap : dash_cap;
  style.join = join;
  return style;
}

class GroupScope {
 public:
  GroupScope(Renderer& renderer, const std::string& id) : renderer_(renderer) {
    renderer_.open_group(id);
  }
  ~GroupScope() { renderer_.close_group(); }
  GroupScope(const GroupScope&) = delete;
  GroupScope& operator=(const GroupScope&) = delete;

 private:
  Renderer& renderer_;
};

Axes& owning_axes(const Artist& artist) {
  if (artist.axes() == nullptr) throw std::logic_error("artist is not in an axes");
  return *artist.axes();
}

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

Bbox finite_bounds(const std::vector<Point>& points) {
  Bbox box;
  for (const Point& p : points) {
    if (std::isfinite(p.x) && std::isfinite(p.y)) box.include(p);
  }
  return box;
}

double aligned_x(const Bbox& box, HAlign ha) {
  switch (ha) {
    case HAlign::Left:
      return box.x0();
    case HAlign::Center:
      return (box.x0() + box.x1()) / 2;
    case HAlign::Right:
      return box.x1();
  }
  return box.x0();
}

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
  if (axes_ != nullptr) axes_->remove(*this);
}

Bbox Artist::window_extent() const {
  if (axes_ == nullptr) return {};
  const Canvas canvas = axes_->figure().canvas();
  const Bbox box = extent_pt(canvas);
  if (box.empty()) return box;
  const double scale = canvas.dpi / 72.0;
  return {box.x0() * scale, box.y0() * scale, box.x1() * scale, box.y1() * scale};
}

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
  if (xs.size() != ys.size()) {
    throw std::invalid_argument("Line: x and y must have the same length (" +
                                std::to_string(xs.size()) + " and " + std::to_string(ys.size()) +
                                ")");
  }
  xs_ = std::move(xs);
  ys_ = std::move(ys);
}

void Line::set(const Options& options) {
  props_ = parse_line_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

Rgba Line::line_color() const {
  return with_alpha(props_.color.value_or(Rgba{0.12, 0.47, 0.71, 1.0}), props_.alpha);
}

namespace {

struct MarkerPaint {
  Path path;
  GraphicsStyle style;
};

MarkerPaint line_marker(const LineProps& props, const Rgba& line_color, double scale) {
  MarkerPaint paint;
  paint.path = marker_path(props.marker, props.markersize * scale);
  const Rgba edge = with_alpha(props.markeredgecolor.value_or(line_color), props.alpha);
  if (marker_filled(props.marker)) {
    paint.style.fill = with_alpha(props.markerfacecolor.value_or(line_color), props.alpha);
  }
  if (props.markeredgewidth > 0.0) paint.style.stroke = edge;
  paint.style.linewidth = props.markeredgewidth;
  paint.style.join = JoinStyle::Miter;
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
  box = box.padded(std::max(props_.linewidth / 2, marker_half));
  return intersection(box, axes.box_pt(canvas));
}

void Line::draw(Renderer& renderer, const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  const std::vector<Point> points = page_points(data_points_pt(axes, xs_, ys_, canvas), canvas);
  const Bbox clip = to_page(axes.box_pt(canvas), canvas);
  const Rgba color = line_color();
  GroupScope group(renderer, gid());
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
      if (std::isfinite(p.x) && std::isfinite(p.y)) shown.push_back(p);
    }
    renderer.draw_markers(marker.path, shown, marker.style);
  }
}

void Line::draw_legend_sample(Renderer& renderer, const Bbox& handle_box,
                              double markerscale) const {
  const Rgba color = line_color();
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

void Patch::set(const Options& options) {
  props_ = parse_patch_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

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
  box = box.padded(props_.edgecolor ? props_.linewidth / 2 : 0.0);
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

void Patch::draw_legend_sample(Renderer& renderer, const Bbox& handle_box) const {
  const GraphicsStyle style = graphics_style();
  if (style.fill || style.stroke) renderer.draw_path(Path::rounded_rect(handle_box, 0.0), style);
}

// ---------------------------------------------------------------------------------------------
Scatter::Scatter(std::vector<Point> offsets, ScatterProps props)
    : Artist(zorder::kPatch), offsets_(std::move(offsets)), props_(std::move(props)) {
  apply_common(props_.zorder, props_.visible);
}

GraphicsStyle Scatter::mark_style() const {
  const Rgba face = with_alpha(props_.color.value_or(Rgba{0.12, 0.47, 0.71, 1.0}), props_.alpha);
  GraphicsStyle style;
  if (marker_filled(props_.marker)) style.fill = face;
  const Rgba edge = props_.edgecolor ? with_alpha(*props_.edgecolor, props_.alpha) : face;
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
  renderer.draw_markers(marker_path(props_.marker, std::sqrt(props_.size) * markerscale),
                        {handle_box.center()}, mark_style());
}

// ---------------------------------------------------------------------------------------------
struct Text::Placement {
  TextLayout layout;
  Point origin;  // display points
  double angle;  // degrees
  Bbox extent;   // display points, box included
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
  page_anchor_.reset();
}

void Text::set(const Options& options) {
  props_ = parse_text_options(options, props_);
  apply_common(props_.zorder, props_.visible);
}

Point Text::anchor_pt(const Canvas& canvas) const {
  if (page_anchor_) return *page_anchor_;
  return owning_axes(*this).coords_to_pt(position_, coords_, canvas);
}

bool Text::anchor_shown(const Canvas& canvas) const {
  if (page_anchor_ || coords_ != Coords::Data) return true;
  const Point anchor = anchor_pt(canvas);
  return std::isfinite(anchor.x) && std::isfinite(anchor.y) &&
         owning_axes(*this).box_pt(canvas).padded(1e-6).contains(anchor);
}

Text::Placement Text::place(const Canvas& canvas) const {
  Placement placement;
  placement.layout = layout_text(text_, props_.fontsize, props_.fontweight, props_.ha);
  placement.angle = props_.rotation;
  const Point anchor = anchor_pt(canvas);
  const Bbox& box = placement.layout.box;
  Point offset;  // from the anchor to the text origin, on screen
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
    const double pad = placement.box->pad_fraction ? *placement.box->pad_fraction * props_.fontsize
                                                   : placement.box->pad;
    frame = box.padded(pad);
  }
  for (const Point& corner : corners(frame)) {
    const Point turned = rotated(corner, placement.angle);
    const Point shown{placement.origin.x + turned.x, placement.origin.y + turned.y};
    placement.extent.include(shown);
  }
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
    const double pad = box.pad_fraction ? *box.pad_fraction * props_.fontsize : box.pad;
    const Bbox frame = placement.layout.box.padded(pad);
    const double radius = box.style == BoxStyle::Round ? std::min(pad, frame.height() / 2) : 0.0;
    const Point origin = placement.origin;
    const double angle = placement.angle;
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
  apply_common(label_.props().zorder, label_.props().visible);
}

namespace {

// An arrow from start to end in display points (y up).
Path arrow_outline(Point start, Point end, const ArrowProps& arrow, double fontsize) {
  const double dx = end.x - start.x;
  const double dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  if (length <= 2 * arrow.shrink) return {};
  const Point dir{dx / length, dy / length};
  const Point normal{-dir.y, dir.x};
  const Point from{start.x + dir.x * arrow.shrink, start.y + dir.y * arrow.shrink};
  const Point to{end.x - dir.x * arrow.shrink, end.y - dir.y * arrow.shrink};
  const auto at = [&](Point base, double along, double across) {
    return Point{base.x + dir.x * along + normal.x * across,
                 base.y + dir.y * along + normal.y * across};
  };
  Path path;
  if (arrow.style == ArrowStyle::Wedge) {
    const double half_tail = 0.3 * fontsize / 2;
    path = Path::polygon({at(from, 0, half_tail), to, at(from, 0, -half_tail)});
    return path;
  }
  const double head_length = std::min(0.4 * fontsize, (length - 2 * arrow.shrink) * 0.9);
  const double half_head = 0.2 * fontsize;
  if (arrow.style == ArrowStyle::FilledHead) {
    path.move_to(from);
    path.line_to(at(to, -head_length, 0));
    path.move_to(to);
    path.line_to(at(to, -head_length, half_head));
    path.line_to(at(to, -head_length, -half_head));
    path.close();
    return path;
  }
  path.move_to(from);
  path.line_to(to);
  path.move_to(at(to, -head_length, half_head));
  path.line_to(to);
  path.line_to(at(to, -head_length, -half_head));
  return path;
}

}  // namespace

void Annotation::attach(Axes* axes) {
  Artist::attach(axes);
  label_.attach(axes);
}

Path Annotation::arrow_path(const Canvas& canvas) const {
  const Axes& axes = owning_axes(*this);
  const Point start = axes.data_to_pt(xytext_, canvas);
  const Point end = axes.data_to_pt(xy_, canvas);
  return arrow_outline(start, end, arrow_, label_.props().fontsize).mapped([&](Point p) {
    return to_page(p, canvas);
  });
}

Bbox Annotation::extent_pt(const Canvas& canvas) const {
  Bbox box = to_page(arrow_path(canvas).bounds(), canvas).padded(arrow_.linewidth / 2);
  box.include(label_.extent_pt(canvas));
  return box;
}

void Annotation::draw(Renderer& renderer, const Canvas& canvas) const {
  GroupScope group(renderer, gid());
  const Path path = arrow_path(canvas);
  if (!path.empty()) {
    const Rgba color = with_alpha(arrow_.color, arrow_.alpha);
    GraphicsStyle style;
    if (arrow_.linewidth > 0.0 || arrow_.style == ArrowStyle::OpenHead) style.stroke = color;
    style.linewidth =
        arrow_.style == ArrowStyle::OpenHead ? std::max(arrow_.linewidth, 0.5) : arrow_.linewidth;
    if (arrow_.style != ArrowStyle::OpenHead) style.fill = color;
    style.join = JoinStyle::Miter;
    renderer.draw_path(path, style);
  }
  label_.draw(renderer, canvas);
}

// ---------------------------------------------------------------------------------------------
Spine::Spine(Side side) : Artist(zorder::kAxisDecoration), side_(side) {}

void Spine::set(std::string_view name, const Options& value) {
  set_spine_property(props_, name, value);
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

// ---------------------------------------------------------------------------------------------
namespace {

// A step of 1, 2, 2.5 or 5 times a power of ten giving at most about nine ticks.
std::vector<double> nice_ticks(double low, double high) {
  if (low > high) std::swap(low, high);
  const double span = high - low;
  if (!(span > 0.0) || !std::isfinite(span)) return {};
  const double raw = span / 8.0;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude * 10.0;
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (magnitude * factor >= raw) {
      step = magnitude * factor;
      break;
    }
  }
  std::vector<double> ticks;
  const double tolerance = step * 1e-9;
  for (double k = std::ceil((low - tolerance) / step); k * step <= high + tolerance; k += 1.0) {
    const double tick = k * step;
    ticks.push_back(std::abs(tick) < tolerance ? 0.0 : tick);
  }
  return ticks;
}

std::string general_number(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value == 0.0 ? 0.0 : value);
  return buffer;
}

}  // namespace

struct Axis::TickMark {
  Point edge;  // display points where the tick meets the axes box
  Text text;
};

Axis::Axis(Axes& owner, Direction direction)
    : Artist(zorder::kAxisDecoration),
      owner_(owner),
      direction_(direction),
      side_(Side::Low),
      label_({0, 0}, "", TextProps{}) {}

void Axis::set_ticks(std::vector<double> positions, std::vector<std::string> labels) {
  if (!labels.empty() && labels.size() != positions.size()) {
    throw std::invalid_argument("Axis: " + std::to_string(labels.size()) + " labels for " +
                                std::to_string(positions.size()) + " ticks");
  }
  fixed_positions_ = std::move(positions);
  fixed_labels_ = std::move(labels);
}

void Axis::set_tick_label_options(const Options& options) {
  parse_text_options(options);  // refuse bad options now, not at drawing time
  for (const auto& [key, value] : options.items()) tick_label_options_[key] = value;
}

void Axis::set_auto_ticks() {
  fixed_positions_.reset();
  fixed_labels_.clear();
}

std::vector<double> Axis::tick_positions() const {
  if (fixed_positions_) return *fixed_positions_;
  const auto [low, high] = direction_ == Direction::X ? owner_.xlim() : owner_.ylim();
  return nice_ticks(low, high);
}

std::vector<std::string> Axis::tick_labels() const {
  const std::vector<double> positions = tick_positions();
  if (fixed_positions_ && !fixed_labels_.empty()) return fixed_labels_;
  std::vector<std::string> labels;
  for (const double position : positions) labels.push_back(general_number(position));
  return labels;
}

void Axis::set_tick_params(const Options& options) {
  params_ = parse_tick_params(options, params_);
}

Text& Axis::set_label(std::string text, const Options& options) {
  label_.set_text(std::move(text));
  label_.set(options);
  return label_;
}

std::vector<Axis::TickMark> Axis::layout_ticks(const Canvas& canvas) const {
  const Bbox box = owner_.box_pt(canvas);
  const auto [low, high] = direction_ == Direction::X ? owner_.xlim() : owner_.ylim();
  const double tolerance = std::abs(high - low) * 1e-9;
  const std::vector<double> positions = tick_positions();
  const std::vector<std::string> labels = tick_labels();
  const double outward =
      params_.direction == TickDirection::In
          ? 0.0
          : (params_.direction == TickDirection::Out ? params_.length : params_.length / 2);
  const double gap = std::max(outward, 0.0) + params_.pad;
  TextProps label_props;
  label_props.fontsize = params_.labelsize;
  label_props.color = params_.labelcolor;
  label_props.rotation = params_.labelrotation;
  label_props = parse_text_options(tick_label_options_, label_props);

  std::vector<TickMark> ticks;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const double value = positions[i];
    if (value < std::min(low, high) - tolerance || value > std::max(low, high) + tolerance)
      continue;
    TextProps props = label_props;
    Point edge;
    Point anchor;
    if (direction_ == Direction::X) {
      edge = owner_.data_to_pt({value, low}, canvas);
      edge.y = side_ == Side::Low ? box.y0() : box.y1();
      anchor = {edge.x, side_ == Side::Low ? edge.y - gap : edge.y + gap};
      props.ha = HAlign::Center;
      props.va = side_ == Side::Low ? VAlign::Top : VAlign::Bottom;
    } else {
      edge = owner_.data_to_pt({low, value}, canvas);
      edge.x = side_ == Side::Low ? box.x0() : box.x1();
      anchor = {side_ == Side::Low ? edge.x - gap : edge.x + gap, edge.y};
      props.ha = side_ == Side::Low ? HAlign::Right : HAlign::Left;
      props.va = VAlign::Center;
    }
    TickMark tick{edge, Text(anchor, labels[i], props)};
    tick.text.set_page_anchor(anchor);
    tick.text.axes_ = &owner_;
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

void Axis::place_label(const Canvas& canvas, const std::vector<TickMark>& ticks) const {
  const Bbox box = owner_.box_pt(canvas);
  Bbox labels_box;
  for (const TickMark& tick : ticks) labels_box.include(tick.text.extent_pt(canvas));
  const double outward = params_.direction == TickDirection::In ? 0.0 : params_.length;
  Options placement;
  Point anchor;
  if (direction_ == Direction::X) {
    const bool low = side_ == Side::Low;
    const double edge = low ? (labels_box.empty() ? box.y0() - outward : labels_box.y0())
                            : (labels_box.empty() ? box.y1() + outward : labels_box.y1());
    anchor = {box.center().x, low ? edge - label_pad_ : edge + label_pad_};
    placement = {{"ha", "center"}, {"va", low ? "top" : "bottom"}, {"rotation", 0}};
  } else {
    const bool low = side_ == Side::Low;
    const double edge = low ? (labels_box.empty() ? box.x0() - outward : labels_box.x0())
                            : (labels_box.empty() ? box.x1() + outward : labels_box.x1());
    anchor = {low ? edge - label_pad_ : edge + label_pad_, box.center().y};
    placement = {{"ha", "center"},
                 {"va", low ? "bottom" : "top"},
                 {"rotation", 90},
                 {"rotation_mode", "anchor"}};
  }
  label_.set(placement);
  label_.set_page_anchor(anchor);
}

Bbox Axis::extent_pt(const Canvas& canvas) const {
  const std::vector<TickMark> ticks = layout_ticks(canvas);
  Bbox box;
  const double outward = params_.direction == TickDirection::In ? 0.0 : params_.length;
  for (const TickMark& tick : ticks) {
    box.include(tick.text.extent_pt(canvas));
    box.include(tick.edge);
    const double sign = side_ == Side::Low ? -1.0 : 1.0;
    box.include(direction_ == Direction::X ? Point{tick.edge.x, tick.edge.y + sign * outward}
                                           : Point{tick.edge.x + sign * outward, tick.edge.y});
  }
  if (!label_.text().empty()) {
    place_label(canvas, ticks);
    box.include(label_.extent_pt(canvas));
  }
  return box;
}

void Axis::draw(Renderer& renderer, const Canvas& canvas) const {
  const std::vector<TickMark> ticks = layout_ticks(canvas);
  GroupScope group(renderer, gid());
  if (!ticks.empty() && params_.length > 0.0 && params_.width > 0.0) {
    const double sign = side_ == Side::Low ? -1.0 : 1.0;
    double inner = 0.0;
    double outer = params_.length;
    if (params_.direction == TickDirection::In) {
      inner = -params_.length;
      outer = 0.0;
    } else if (params_.direction == TickDirection::InOut) {
      inner = -params_.length / 2;
      outer = params_.length / 2;
    }
    Path marks;
    for (const TickMark& tick : ticks) {
      const Point from = direction_ == Direction::X
                             ? Point{tick.edge.x, tick.edge.y + sign * inner}
                             : Point{tick.edge.x + sign * inner, tick.edge.y};
      const Point to = direction_ == Direction::X ? Point{tick.edge.x, tick.edge.y + sign * outer}
                                                  : Point{tick.edge.x + sign * outer, tick.edge.y};
      marks.move_to(to_page(from, canvas));
      marks.line_to(to_page(to, canvas));
    }
    GraphicsStyle style;
    style.stroke = params_.color;
    style.linewidth = params_.width;
    style.cap = CapStyle::Butt;
    renderer.draw_path(marks, style);
  }
  for (const TickMark& tick : ticks) tick.text.draw(renderer, canvas);
  if (!label_.text().empty() && label_.visible()) {
    place_label(canvas, ticks);
    label_.draw(renderer, canvas);
  }
}

// ---------------------------------------------------------------------------------------------
struct Legend::Layout {
  struct Entry {
    const Artist* item;
    Bbox handle;        // display points
    Point text_anchor;  // display points, left end of the baseline-centred label
    std::string label;
  };
  Bbox frame;  // display points
  std::vector<Entry> entries;
  std::optional<Point> title_anchor;
};

Legend::Legend(LegendProps props)
    : Artist(zorder::kLegend), props_(std::move(props)), frame_({}, PatchProps{}) {
  PatchProps frame_props;
  frame_props.facecolor = props_.facecolor;
  frame_props.edgecolor = props_.edgecolor;
  frame_props.alpha = props_.framealpha;
  frame_props.linewidth = 1.0;
  frame_ = Patch({}, frame_props, Coords::AxesFraction);
}

void Legend::attach(Axes* axes) {
  Artist::attach(axes);
  frame_.attach(axes);
}

std::vector<const Artist*> Legend::entries() const {
  std::vector<const Artist*> items;
  if (axes() == nullptr) return items;
  for (const auto& artist : axes()->artists()) {
    const std::string label = artist->legend_label();
    if (label.empty() || label.front() == '_') continue;
    if (dynamic_cast<const Line*>(artist.get()) || dynamic_cast<const Patch*>(artist.get()) ||
        dynamic_cast<const Scatter*>(artist.get())) {
      items.push_back(artist.get());
    }
  }
  return items;
}

std::vector<std::string> Legend::entry_labels() const {
  std::vector<std::string> labels;
  for (const Artist* item : entries()) labels.push_back(item->legend_label());
  return labels;
}

namespace {

// Legend corner positions in the order "best" tries them.
constexpr std::array<std::string_view, 10> kLegendLocations{
    "upper right", "upper left",   "lower left",   "lower right",  "right",
    "center left", "center right", "lower center", "upper center", "center"};

Bbox place_box(std::string_view loc, double width, double height, const Bbox& area, double pad) {
  double x = area.x0() + pad;
  double y = area.y1() - pad - height;
  if (loc.find("right") != std::string_view::npos) x = area.x1() - pad - width;
  if (loc == "center" || loc == "lower center" || loc == "upper center") {
    x = area.center().x - width / 2;
  }
  if (loc.find("lower") != std::string_view::npos) y = area.y0() + pad;
  if (loc == "right" || loc == "center" || loc == "center left" || loc == "center right") {
    y = area.center().y - height / 2;
  }
  return {x, y, x + width, y + height};
}

}  // namespace

Legend::Layout Legend::layout(const Axes& owner, const Canvas& canvas) const {
  const double fs = props_.fontsize;
  const std::vector<const Artist*> items = entries();
  const int columns = std::max(1, std::min(props_.ncols, static_cast<int>(items.size())));
  const std::size_t rows = (items.size() + columns - 1) / columns;
  const double handle_width = props_.handlelength * fs;
  const double handle_height = 0.7 * fs;
  const LineMetrics metrics = line_metrics(FontFace::Regular);
  const double row_height = std::max(handle_height, (metrics.ascent + metrics.descent) * fs);

  std::vector<double> column_widths(columns, 0.0);
  std::vector<double> label_widths;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const double width = layout_text(items[i]->legend_label(), fs, FontWeight::Normal).box.width();
    label_widths.push_back(width);
    const std::size_t column = i / std::max<std::size_t>(rows, 1);
    column_widths[column] =
        std::max(column_widths[column], handle_width + props_.handletextpad * fs + width);
  }
  double content_width = 0.0;
  for (const double width : column_widths) content_width += width;
  content_width += props_.columnspacing * fs * (columns - 1);
  double content_height =
      rows * row_height + (rows > 0 ? (rows - 1) * props_.labelspacing * fs : 0);
  double title_height = 0.0;
  if (!props_.title.empty()) {
    const Bbox title_box = layout_text(props_.title, fs, FontWeight::Normal).box;
    title_height = title_box.height() + props_.labelspacing * fs;
    content_width = std::max(content_width, title_box.width());
  }
  const double border = props_.borderpad * fs;
  const double width = content_width + 2 * border;
  const double height = content_height + title_height + 2 * border;

  const Bbox area = owner.box_pt(canvas);
  const double pad = props_.borderaxespad * fs;
  Bbox frame =
      place_box(props_.loc == "best" ? "upper right" : props_.loc, width, height, area, pad);
  if (props_.loc == "best") {
    std::vector<Point> data;
    for (const auto& artist : owner.artists()) {
      if (const auto* line = dynamic_cast<const Line*>(artist.get())) {
        for (std::size_t i = 0; i < line->xdata().size(); ++i) {
          data.push_back(owner.data_to_pt({line->xdata()[i], line->ydata()[i]}, canvas));
        }
      } else if (const auto* scatter = dynamic_cast<const Scatter*>(artist.get())) {
        for (const Point& p : scatter->offsets()) data.push_back(owner.data_to_pt(p, canvas));
      }
    }
    std::size_t fewest = data.size() + 1;
    for (const std::string_view loc : kLegendLocations) {
      const Bbox candidate = place_box(loc, width, height, area, pad);
      const auto covered = static_cast<std::size_t>(std::count_if(
          data.begin(), data.end(), [&](const Point& p) { return candidate.contains(p); }));
      if (covered < fewest) {
        fewest = covered;
        frame = candidate;
      }
    }
  }

  Layout result;
  result.frame = frame;
  double top = frame.y1() - border;
  if (!props_.title.empty()) {
    result.title_anchor = Point{frame.center().x, top};
    top -= title_height;
  }
  double column_left = frame.x0() + border;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t column = i / rows;
    const std::size_t row = i % rows;
    if (row == 0 && column > 0) {
      column_left += column_widths[column - 1] + props_.columnspacing * fs;
    }
    const double row_top = top - row * (row_height + props_.labelspacing * fs);
    const double middle = row_top - row_height / 2;
    Layout::Entry entry;
    entry.item = items[i];
    entry.handle = {column_left, middle - handle_height / 2, column_left + handle_width,
                    middle + handle_height / 2};
    entry.text_anchor = {column_left + handle_width + props_.handletextpad * fs, middle};
    entry.label = items[i]->legend_label();
    result.entries.push_back(entry);
  }
  return result;
}

Bbox Legend::extent_pt(const Canvas& canvas) const {
  if (axes() == nullptr || (entries().empty() && props_.title.empty())) return {};
  return layout(*axes(), canvas).frame;
}

void Legend::draw(Renderer& renderer, const Canvas& canvas) const {
  if (axes() == nullptr || (entries().empty() && props_.title.empty())) return;
  const Layout laid = layout(*axes(), canvas);
  GroupScope group(renderer, gid());
  if (props_.frameon) {
    GroupScope frame_group(renderer, frame_.gid());
    const Bbox page_frame = to_page(laid.frame, canvas);
    const double radius = props_.fancybox ? 0.2 * props_.fontsize : 0.0;
    renderer.draw_path(Path::rounded_rect(page_frame, radius), frame_.graphics_style());
  }
  TextProps label_props;
  label_props.fontsize = props_.fontsize;
  label_props.color = props_.labelcolor.value_or(Rgba{0, 0, 0, 1});
  label_props.va = VAlign::Center;
  for (const Layout::Entry& entry : laid.entries) {
    const Bbox handle = to_page(entry.handle, canvas);
    if (const auto* line = dynamic_cast<const Line*>(entry.item)) {
      line->draw_legend_sample(renderer, handle, props_.markerscale);
    } else if (const auto* patch = dynamic_cast<const Patch*>(entry.item)) {
      patch->draw_legend_sample(renderer, handle);
    } else if (const auto* scatter = dynamic_cast<const Scatter*>(entry.item)) {
      scatter->draw_legend_sample(renderer, handle, props_.markerscale);
    }
    Text label(entry.text_anchor, entry.label, label_props);
    label.set_page_anchor(entry.text_anchor);
    label.axes_ = axes();
    label.draw(renderer, canvas);
  }
  if (laid.title_anchor) {
    TextProps title_props = label_props;
    title_props.ha = HAlign::Center;
    title_props.va = VAlign::Top;
    Text title(*laid.title_anchor, props_.title, title_props);
    title.set_page_anchor(*laid.title_anchor);
    title.axes_ = axes();
    title.draw(renderer, canvas);
  }
}

}  // namespace plotting
