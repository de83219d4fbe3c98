/*
 * Evaluates piecewise-linear curves, wraps points in a convex hull, finds where a function reaches
 * a target by stepping towards it, and changes colours. The solver works in two layers:
 * solve_curves_with_iteration looks up a family's step and precision, runs _iter_solver once per
 * target, and turns its ConvergenceError into a log line and a shorter result. The other tools
 * stand alone and report unusable input by throwing.
 */
#include "humigraph/util.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <tuple>

#include "humigraph/log.hpp"

namespace humigraph {

std::string format_g(double value) {
  return fmt::sprintf("%g", value);
}

// Interp1D

Interp1D::Interp1D(std::vector<double> x, std::vector<double> y)
    : x_(std::move(x)), y_(std::move(y)) {
  if (x_.size() < 2 || x_.size() != y_.size()) {
    throw std::invalid_argument(fmt::format(
        "Interp1D needs at least two knots and one value per knot, got {} knots and {} values",
        x_.size(), y_.size()));
  }
}

double Interp1D::operator()(double value) const {
  // A nan fails every comparison below and would end in the message about knots that do not
  // increase, which would blame the wrong thing.
  if (std::isnan(value)) {
    throw std::domain_error("Interp1D: cannot evaluate at nan: the value must be a number");
  }
  const std::size_t n = x_.size();
  // The first matching segment wins, so a value on an inner knot is taken from the segment to its
  // left. With knots 0, 1, 3 and values 10, 20, 40, the value 0.5 gives 10 + 10 × 0.5 = 15.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // A segment of zero width has no slope; the neighbouring segment covers its knot.
    if (x_[i] <= value && value <= x_[i + 1] && x_[i] < x_[i + 1]) {
      return y_[i] + (y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]) * (value - x_[i]);
    }
  }
  if (value < x_.front()) {
    const double slope = (y_[1] - y_[0]) / (x_[1] - x_[0]);
    return y_[1] + slope * (value - x_[1]);
  }
  if (value > x_.back()) {
    const double slope = (y_[n - 1] - y_[n - 2]) / (x_[n - 1] - x_[n - 2]);
    return y_[n - 1] + slope * (value - x_[n - 1]);
  }
  // Reached when the value is within the outer knots but no segment of positive width contains it.
  throw std::domain_error(fmt::format(
      "Interp1D: {} lies in no segment of knots that do not increase", format_shortest(value)));
}

// Convex hull

int orientation(const XY& p, const XY& q, const XY& r) {
  // The cross product of the two edges with its sign reversed, so a positive value is a clockwise
  // turn. For (0,0), (1,1), (2,0) it is 1·1 − 1·(−1) = 2, which returns 1.
  const double val = (q[1] - p[1]) * (r[0] - q[0]) - (q[0] - p[0]) * (r[1] - q[1]);
  if (val == 0) {
    return 0;
  }
  return val > 0 ? 1 : 2;
}

Hull convex_hull_graham_scan(const std::vector<XY>& points) {
  if (points.size() < 3) {
    throw std::invalid_argument(
        fmt::format("Convex hull needs at least 3 points, got {}", points.size()));
  }
  // Arrays compare element by element, so this is the point with the smallest x and, among equals,
  // the smallest y. All other points then lie at angles above −90° and up to 90°.
  const XY pivot = *std::min_element(points.begin(), points.end());
  std::vector<XY> rest;
  // Drops every copy of the pivot, as a repeated one has no direction from it.
  std::copy_if(points.begin(), points.end(), std::back_inserter(rest),
               [&](const XY& point) { return point != pivot; });
  if (rest.empty()) {
    throw std::invalid_argument("Convex hull needs points that are not all equal");
  }
  const auto angle = [&](const XY& point) {
    return std::atan2(point[1] - pivot[1], point[0] - pivot[0]);
  };
  // Points at the same angle are ordered nearest first, so the scan meets the farther one later
  // and lets it replace the nearer.
  std::sort(rest.begin(), rest.end(), [&](const XY& a, const XY& b) {
    return std::make_tuple(angle(a), a[0], a[1]) < std::make_tuple(angle(b), b[0], b[1]);
  });
  std::vector<XY> hull{pivot, rest.front()};
  for (auto point = rest.begin() + 1; point != rest.end(); ++point) {
    // Anything but a counterclockwise turn removes the last corner, so points on a straight edge
    // disappear too. The size check keeps the pivot: (0,0), (1,1), (2,2) drops (1,1) and leaves
    // the two ends.
    while (hull.size() > 1 && orientation(hull[hull.size() - 2], hull.back(), *point) != 2) {
      hull.pop_back();
    }
    hull.push_back(*point);
  }
  Hull corners;
  for (const XY& corner : hull) {
    corners.x.push_back(corner[0]);
    corners.y.push_back(corner[1]);
  }
  return corners;
}

