#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/colors.hpp"
#include "plotting/geometry.hpp"
#include "plotting/options.hpp"

namespace plotting {

// A drawing path in page points (origin top-left, y down), as both output devices count.
class Path {
 public:
  enum class Verb { MoveTo, LineTo, CubicTo, Close };
  struct Element {
    Verb verb;
    Point points[3];  // LineTo and MoveTo use the first, CubicTo all three
  };

  void move_to(Point p) { elements_.push_back({Verb::MoveTo, {p, {}, {}}}); }
  void line_to(Point p) { elements_.push_back({Verb::LineTo, {p, {}, {}}}); }
  void cubic_to(Point c1, Point c2, Point end) {
    elements_.push_back({Verb::CubicTo, {c1, c2, end}});
  }
  void close() { elements_.push_back({Verb::Close, {}}); }
  // An open polyline through the points.
  static Path polyline(const std::vector<Point>& points);
  // A closed polygon through the points.
  static Path polygon(const std::vector<Point>& points);
  // A rectangle with rounded corners of the given radius (0 for square corners).
  static Path rounded_rect(const Bbox& box, double radius);
  // A circle as four cubic arcs.
  static Path circle(Point center, double radius);

  const std::vector<Element>& elements() const { return elements_; }
  bool empty() const { return elements_.empty(); }
  // The same path moved by an offset.
  Path translated(Point offset) const;
  // The same path with every point mapped (an affine map keeps curves exact).
  template <typename Map>
  Path mapped(Map map) const {
    Path result = *this;
    for (Element& element : result.elements_) {
      for (Point& point : element.points) point = map(point);
    }
    return result;
  }
  // The bounding box of every point of the path (control points included).
  Bbox bounds() const;

 private:
  std::vector<Element> elements_;
};

// How a path is painted; lengths in points.
struct GraphicsStyle {
  std::optional<Color> fill;    // absent: not filled
  std::optional<Color> stroke;  // absent: not stroked
  double linewidth = 1.0;
  std::vector<double> dashes;  // on/off lengths in points, already scaled by the width
  CapStyle cap = CapStyle::Butt;
  JoinStyle join = JoinStyle::Round;
  std::optional<Bbox> clip;  // in page points
};

enum class FontFace { Regular, Italic, Bold, BoldItalic };

// One piece of text in one face and size, placed relative to the text's origin.
struct GlyphRun {
  std::string text;
  FontFace face = FontFace::Regular;
  double size = 10.0;  // points
  Point offset;        // points, in the text's own frame: x right, y up, origin on the baseline
  double advance = 0.0;
};

// A laid-out text: runs plus the box of the whole text in its own frame.
struct TextLayout {
  std::vector<GlyphRun> runs;
  Bbox box;  // from the lowest descent to the highest ascent, origin on the first baseline
};

// The handful of calls every output device offers. Coordinates are page points.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // Opens a group carrying an id (empty: a group without an id).
  virtual void open_group(std::string_view id) = 0;
  // Closes the innermost open group.
  virtual void close_group() = 0;
  // Fills and/or strokes a path.
  virtual void draw_path(const Path& path, const GraphicsStyle& style) = 0;
  // Paints the same marker path (centred on 0, 0) at every position.
  virtual void draw_markers(const Path& marker, const std::vector<Point>& positions,
                            const GraphicsStyle& style) = 0;
  // Draws laid-out text with its origin at a page point, turned counter-clockwise by degrees.
  virtual void draw_text(const TextLayout& layout, Point origin, double degrees,
                         const Color& color) = 0;
};

}  // namespace plotting
