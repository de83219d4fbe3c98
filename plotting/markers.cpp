/*
 * Turns a marker kind and a full width into drawable geometry. marker_path halves the width once
 * and passes that half extent to a polygon, triangle or stroke builder, or straight to Path for
 * circles. Up means negative y throughout, so corner tables start at {0, -h}. marker_filled has to
 * stay in step with the kinds built by strokes, whose open segments enclose no area.
 */
#include "plotting/markers.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace plotting {
namespace {

// A regular polygon (or star) whose corners lie on a circle; the first corner points up.
Path regular_polygon(int corners, double radius, double inner_ratio = 0.0) {
  std::vector<Point> points;
  // A star alternates outer and inner corners, so it needs twice the steps: 5 corners give 10
  // points, 36 degrees apart, with the odd ones pulled in to radius * inner_ratio.
  const int steps = inner_ratio > 0.0 ? corners * 2 : corners;
  for (int i = 0; i < steps; ++i) {
    const double angle = std::numbers::pi / 2 + 2 * std::numbers::pi * i / steps;
    const double r = (inner_ratio > 0.0 && i % 2 == 1) ? radius * inner_ratio : radius;
    points.push_back({r * std::cos(angle), -r * std::sin(angle)});
  }
  return Path::polygon(points);
}

// The unrotated shape points up with its base at y = half; the other three directions are turns of
// it about the origin.
Path triangle(double half, double degrees) {
  std::vector<Point> points{{0, -half}, {-half, half}, {half, half}};
  for (Point& p : points) p = rotated(p, -degrees);
  return Path::polygon(points);
}

Path strokes(const std::vector<std::pair<Point, Point>>& segments) {
  Path path;
  for (const auto& [from, to] : segments) {
    path.move_to(from);
    path.line_to(to);
  }
  return path;
}

}  // namespace

Path marker_path(MarkerKind kind, double size) {
  const double h = size / 2;
  switch (kind) {
    case MarkerKind::None:
      return {};
    case MarkerKind::Circle:
      return Path::circle({0, 0}, h);
    case MarkerKind::Point:
      return Path::circle({0, 0}, h * 0.4);
    case MarkerKind::Square:
      return Path::polygon({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
    case MarkerKind::Diamond:
      return Path::polygon({{0, -h}, {h, 0}, {0, h}, {-h, 0}});
    case MarkerKind::ThinDiamond:
      return Path::polygon({{0, -h}, {h * 0.6, 0}, {0, h}, {-h * 0.6, 0}});
    case MarkerKind::TriangleUp:
      return triangle(h, 0);
    case MarkerKind::TriangleDown:
      return triangle(h, 180);
    case MarkerKind::TriangleLeft:
      return triangle(h, 90);
    case MarkerKind::TriangleRight:
      return triangle(h, -90);
    case MarkerKind::Plus:
      return strokes({{{-h, 0}, {h, 0}}, {{0, -h}, {0, h}}});
    case MarkerKind::Cross:
      return strokes({{{-h, -h}, {h, h}}, {{-h, h}, {h, -h}}});
    case MarkerKind::Star:
      return regular_polygon(5, h, 0.38);
    case MarkerKind::Pentagon:
      return regular_polygon(5, h);
    case MarkerKind::Hexagon:
      return regular_polygon(6, h);
  }
  return {};
}

// None also returns true, though its path is empty.
bool marker_filled(MarkerKind kind) {
  return kind != MarkerKind::Plus && kind != MarkerKind::Cross;
}

}  // namespace plotting
