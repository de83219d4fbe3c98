/*
 * Keeps the limits, decorations and artists of a plotting area, maps between data, page points and
 * display pixels, and draws the whole in stacking order. Methods that add to artists_ parse their
 * options, take a colour from a shared cycle where a line, scatter or polygon has none, and pass
 * the artist to adopt, which sets its owner and stores it. The data mappings start from box_pt,
 * which scales the figure-fraction rectangle to a canvas. Measuring and drawing decorations call
 * place_title first, because the title's anchor depends on the canvas and the x axis.
 */
#include "plotting/axes.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "plotting/figure.hpp"

namespace plotting {
namespace {

// The colours given in turn to lines and patches drawn without one.
const std::array<Color, 10> kColorCycle{{
    {0x1f / 255.0, 0x77 / 255.0, 0xb4 / 255.0, 1.0},
    {0xff / 255.0, 0x7f / 255.0, 0x0e / 255.0, 1.0},
    {0x2c / 255.0, 0xa0 / 255.0, 0x2c / 255.0, 1.0},
    {0xd6 / 255.0, 0x27 / 255.0, 0x28 / 255.0, 1.0},
    {0x94 / 255.0, 0x67 / 255.0, 0xbd / 255.0, 1.0},
    {0x8c / 255.0, 0x56 / 255.0, 0x4b / 255.0, 1.0},
    {0xe3 / 255.0, 0x77 / 255.0, 0xc2 / 255.0, 1.0},
    {0x7f / 255.0, 0x7f / 255.0, 0x7f / 255.0, 1.0},
    {0xbc / 255.0, 0xbd / 255.0, 0x22 / 255.0, 1.0},
    {0x17 / 255.0, 0xbe / 255.0, 0xcf / 255.0, 1.0},
}};

// The order must match the spines_ array filled in the constructor, since spine() uses an index
// found here to pick from it.
constexpr std::array<std::string_view, 4> kSpineNames{"left", "right", "bottom", "top"};

// Refuses equal limits because the data mapping divides by their difference. The order is kept, so
// (10, 0) is valid and mirrors the axis. Throwing before the caller assigns leaves the previous
// limits in place.
std::pair<double, double> checked_limits(double a, double b, const char* axis) {
  if (!std::isfinite(a) || !std::isfinite(b) || a == b) {
    throw std::invalid_argument(std::string("Axes: invalid ") + axis + " limits (" +
                                std::to_string(a) + ", " + std::to_string(b) + ")");
  }
  return {a, b};
}

// Pairs the coordinates by index for scatter and fill. Two empty vectors give an empty result;
// kind only prefixes the error message.
std::vector<Point> zipped(const std::vector<double>& xs, const std::vector<double>& ys,
                          const char* kind) {
  if (xs.size() != ys.size()) {
    throw std::invalid_argument(std::string(kind) + ": x and y must have the same length (" +
                                std::to_string(xs.size()) + " and " + std::to_string(ys.size()) +
                                ")");
  }
  std::vector<Point> points;
  for (std::size_t i = 0; i < xs.size(); ++i) points.push_back({xs[i], ys[i]});
  return points;
}

}  // namespace

// Builds the decorations and points them back at this axes by setting axes_ directly, without
// going through adopt, so they stay out of artists_ and remove() cannot take them away.
Axes::Axes(Figure& figure, AxesRect rect) : figure_(figure), rect_(rect) {
  PatchProps background;
  background.facecolor = Color{1, 1, 1, 1};
  // The unit square in axes fractions covers the axes box whatever its limits or position, so the
  // patch needs no update when they change.
  background_ = std::make_shared<Patch>(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                        background, Coords::AxesFraction);
  background_->axes_ = this;
  xaxis_ = std::make_unique<Axis>(*this, Axis::Direction::X);
  yaxis_ = std::make_unique<Axis>(*this, Axis::Direction::Y);
  xaxis_->axes_ = this;
  yaxis_->axes_ = this;
  xaxis_->label().axes_ = this;
  yaxis_->label().axes_ = this;
  spines_ = {
      std::make_unique<Spine>(Spine::Side::Left), std::make_unique<Spine>(Spine::Side::Right),
      std::make_unique<Spine>(Spine::Side::Bottom), std::make_unique<Spine>(Spine::Side::Top)};
  for (auto& spine : spines_) spine->axes_ = this;
  TextProps title;
  title.fontsize = 12.0;
  title.ha = HAlign::Center;
  title.va = VAlign::Baseline;
  // The position given here is a starting value; place_title sets a page anchor before the title
  // is measured or drawn.
  title_ = std::make_unique<Text>(Point{0.5, 1.0}, "", title, Coords::AxesFraction);
  title_->axes_ = this;
}

// Artists and the legend are shared with callers and may outlive this axes, so their owner
// pointers are cleared to keep them from dangling. The axis objects, spines and title are held by
// unique_ptr and go with the axes.
Axes::~Axes() {
  for (auto& artist : artists_) set_owner(*artist, nullptr);
  if (legend_) set_owner(*legend_, nullptr);
  background_->axes_ = nullptr;
}

void Axes::set_xlim(double left, double right) {
  xlim_ = checked_limits(left, right, "x");
}
void Axes::set_ylim(double bottom, double top) {
  ylim_ = checked_limits(bottom, top, "y");
}

void Axes::set_xticks(std::vector<double> positions, std::vector<std::string> labels,
                      const Json& label_options) {
  // Label options go first: if they are refused, the exception leaves the present tick positions
  // and labels unchanged.
  xaxis_->set_tick_label_options(label_options);
  xaxis_->set_ticks(std::move(positions), std::move(labels));
}

void Axes::set_yticks(std::vector<double> positions, std::vector<std::string> labels,
                      const Json& label_options) {
  yaxis_->set_tick_label_options(label_options);
  yaxis_->set_ticks(std::move(positions), std::move(labels));
}

void Axes::tick_params(std::string_view which, const Json& options) {
  // The name is checked before either axis is touched. Below, "both" passes the two tests, while
  // "x" and "y" each fail one.
  if (which != "x" && which != "y" && which != "both") {
    throw OptionError("Ticks: unknown axis '" + std::string(which) + "'");
  }
  if (which != "y") xaxis_->set_tick_params(options);
  if (which != "x") yaxis_->set_tick_params(options);
}

Text& Axes::set_xlabel(std::string text, const Json& options) {
  return xaxis_->set_label(std::move(text), options);
}

Text& Axes::set_ylabel(std::string text, const Json& options) {
  return yaxis_->set_label(std::move(text), options);
}

Text& Axes::set_title(std::string text, const Json& options) {
  title_->set_text(std::move(text));
  title_->set(options);
  // The axes keeps ownership, so the reference is valid only as long as the axes exists.
  return *title_;
}

Spine& Axes::spine(std::string_view name) {
  for (std::size_t i = 0; i < kSpineNames.size(); ++i) {
    if (kSpineNames[i] == name) return *spines_[i];
  }
  throw OptionError("Axes: unknown spine '" + std::string(name) + "' (left, right, bottom, top)");
}

// The stored copy is a pointer to the Artist base, while the caller gets back the concrete type.
// Both share ownership, so the caller may keep the artist after it is removed.
template <typename T>
std::shared_ptr<T> Axes::adopt(std::shared_ptr<T> artist) {
  set_owner(*artist, this);
  artists_.push_back(artist);
  return artist;
}

// The counter is shared by lines, scatters and polygons and wraps around: with ten colours, the
// eleventh request has index 10 % 10 = 0 and gets the first colour again. Removing an artist does
// not give its colour back.
Color Axes::next_cycle_color() {
  return kColorCycle[cycle_index_++ % kColorCycle.size()];
}

std::shared_ptr<Line> Axes::plot(std::vector<double> xs, std::vector<double> ys,
                                 const Json& options) {
  LineProps props = parse_line_options(options);
  // The colour is taken after parsing, so options that throw do not advance the cycle. An explicit
  // colour does not advance it either.
  if (!props.color) props.color = next_cycle_color();
  return adopt(std::make_shared<Line>(std::move(xs), std::move(ys), std::move(props)));
}

std::shared_ptr<Scatter> Axes::scatter(const std::vector<double>& xs, const std::vector<double>& ys,
                                       const Json& options) {
  ScatterProps props = parse_scatter_options(options);
  // Lengths are checked before a colour is taken, so a mismatch leaves the cycle where it was.
  std::vector<Point> offsets = zipped(xs, ys, "Scatter");
  if (!props.color) props.color = next_cycle_color();
  return adopt(std::make_shared<Scatter>(std::move(offsets), std::move(props)));
}

std::shared_ptr<Patch> Axes::fill(const std::vector<double>& xs, const std::vector<double>& ys,
                                  const Json& options) {
  return add_polygon(zipped(xs, ys, "Patch"), options);
}

std::shared_ptr<Patch> Axes::add_polygon(std::vector<Point> corners, const Json& options) {
  PatchProps props = parse_patch_options(options);
  if (!props.facecolor) props.facecolor = next_cycle_color();
  return adopt(std::make_shared<Patch>(std::move(corners), std::move(props)));
}

std::shared_ptr<Patch> Axes::add_rectangle(Point corner, double width, double height,
                                           const Json& options) {
  // The corners run around the outline, so consecutive points form its sides. Corner (1, 2) with
  // width 3 and height 4 gives (1, 2), (4, 2), (4, 6), (1, 6). A negative width or height extends
  // left or down in data units.
  return add_polygon({corner,
                      {corner.x + width, corner.y},
                      {corner.x + width, corner.y + height},
                      {corner.x, corner.y + height}},
                     options);
}

std::shared_ptr<Text> Axes::text(double x, double y, std::string text, const Json& options) {
  // The explicit this-> is needed because the parameter named text hides the method.
  return this->text(Point{x, y}, Coords::Data, std::move(text), options);
}

std::shared_ptr<Text> Axes::text(Point position, Coords coords, std::string text,
                                 const Json& options) {
  return adopt(
      std::make_shared<Text>(position, std::move(text), parse_text_options(options), coords));
}

std::shared_ptr<Annotation> Axes::annotate(std::string text, Point xy, Point xytext,
                                           const Json& text_options, const Json& arrow_options) {
  return adopt(std::make_shared<Annotation>(std::move(text), xy, xytext,
                                            parse_text_options(text_options),
                                            parse_arrow_options(arrow_options)));
}

// The legend is held apart from artists_, so there is at most one, and remove, stacked and the
// destructor treat it separately.
std::shared_ptr<Legend> Axes::legend(const Json& options) {
  if (legend_) set_owner(*legend_, nullptr);
  legend_ = std::make_shared<Legend>(parse_legend_options(options));
  set_owner(*legend_, this);
  return legend_;
}

// Finds the artist by address, not by value. Decorations and the background are in neither place
// searched, so passing one of them has no effect.
void Axes::remove(Artist& artist) {
  if (legend_.get() == &artist) {
    set_owner(*legend_, nullptr);
    legend_.reset();
    return;
  }
  const auto found = std::find_if(artists_.begin(), artists_.end(),
                                  [&](const auto& held) { return held.get() == &artist; });
  if (found == artists_.end()) return;
  // The owner is cleared before the erase, because erasing may release the last reference and
  // destroy the artist.
  set_owner(*(*found), nullptr);
  artists_.erase(found);
}

// The order matters for stacked(), where it settles ties between equal zorder values. The pointers
// are borrowed from the axes.
std::vector<Artist*> Axes::decorations() const {
  std::vector<Artist*> items{xaxis_.get(), yaxis_.get()};
  for (const auto& spine : spines_) items.push_back(spine.get());
  items.push_back(title_.get());
  return items;
}

// Fractions are multiplied by the page size in points: on a page 720 pt wide, left 0.1 and width
// 0.5 give a box from 72 to 432.
Bbox Axes::box_pt(const Canvas& canvas) const {
  return {rect_.left * canvas.width_pt, rect_.bottom * canvas.height_pt,
          (rect_.left + rect_.width) * canvas.width_pt,
          (rect_.bottom + rect_.height) * canvas.height_pt};
}

// Interpolates linearly between the limits: with x limits 0 to 10 and a box from 72 to 472, x = 5
// maps to 272. Inverted limits make the divisor negative, which mirrors the result. Points outside
// the limits land outside the box, as nothing is clamped.
Point Axes::data_to_pt(Point data, const Canvas& canvas) const {
  const Bbox box = box_pt(canvas);
  return {box.x0() + (data.x - xlim_.first) / (xlim_.second - xlim_.first) * box.width(),
          box.y0() + (data.y - ylim_.first) / (ylim_.second - ylim_.first) * box.height()};
}

Point Axes::coords_to_pt(Point position, Coords coords, const Canvas& canvas) const {
  switch (coords) {
    case Coords::Data:
      return data_to_pt(position, canvas);
    case Coords::AxesFraction: {
      const Bbox box = box_pt(canvas);
      return {box.x0() + position.x * box.width(), box.y0() + position.y * box.height()};
    }
    case Coords::FigureFraction:
      return {position.x * canvas.width_pt, position.y * canvas.height_pt};
  }
  // Reached for a value that matches no case above; the position is returned unchanged.
  return position;
}

Point Axes::data_to_display(Point data) const {
  const Canvas canvas = figure_.canvas();
  const Point pt = data_to_pt(data, canvas);
  // There are 72 points to the inch, so at 144 dpi a point at 100 pt lies at pixel 200.
  return {pt.x * canvas.dpi / 72.0, pt.y * canvas.dpi / 72.0};
}

// Runs the steps of data_to_display backwards: pixels to points, points to a fraction of the box,
// fraction to data. The box must have non-zero width and height, since both are divisors.
Point Axes::display_to_data(Point display) const {
  const Canvas canvas = figure_.canvas();
  const Bbox box = box_pt(canvas);
  const Point pt{display.x * 72.0 / canvas.dpi, display.y * 72.0 / canvas.dpi};
  return {xlim_.first + (pt.x - box.x0()) / box.width() * (xlim_.second - xlim_.first),
          ylim_.first + (pt.y - box.y0()) / box.height() * (ylim_.second - ylim_.first)};
}

double Axes::data_angle_to_screen(double degrees, Point at) const {
  const double radians = degrees * std::numbers::pi / 180.0;
  // A step small against both spans keeps the result exact for any linear mapping.
  const double step =
      1e-6 * std::min(std::abs(xlim_.second - xlim_.first), std::abs(ylim_.second - ylim_.first));
  // Mapping two nearby points and measuring between them picks up both the box shape and inverted
  // limits. With limits 0 to 10 on both axes and a 400 by 200 box, 45 degrees becomes atan2(1, 2),
  // about 26.57 degrees.
  const Point from = data_to_display(at);
  const Point to =
      data_to_display({at.x + step * std::cos(radians), at.y + step * std::sin(radians)});
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi;
}

Bbox Axes::window_extent() const {
  const Canvas canvas = figure_.canvas();
  const Bbox box = box_pt(canvas);
  const double scale = canvas.dpi / 72.0;
  return {box.x0() * scale, box.y0() * scale, box.x1() * scale, box.y1() * scale};
}

// Puts the title 6 pt above the box, or above the x axis ticks and labels when they are on the
// high side. With the box top at 272 the anchor is at 278; an x axis reaching up to 290 moves it
// to 296. Although const, this changes the title object, so an anchor left from another canvas
// must be replaced before use.
void Axes::place_title(const Canvas& canvas) const {
  constexpr double kTitlePad = 6.0;
  const Bbox box = box_pt(canvas);
  double top = box.y1();
  if (xaxis_->side() == Axis::Side::High) {
    const Bbox axis_box = xaxis_->extent_pt(canvas);
    // An axis without ticks or label has an empty extent, which must not affect the top.
    if (!axis_box.empty()) top = std::max(top, axis_box.y1());
  }
  title_->set_page_anchor({box.center().x, top + kTitlePad});
}

std::vector<const Artist*> Axes::stacked() const {
  std::vector<const Artist*> items;
  for (const auto& artist : artists_) items.push_back(artist.get());
  for (const Artist* decoration : decorations()) items.push_back(decoration);
  if (legend_) items.push_back(legend_.get());
  // The sort must be stable: among equal zorder values, artists keep insertion order, decorations
  // come after them and the legend comes last, so later items are painted over earlier ones.
  std::stable_sort(items.begin(), items.end(),
                   [](const Artist* a, const Artist* b) { return a->zorder() < b->zorder(); });
  return items;
}

Bbox Axes::decorations_extent_pt(const Canvas& canvas) const {
  place_title(canvas);
  Bbox box;
  for (const Artist* decoration : decorations()) {
    if (decoration->visible()) box.include(decoration->extent_pt(canvas));
  }
  return box;
}

Bbox Axes::title_extent_pt(const Canvas& canvas) const {
  // An empty or hidden title yields an empty box, so it adds nothing to a caller's layout.
  if (title_->text().empty() || !title_->visible()) return {};
  place_title(canvas);
  return title_->extent_pt(canvas);
}

Bbox Axes::drawn_extent_pt(const Canvas& canvas) const {
  place_title(canvas);
  Bbox box;
  // The background is not part of stacked(), so it is added separately.
  if (background_->visible()) box.include(background_->extent_pt(canvas));
  for (const Artist* artist : stacked()) {
    if (artist->visible()) box.include(artist->extent_pt(canvas));
  }
  return box;
}

void Axes::draw(Renderer& renderer, const Canvas& canvas) const {
  place_title(canvas);
  renderer.open_group(gid_);
  // The background is painted before the sorted items, so its own zorder plays no part here.
  if (background_->visible()) background_->draw(renderer, canvas);
  for (const Artist* artist : stacked()) {
    if (artist->visible()) artist->draw(renderer, canvas);
  }
  renderer.close_group();
}

}  // namespace plotting
