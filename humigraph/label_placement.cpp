/*
 * Repositions the curve labels of a chart whose lines are already drawn. For each label it
 * converts the matching line to display points, cuts it to the axes box, orders it from the
 * family's preferred end and tries fixed fractions along it until the text box fits. The obstacles
 * are shared by all families and grow with each placed label, so a family served earlier limits
 * the later ones. Labels that fit nowhere leave the drawing first and their group afterwards.
 */
#include "humigraph/label_placement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "humigraph/artist_item.hpp"
#include "humigraph/families.hpp"
#include "plotting/figure.hpp"

namespace humigraph {
namespace {

using plotting::Bbox;
using plotting::Point;

using Start = AutoLabels::Start;

// Places tried along the visible part of a line, as fractions of its length from the preferred
// end.
constexpr std::array kCandidates{0.15, 0.3, 0.45, 0.6, 0.75, 0.9};
constexpr double kFramePad = 1.0;  // points kept free inside the axes frame

// The part of a segment inside a box (Liang–Barsky), absent when it misses the box.
std::optional<std::pair<Point, Point>> clipped(Point a, Point b, const Bbox& box) {
  // t0 and t1 bound the part still inside, as fractions of the way from a to b; each edge can only
  // narrow them.
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const std::array<std::pair<double, double>, 4> edges{
      {{-dx, a.x - box.x0()}, {dx, box.x1() - a.x}, {-dy, a.y - box.y0()}, {dy, box.y1() - a.y}}};
  for (const auto& [p, q] : edges) {
    // A segment parallel to this edge never crosses it: it lies wholly outside when q is negative,
    // otherwise the edge sets no limit.
    if (p == 0.0) {
      if (q < 0.0) {
        return std::nullopt;
      }
      continue;
    }
    const double t = q / p;
    // A negative p means the segment enters across this edge, a positive one that it leaves. For a
    // box from x 0 to 10 and a segment from x -5 to 15, the left edge gives -5 / -20 = 0.25 and
    // the right edge 15 / 20 = 0.75.
    if (p < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    // Equality passes, so a segment that only touches the box counts as a hit of zero length.
    if (t0 > t1) {
      return std::nullopt;
    }
  }
  return std::pair{Point{a.x + t0 * dx, a.y + t0 * dy}, Point{a.x + t1 * dx, a.y + t1 * dy}};
}

// The vertices of a line inside the axes box, in display points.
std::vector<Point> visible_part(const plotting::Line& line, const plotting::Axes& ax,
                                const plotting::Canvas& canvas) {
  const Bbox box = ax.box_pt(canvas);
  std::vector<Point> visible;
  const auto& xs = line.xdata();
  const auto& ys = line.ydata();
  // Written as i + 1 < size because size() - 1 would wrap around for an empty line.
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    const auto piece = clipped(ax.data_to_pt({xs[i], ys[i]}, canvas),
                               ax.data_to_pt({xs[i + 1], ys[i + 1]}, canvas), box);
    if (!piece) {
      continue;
    }
    // Neighbouring pieces share a vertex, so a start point is added only when it lies apart from
    // the last point kept.
    if (visible.empty() ||
        std::hypot(visible.back().x - piece->first.x, visible.back().y - piece->first.y) > 1e-9) {
      visible.push_back(piece->first);
    }
    visible.push_back(piece->second);
  }
  return visible;
}

// The visible part ordered from the family's preferred end.
void orient(std::vector<Point>& points, Start end) {
  if (points.size() < 2) {
    return;
  }
  const Point& first = points.front();
  const Point& last = points.back();
  // Only the two end points are compared: high_x wants the larger x first, high_y the larger y,
  // and the remaining case the smaller y.
  const bool reversed = end == Start::high_x   ? first.x < last.x
                        : end == Start::high_y ? first.y < last.y
                                               : first.y > last.y;
  if (reversed) {
    std::reverse(points.begin(), points.end());
  }
}

struct Spot {
  Point at;        // display points
  double degrees;  // screen angle, kept upright
};

// The point a fraction of the way along a polyline, with the direction of its segment.
Spot spot_along(const std::vector<Point>& points, double fraction) {
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    total += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
  }
  double left = fraction * total;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double dx = points[i + 1].x - points[i].x;
    const double dy = points[i + 1].y - points[i].y;
    const double length = std::hypot(dx, dy);
    // The last segment takes whatever length is left, so rounding in the repeated subtraction
    // cannot run past the end of the line.
    if (left <= length || i + 2 == points.size()) {
      const double t = length > 0.0 ? std::min(1.0, left / length) : 0.0;
      double degrees = std::atan2(dy, dx) * 180.0 / M_PI;
      // Half a turn keeps the text upright: 120 degrees becomes -60, and -135 becomes 45.
      if (degrees > 90.0) {
        degrees -= 180.0;
      } else if (degrees < -90.0) {
        degrees += 180.0;
      }
      return {{points[i].x + t * dx, points[i].y + t * dy}, degrees};
    }
    left -= length;
  }
  // Reached only with a single point. An empty list has no front, so callers must pass at least
  // one point.
  return {points.front(), 0.0};
}

