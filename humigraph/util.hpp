#pragma once

// Numeric tools of the chart geometry: interpolation, convex hull, a step solver for curve
// families, colour modification, and the number texts used in chart messages.

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "humigraph/models/base.hpp"
#include "plotting/number_text.hpp"

namespace humigraph {

inline constexpr int NUM_ITERS_MAX = 100;

// "%g": six significant digits, no trailing zeros (50 → "50", 1e-05 → "1e-05").
std::string format_g(double value);

// The shortest text that reads back as the same double, with ".0" on whole values and an
// exponent outside 1e-4 .. 1e16 (50.0, 0.0005, 1.25e-05).
using plotting::format_shortest;

// Piecewise-linear interpolation that extrapolates along the first and the last segment.
class Interp1D {
 public:
  // Needs at least two knots and as many values as knots; knots are meant to increase.
  Interp1D(std::vector<double> x, std::vector<double> y);

  double operator()(double value) const;

  const std::vector<double>& x() const { return x_; }
  const std::vector<double>& y() const { return y_; }

 private:
  std::vector<double> x_;
  std::vector<double> y_;
};

using XY = std::array<double, 2>;

// 0 collinear, 1 clockwise, 2 counterclockwise (y axis up), without tolerance.
int orientation(const XY& p, const XY& q, const XY& r);

struct Hull {
  std::vector<double> x;
  std::vector<double> y;
};

// Corners of the convex hull, from the lowest-leftmost point counterclockwise, the first not
// repeated. Fewer than three points, or all equal, throw std::invalid_argument.
Hull convex_hull_graham_scan(const std::vector<XY>& points);

// Raised by the step solver when it runs out of steps.
class ConvergenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct IterSolution {
  double value;
  int num_iters;
};

// Walks from `initial_value` towards the value where the increasing `func_eval` meets
// `objective_value`, halving the step at each reversal (never below precision / 20).
IterSolution _iter_solver(double initial_value, double objective_value,
                          const std::function<double(double)>& func_eval,
                          double initial_increment = 4.0, int num_iters_max = NUM_ITERS_MAX,
                          double precision = 0.01);

struct SolverFamily {
  std::string_view name;
  double initial_increment;
  double precision;
};

// The family names as they appear in log lines and messages; the enthalpy family's is spelled
// the way the published logs have always spelled it.
inline constexpr std::string_view ENTHALPY_FAMILY = "ENTHALPHY";
inline constexpr std::string_view CONSTANT_VOLUME_FAMILY = "CONSTANT VOLUME";

inline constexpr std::array<SolverFamily, 2> SOLVER_FAMILIES{{
    {ENTHALPY_FAMILY, 0.5, 0.01},
    {CONSTANT_VOLUME_FAMILY, 1.0, 0.00025},
}};

// Solves each target of a family in order. A target that does not converge is logged and
// ends the run: the result then holds only the solutions before it.
std::vector<double> solve_curves_with_iteration(std::string_view family_name,
                                                const std::vector<double>& objective_values,
                                                const std::function<double(double)>& func_init,
                                                const std::function<double(double)>& func_eval);

// Below 0.999 in size the modification is an alpha that replaces (or adds) the fourth
// component; otherwise every component is scaled by 1 + modification / 100 within [0, 1].
Color mod_color(const Color& color, double modification);

}  // namespace humigraph
