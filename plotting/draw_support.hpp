#pragma once

// Small pieces shared by the artists' layout and drawing code; not part of the public interface.

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "plotting/artists.hpp"
#include "plotting/axes.hpp"

namespace plotting {

// Display points (origin bottom-left) to page points (origin top-left); its own inverse.
inline Point to_page(Point display_pt, const Canvas& canvas) {
  return {display_pt.x, canvas.height_pt - display_pt.y};
}

inline Bbox to_page(const Bbox& box, const Canvas& canvas) {
  if (box.empty()) return box;
  return {box.x0(), canvas.height_pt - box.y1(), box.x1(), canvas.height_pt - box.y0()};
}

inline Bbox intersection(const Bbox& a, const Bbox& b) {
  if (!a.overlaps(b)) return {};
  return {std::max(a.x0(), b.x0()), std::max(a.y0(), b.y0()), std::min(a.x1(), b.x1()),
          std::min(a.y1(), b.y1())};
}

// A colour with its alpha replaced when an "alpha" option was given.
inline Color with_alpha(const Color& color, std::optional<double> alpha) {
  return alpha ? color.with_alpha(*alpha) : color;
}

// Stroke, dash and cap settings shared by lines, patch edges and spines.
inline GraphicsStyle stroke_style(const Color& color, double width, const LinePattern& pattern,
                                  CapStyle solid_cap, CapStyle dash_cap, JoinStyle join) {
  GraphicsStyle style;
  if (pattern.drawn && width > 0.0) style.stroke = color;
  style.linewidth = width;
  style.dashes = pattern.scaled(width);
  style.cap = style.dashes.empty() ? solid_cap : dash_cap;
  style.join = join;
  return style;
}

// Keeps a renderer group open for the lifetime of the scope.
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

// The axes of an artist that must have one to be laid out.
inline Axes& owning_axes(const Artist& artist) {
  if (artist.axes() == nullptr) throw std::logic_error("artist is not in an axes");
  return *artist.axes();
}

}  // namespace plotting