// Step solver

IterSolution _iter_solver(double initial_value, double objective_value,
                          const std::function<double(double)>& func_eval, double initial_increment,
                          int num_iters_max, double precision) {
  // Starting as "down" means that a first move upwards counts as a reversal and already halves the
  // step: an increment of 0.5 climbs by 0.25 but descends by 0.5.
  enum class Direction { down, up };
  Direction direction = Direction::down;
  double increment = initial_increment;
  double value = initial_value;
  int num_iter = 0;
  double error = objective_value - func_eval(initial_value);
  // Lower limit of the step, which keeps repeated halving from stalling the walk; a precision of
  // 0.01 gives 0.0005.
  const double smallest_step = precision / 20;
  while (std::abs(error) > precision && num_iter < num_iters_max) {
    const double value_calc = func_eval(value);
    error = objective_value - value_calc;
    if (std::abs(error) < precision) {
      return {value, num_iter};
    }
    // func_eval is taken to be increasing, so a result above the objective means the value must
    // come down. For a decreasing function the walk would move away.
    if (error < 0) {
      if (direction == Direction::up) {
        increment /= 2;
        direction = Direction::down;
      }
      increment = std::max(smallest_step, increment);
      value -= increment;
    } else {
      if (direction == Direction::down) {
        increment /= 2;
        direction = Direction::up;
      }
      increment = std::max(smallest_step, increment);
      value += increment;
    }
    ++num_iter;
    if (num_iter == num_iters_max) {
      // The text mixes two moments: the value is the one after the last step, while iter_value is
      // the function's result before it.
      throw ConvergenceError(fmt::format(
          "No convergence error after {} iterations! Last value: {}, \u2206: {}. Objective: {}, "
          "iter_value: {}",
          num_iter, format_shortest(value), format_shortest(increment),
          format_shortest(objective_value), format_shortest(value_calc)));
    }
  }
  return {value, num_iter};
}

namespace {

const SolverFamily& solver_family(std::string_view name) {
  // The match is exact, so a name has to be spelled as in the table.
  const auto found =
      std::find_if(SOLVER_FAMILIES.begin(), SOLVER_FAMILIES.end(),
                   [name](const SolverFamily& family) { return family.name == name; });
  if (found == SOLVER_FAMILIES.end()) {
    std::vector<std::string> quoted;
    for (const auto& family : SOLVER_FAMILIES) {
      quoted.push_back(fmt::format("'{}'", family.name));
    }
    throw std::invalid_argument(
        fmt::format("Need a valid family of curves: [{}]", fmt::join(quoted, ", ")));
  }
  return *found;
}

}  // namespace

std::vector<double> solve_curves_with_iteration(std::string_view family_name,
                                                const std::vector<double>& objective_values,
                                                const std::function<double(double)>& func_init,
                                                const std::function<double(double)>& func_eval) {
  const SolverFamily& family = solver_family(family_name);
  std::vector<double> solutions;
  for (const double objective : objective_values) {
    try {
      solutions.push_back(_iter_solver(func_init(objective), objective, func_eval,
                                       family.initial_increment, NUM_ITERS_MAX, family.precision)
                              .value);
    } catch (const ConvergenceError& error) {
      // Leaves the loop, so later targets are not tried. The solutions found still pair by index
      // with the first targets, and a caller sees the cut by comparing sizes.
      log::error("%s CONVERGENCE ERROR: %s", std::string(family_name), error.what());
      break;
    }
  }
  return solutions;
}

// Colours

Color mod_color(const Color& color, double modification) {
  if (std::abs(modification) < 0.999) {
    // Copies at most three components, so an existing alpha is replaced and a colour without one
    // gains it.
    std::vector<double> with_alpha(color.begin(),
                                   color.begin() + std::min<std::size_t>(3, color.size()));
    with_alpha.push_back(modification);
    return Color(std::move(with_alpha));
  }
  const double factor = 1 + modification / 100;
  std::vector<double> scaled;
  // Here an alpha is scaled like the other components: −25 turns 0.5 into 0.375.
  for (const double component : color) {
    scaled.push_back(std::clamp(component * factor, 0.0, 1.0));
  }
  return Color(std::move(scaled));
}

}  // namespace humigraph
