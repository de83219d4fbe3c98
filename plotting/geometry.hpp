#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace plotting {

// A point or a vector in whichever coordinate system the caller states.
struct Point {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned box; an empty box (the default) absorbs nothing and contains nothing.
class Bbox {
 public:
  Bbox() = default;
  Bbox(double x0, double y0, double x1, double y1)
      : x0_(std::min(x0, x1)),
        y0_(std::min(y0, y1)),
        x1_(std::max(x0, x1)),
        y1_(std::max(y0, y1)) {}
  // The smallest box holding every point; empty for no points.
  static Bbox around(const std::vector<Point>& points) {
    Bbox box;
    for (const Point& p : points) box.include(p);
    return box;
  }

  bool empty() const { return x0_ > x1_; }
  double x0() const { return x0_; }
  double y0() const { return y0_; }
  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double width() const { return empty() ? 0.0 : x1_ - x0_; }
  double height() const { return empty() ? 0.0 : y1_ - y0_; }
  Point center() const { return {(x0_ + x1_) / 2, (y0_ + y1_) / 2}; }

  // Grows the box to hold the point.
  void include(Point p) {
    x0_ = std::min(x0_, p.x);
    y0_ = std::min(y0_, p.y);
    x1_ = std::max(x1_, p.x);
    y1_ = std::max(y1_, p.y);
  }
  // Grows the box to hold another box.
  void include(const Bbox& other) {
    if (other.empty()) return;
    include(Point{other.x0_, other.y0_});
    include(Point{other.x1_, other.y1_});
  }
  // The box grown by pad on every side.
  Bbox padded(double pad) const {
    return empty() ? Bbox{} : Bbox{x0_ - pad, y0_ - pad, x1_ + pad, y1_ + pad};
  }
  bool contains(Point p) const { return p.x >= x0_ && p.x <= x1_ && p.y >= y0_ && p.y <= y1_; }
  // Whether the other box lies wholly inside this one (an empty one lies nowhere).
  bool contains(const Bbox& other) const {
    return !other.empty() && contains(Point{other.x0_, other.y0_}) &&
           contains(Point{other.x1_, other.y1_});
  }
  bool overlaps(const Bbox& other) const {
    return !empty() && !other.empty() && x0_ <= other.x1_ && other.x0_ <= x1_ && y0_ <= other.y1_ &&
           other.y0_ <= y1_;
  }

 private:
  double x0_ = std::numeric_limits<double>::infinity();
  double y0_ = std::numeric_limits<double>::infinity();
  double x1_ = -std::numeric_limits<double>::infinity();
  double y1_ = -std::numeric_limits<double>::infinity();
};

// Rotates a vector counter-clockwise by an angle in degrees.
inline Point rotated(Point v, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace plotting