bool inside(const Bbox& inner, const Bbox& outer) {
  return inner.x0() >= outer.x0() && inner.x1() <= outer.x1() && inner.y0() >= outer.y0() &&
         inner.y1() <= outer.y1();
}

bool crosses(const std::vector<Point>& polyline, const Bbox& box) {
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    if (clipped(polyline[i], polyline[i + 1], box)) {
      return true;
    }
  }
  return false;
}

// What a label must keep clear of.
struct Obstacles {
  Bbox frame;
  std::vector<Point> saturation;
  // Boxes of the zone labels and of the curve labels placed so far.
  std::vector<Bbox> taken;

  bool free(const Bbox& box) const {
    return inside(box, frame) && !crosses(saturation, box) &&
           std::none_of(taken.begin(), taken.end(),
                        [&](const Bbox& other) { return other.overlaps(box); });
  }
};

// Joins the vertices of the saturation items into one polyline in display points, not cut to the
// axes; items that are not lines are passed over.
std::vector<Point> saturation_points(const ChartRegistry& registry, const plotting::Axes& ax,
                                     const plotting::Canvas& canvas) {
  std::vector<Point> points;
  for (const auto& [gid, item] : registry.saturation) {
    if (const auto* line = dynamic_cast<const plotting::Line*>(artist_of(item.get()))) {
      for (std::size_t i = 0; i < line->xdata().size(); ++i) {
        points.push_back(ax.data_to_pt({line->xdata()[i], line->ydata()[i]}, canvas));
      }
    }
  }
  return points;
}

// Tries the candidate places of one label; true when it found one.
bool place(plotting::Text& text, const std::vector<Point>& visible, const plotting::Axes& ax,
           const plotting::Canvas& canvas, Obstacles& obstacles) {
  if (visible.size() < 2) {
    return false;
  }
  for (const double fraction : kCandidates) {
    const Spot spot = spot_along(visible, fraction);
    // Spots are in points, 72 to the inch, so they are scaled by the resolution before the
    // conversion to data: at 144 dpi, 36 points become 72.
    const Point data =
        ax.display_to_data({spot.at.x * canvas.dpi / 72.0, spot.at.y * canvas.dpi / 72.0});
    text.set_position(data, plotting::Coords::Data);
    text.set({{"rotation", spot.degrees},
              {"rotation_mode", "anchor"},
              {"ha", "center"},
              {"va", "center"}});
    // Measured only after position, rotation and alignment are set, since the box depends on all
    // of them.
    const Bbox box = text.extent_pt(canvas);
    if (obstacles.free(box)) {
      obstacles.taken.push_back(box);
      return true;
    }
  }
  // The text is left at the last place tried; the caller is expected to remove it.
  return false;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void place_family(ItemGroup& group, Start end, const plotting::Axes& ax,
                  const plotting::Canvas& canvas, Obstacles& obstacles) {
  std::vector<std::string> dropped;
  for (const auto& [gid, item] : group) {
    // Identifiers starting with label_legend_ share the prefix of the curve labels but stay where
    // they are.
    if (!gid.starts_with("label_") || gid.starts_with("label_legend_")) {
      continue;
    }
    auto* text = dynamic_cast<plotting::Text*>(artist_of(item.get()));
    // Cutting the six characters of "label_" gives the identifier of the labelled line in the same
    // group.
    const std::shared_ptr<DrawnItem> line_item = group.find(gid.substr(6));
    const auto* line =
        dynamic_cast<const plotting::Line*>(line_item ? artist_of(line_item.get()) : nullptr);
    if (text == nullptr || line == nullptr) {
      continue;
    }
    // Trimmed before measuring, as padding spaces would widen the box and push it off centre.
    text->set_text(trimmed(text->text()));
    std::vector<Point> visible = visible_part(*line, ax, canvas);
    orient(visible, end);
    if (!place(*text, visible, ax, canvas, obstacles)) {
      text->remove();
      // Only noted here, because erasing from the group inside this loop would disturb the
      // iteration.
      dropped.push_back(gid);
    }
  }
  for (const std::string& gid : dropped) {
    group.erase(gid);
  }
}

}  // namespace

void place_labels_automatically(plotting::Axes& ax, ChartRegistry& registry) {
  const plotting::Canvas canvas = ax.figure().canvas();
  // Negative padding shrinks the axes box, which keeps labels off the frame itself.
  Obstacles obstacles{
      ax.box_pt(canvas).padded(-kFramePad), saturation_points(registry, ax, canvas), {}};
  // Zone labels never move here, so they are entered before the first curve label looks for a
  // place.
  for (const auto& [gid, item] : registry.zones) {
    if (gid.starts_with("label_")) {
      obstacles.taken.push_back(artist_of(item.get())->extent_pt(canvas));
    }
  }
  for (const FamilyRow* row : rows_in_label_turns()) {
    // The preferred end is read through auto_labels, so every row that has a label turn must carry
    // it.
    place_family(registry.*row->items, row->auto_labels->start, ax, canvas, obstacles);
  }
}

}  // namespace humigraph
