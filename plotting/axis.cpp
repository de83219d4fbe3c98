/*
 * Computes, measures and draws the ticks, tick labels and label of one axis. Tick positions are
 * either fixed by the caller or derived from the owner's current limits when asked for, so a
 * change of limits needs no notification. layout_ticks turns them into page positions and texts;
 * extent_pt and draw both start from it, then call place_label, which uses the measured tick
 * labels to keep the axis label clear of them. Nothing is cached between calls, since the layout
 * depends on the canvas.
 */
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "plotting/artists.hpp"
#include "plotting/axes.hpp"
#include "plotting/draw_support.hpp"

namespace plotting {
namespace {

// A step of 1, 2, 2.5 or 5 times a power of ten giving at most about nine ticks.
std::vector<double> nice_ticks(double low, double high) {
  // Inverted limits yield the same ticks as ordered ones, in ascending order.
  if (low > high) std::swap(low, high);
  const double span = high - low;
  if (!(span > 0.0) || !std::isfinite(span)) return {};
  // For limits 0 to 10 the raw step is 1.25 and the magnitude 1; the first factor large enough is
  // 2, giving ticks 0, 2, 4, 6, 8, 10.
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
  // The tolerance keeps a tick that rounding puts just beyond a limit.
  const double tolerance = step * 1e-9;
  // Multiplying a counter by the step avoids the error that repeated addition would build up.
  for (double k = std::ceil((low - tolerance) / step); k * step <= high + tolerance; k += 1.0) {
    const double tick = k * step;
    // Snaps a tiny remainder or a negative zero to plain zero, so the label reads "0".
    ticks.push_back(std::abs(tick) < tolerance ? 0.0 : tick);
  }
  return ticks;
}

// %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5" and 1000000 gives
// "1e+06". The comparison with zero turns negative zero into "0" instead of "-0".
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

// The count is checked before anything is stored, so a throw keeps the old ticks. Without labels,
// numbers are made from the positions. An empty positions vector still counts as fixed and shows
// no ticks, unlike set_auto_ticks.
void Axis::set_ticks(std::vector<double> positions, std::vector<std::string> labels) {
  if (!labels.empty() && labels.size() != positions.size()) {
    throw std::invalid_argument("Axis: " + std::to_string(labels.size()) + " labels for " +
                                std::to_string(positions.size()) + " ticks");
  }
  fixed_positions_ = std::move(positions);
  fixed_labels_ = std::move(labels);
}

void Axis::set_tick_label_options(const Json& options) {
  parse_text_options(options);  // refuse bad options now, not at drawing time
  // Options are merged key by key: a repeated key replaces the old value, and keys set by earlier
  // calls stay in force.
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

// Returns as many labels as tick_positions returns positions, which layout_ticks relies on when it
// indexes both with one counter.
std::vector<std::string> Axis::tick_labels() const {
  if (fixed_positions_ && !fixed_labels_.empty()) return fixed_labels_;
  const std::vector<double> positions = tick_positions();
  std::vector<std::string> labels;
  labels.reserve(positions.size());
  for (const double position : positions) labels.push_back(general_number(position));
  return labels;
}

void Axis::set_tick_params(const Json& options) {
  // The result is assigned after parsing, so options that throw leave the present parameters
  // intact.
  params_ = parse_tick_params(options, params_);
}

Text& Axis::set_label(std::string text, const Json& options) {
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
  // The part of the tick outside the box pushes the label away. With length 4 and pad 3 the gap is
  // 7 for outward ticks, 5 for ticks on both sides and 3 for inward ones.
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
    // Fixed ticks may lie outside the limits: with limits 0 to 10 a tick at 12 is skipped with its
    // label, while the other labels keep their index. The min and max make this work for inverted
    // limits too.
    if (value < std::min(low, high) - tolerance || value > std::max(low, high) + tolerance)
      continue;
    TextProps props = label_props;
    Point edge;
    Point anchor;
    if (direction_ == Direction::X) {
      // The mapping is needed for x alone; the y passed in is just a value within the limits, and
      // the next line replaces the result with the box edge.
      edge = owner_.data_to_pt({value, low}, canvas);
      edge.y = side_ == Side::Low ? box.y0() : box.y1();
      anchor = {edge.x, side_ == Side::Low ? edge.y - gap : edge.y + gap};
      // Alignment is set after the label options were applied, so it overrides any ha or va given
      // there and keeps the text on the outer side of the tick.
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

std::vector<Text> Axis::tick_label_texts(const Canvas& canvas) const {
  std::vector<Text> texts;
  for (TickMark& tick : layout_ticks(canvas)) texts.push_back(std::move(tick.text));
  return texts;
}

// Places the label beyond the tick labels, or beyond the tick length when there are none. For a
// low x axis whose tick labels reach down to 58, a pad of 4 gives an anchor at 54. The label
// itself is changed, although the method is const.
void Axis::place_label(const Canvas& canvas, const std::vector<TickMark>& ticks) const {
  const Bbox box = owner_.box_pt(canvas);
  Bbox labels_box;
  for (const TickMark& tick : ticks) labels_box.include(tick.text.extent_pt(canvas));
  const double outward = params_.direction == TickDirection::In ? 0.0 : params_.length;
  Json placement;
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
  // Applied at each placement, so these alignments and rotations replace any set through
  // set_label.
  label_.set(placement);
  label_.set_page_anchor(anchor);
}

Bbox Axis::extent_pt(const Canvas& canvas) const {
  const std::vector<TickMark> ticks = layout_ticks(canvas);
  Bbox box;
  const double outward = params_.direction == TickDirection::In ? 0.0 : params_.length;
  for (const TickMark& tick : ticks) {
    box.include(tick.text.extent_pt(canvas));
    // Both the box edge and the outer end are included, so ticks with empty labels still count.
    // Without ticks or a visible label the result stays empty, which place_title tests for.
    box.include(tick.edge);
    const double sign = side_ == Side::Low ? -1.0 : 1.0;
    box.include(direction_ == Direction::X ? Point{tick.edge.x, tick.edge.y + sign * outward}
                                           : Point{tick.edge.x + sign * outward, tick.edge.y});
  }
  if (!label_.text().empty() && label_.visible()) {
    place_label(canvas, ticks);
    box.include(label_.extent_pt(canvas));
  }
  return box;
}

void Axis::draw(Renderer& renderer, const Canvas& canvas) const {
  const std::vector<TickMark> ticks = layout_ticks(canvas);
  GroupScope group(renderer, gid());
  if (!ticks.empty() && params_.length > 0.0 && params_.width > 0.0) {
    // Inner and outer are distances along the outward direction, and the sign turns them into page
    // offsets. For a low x axis with length 4 drawn on both sides, the mark runs from 2 above the
    // edge to 2 below it.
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
    // The marks share one path, so they are stroked by a single call with one style.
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
    // Butt caps end the stroke exactly at the tick length; other caps would lengthen it by half
    // the line width.
    style.cap = CapStyle::Butt;
    renderer.draw_path(marks, style);
  }
  for (const TickMark& tick : ticks) tick.text.draw(renderer, canvas);
  if (!label_.text().empty() && label_.visible()) {
    // The label is placed again here because an earlier measurement may have used another canvas.
    place_label(canvas, ticks);
    label_.draw(renderer, canvas);
  }
}

}  // namespace plotting
