/*
 * Builds vector paths from points, boxes and circles, and measures or shifts existing ones. The
 * shapes are composed from moves, lines, cubics and closes, with polygon resting on polyline and
 * rounded_rect on polygon when there is no radius. Round corners and circles are quarter arcs
 * approximated by one cubic each.
 */
#include "plotting/renderer.hpp"

#include <cmath>

namespace plotting {

// Points A, B, NaN, C, D give two separate lines, A-B and C-D. With no finite point the path stays
// empty, which polygon checks before closing.
Path Path::polyline(const std::vector<Point>& points) {
  Path path;
  bool pen_down = false;
  for (const Point& p : points) {
    // A non-finite vertex breaks the line, as a gap in the data should.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      pen_down = false;
      continue;
    }
    if (pen_down) {
      path.line_to(p);
    } else {
      path.move_to(p);
      pen_down = true;
    }
  }
  return path;
}

Path Path::polygon(const std::vector<Point>& points) {
  Path path = polyline(points);
  if (!path.empty()) path.close();
  return path;
}

Path Path::rounded_rect(const Bbox& box, double radius) {
  if (radius <= 0.0) {
    return polygon(
        {{box.x0(), box.y0()}, {box.x1(), box.y0()}, {box.x1(), box.y1()}, {box.x0(), box.y1()}});
  }
  // Capped at half the shorter side so that corners cannot overlap: a 100 x 20 box with radius 15
  // gets r = 10, and its short sides become half circles.
  const double r = std::min({radius, box.width() / 2, box.height() / 2});
  const double k = r * 0.5522847498;  // control distance of a quarter circle
  Path path;
  path.move_to({box.x0() + r, box.y0()});
  path.line_to({box.x1() - r, box.y0()});
  path.cubic_to({box.x1() - r + k, box.y0()}, {box.x1(), box.y0() + r - k},
                {box.x1(), box.y0() + r});
  path.line_to({box.x1(), box.y1() - r});
  path.cubic_to({box.x1(), box.y1() - r + k}, {box.x1() - r + k, box.y1()},
                {box.x1() - r, box.y1()});
  path.line_to({box.x0() + r, box.y1()});
  path.cubic_to({box.x0() + r - k, box.y1()}, {box.x0(), box.y1() - r + k},
                {box.x0(), box.y1() - r});
  path.line_to({box.x0(), box.y0() + r});
  path.cubic_to({box.x0(), box.y0() + r - k}, {box.x0() + r - k, box.y0()},
                {box.x0() + r, box.y0()});
  path.close();
  return path;
}

Path Path::circle(Point c, double r) {
  // Each control lies k along the tangent from its arc's end: for r = 10 around (0, 0), the first
  // arc runs from (10, 0) through controls (10, 5.52) and (5.52, 10) to (0, 10).
  const double k = r * 0.5522847498;
  Path path;
  path.move_to({c.x + r, c.y});
  path.cubic_to({c.x + r, c.y + k}, {c.x + k, c.y + r}, {c.x, c.y + r});
  path.cubic_to({c.x - k, c.y + r}, {c.x - r, c.y + k}, {c.x - r, c.y});
  path.cubic_to({c.x - r, c.y - k}, {c.x - k, c.y - r}, {c.x, c.y - r});
  path.cubic_to({c.x + k, c.y - r}, {c.x + r, c.y - k}, {c.x + r, c.y});
  path.close();
  return path;
}

Path Path::translated(Point offset) const {
  return mapped([offset](Point p) { return Point{p.x + offset.x, p.y + offset.y}; });
}

Bbox Path::bounds() const {
  Bbox box;
  for (const Element& element : elements_) {
    // Cubics count their controls too. A curve stays within the hull of its points, so the box
    // contains it but may be larger.
    const int count = element.verb == Verb::CubicTo ? 3 : (element.verb == Verb::Close ? 0 : 1);
    for (int i = 0; i < count; ++i) box.include(element.points[i]);
  }
  return box;
}

}  // namespace plotting
