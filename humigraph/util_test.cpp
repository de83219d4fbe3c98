/*
 * Checks the chart's numeric tools against values worked out by hand, mostly as tables of inputs
 * and expected results. The solver is tested in two layers: _iter_solver directly, with simple
 * functions whose steps can be followed, and solve_curves_with_iteration through its results and
 * the log lines it leaves. Exact message texts are compared as well, so a change of wording in the
 * tools shows up here.
 */
#include "humigraph/util.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "humigraph/log.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The sum 0.1 + 0.2 separates the two forms: six digits hide its rounding error, while the
// shortest text that reads back must show it. For 123456789.0 only the six-digit form turns to an
// exponent.
TEST(NumberTextTest, GeneralAndShortestForms) {
  const struct {
    double value;
    std::string g, shortest;
  } cases[] = {
      {50.0, "50", "50.0"},
      {0.0005, "0.0005", "0.0005"},
      {1.25e-05, "1.25e-05", "1.25e-05"},
      {-10.0, "-10", "-10.0"},
      {0.1 + 0.2, "0.3", "0.30000000000000004"},
      {1e16, "1e+16", "1e+16"},
      {123456789.0, "1.23457e+08", "123456789.0"},
      {0.0, "0", "0.0"},
      {-0.00012, "-0.00012", "-0.00012"},
  };
  for (const auto& [value, g, shortest] : cases) {
    EXPECT_EQ(format_g(value), g);
    EXPECT_EQ(format_shortest(value), shortest);
  }
}

TEST(Interp1DTest, InterpolatesAndExtrapolatesAlongEndSegments) {
  // Both segments have slope 10, so each expected value is 10 + 10 × at, outside the knots as
  // well: −1 gives 0 and 4 gives 50.
  const Interp1D interp({0, 1, 3}, {10, 20, 40});
  const std::pair<double, double> cases[] = {{0.5, 15}, {1, 20}, {-1, 0},
                                             {4, 50},   {3, 40}, {2, 30}};
  for (const auto& [at, expected] : cases) {
    EXPECT_DOUBLE_EQ(interp(at), expected) << at;
  }
  // The knots do increase: the message blames the value, not them.
  EXPECT_THAT([&] { interp(std::nan("")); },
              ::testing::ThrowsMessage<std::domain_error>(
                  "Interp1D: cannot evaluate at nan: the value must be a number"));
}

TEST(Interp1DTest, RefusesTooFewKnotsAndUnpairedValues) {
  EXPECT_THROW(Interp1D({1}, {1}), std::invalid_argument);
  EXPECT_THROW(Interp1D({1, 2, 3}, {1, 2}), std::invalid_argument);
  // Equal neighbouring knots are bridged by the next segment.
  EXPECT_DOUBLE_EQ(Interp1D({0, 0, 2}, {5, 5, 7})(0), 5);
}

// The cases cover points on one line, a square with an inner point and a repeated corner, a
// triangle with a point on its edge, and a repeated pivot, which leaves two corners.
TEST(ConvexHullTest, CornersCounterclockwiseFromTheLowestLeftPoint) {
  const struct {
    std::vector<XY> points;
    std::vector<double> xs, ys;
  } cases[] = {
      {{{0, 0}, {1, 1}, {2, 2}}, {0, 2}, {0, 2}},
      {{{1, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {0, 2, 2, 0}, {0, 0, 2, 2}},
      {{{0, 0}, {1, 0}, {2, 0}, {1, 2}, {1, 0.5}}, {0, 2, 1}, {0, 0, 2}},
      {{{3, 3}, {3, 3}, {5, 1}}, {3, 5}, {3, 1}},
  };
  for (const auto& [points, xs, ys] : cases) {
    const Hull hull = convex_hull_graham_scan(points);
    EXPECT_THAT(hull.x, ElementsAreArray(xs));
    EXPECT_THAT(hull.y, ElementsAreArray(ys));
  }
}

TEST(ConvexHullTest, FailsWithoutThreeDistinctEnoughPoints) {
  EXPECT_THROW(convex_hull_graham_scan({{0, 0}, {1, 1}}), std::invalid_argument);
  // Three points pass the count check but leave nothing once the copies of the pivot are dropped.
  EXPECT_THROW(convex_hull_graham_scan({{1, 1}, {1, 1}, {1, 1}}), std::invalid_argument);
}

TEST(OrientationTest, TurnDirections) {
  EXPECT_EQ(orientation({0, 0}, {1, 1}, {2, 2}), 0);
  EXPECT_EQ(orientation({0, 0}, {1, 1}, {2, 0}), 1);
  EXPECT_EQ(orientation({0, 0}, {1, 0}, {1, 1}), 2);
}

// Records every value at which the solver evaluates f(t) = t.
struct RecordingLine {
  std::vector<double> calls;
  // The returned function holds a pointer to this object, so the object must outlive it and must
  // not be moved or copied in between.
  std::function<double(double)> function() {
    return [this](double t) {
      calls.push_back(t);
      return t;
    };
  }
};

TEST(IterSolverTest, StartWithinPrecisionTakesNoStep) {
  RecordingLine line;
  const IterSolution solution = _iter_solver(5.0, 5.005, line.function());
  EXPECT_EQ(solution.value, 5.0);
  EXPECT_EQ(solution.num_iters, 0);
  // The start is evaluated once, before the loop. Once the loop is entered, it evaluates the start
  // a second time.
  EXPECT_EQ(line.calls.size(), 1u);
}

TEST(IterSolverTest, ConvergesToThePrecisionFromEitherSide) {
  const auto linear = [](double t) { return t; };
  const auto cubic = [](double t) { return t * t * t / 100; };
  const auto exponential = [](double t) { return std::exp(t / 10); };
  const struct {
    const char* name;
    std::function<double(double)> f;
    double start, objective, increment, precision;
  } cases[] = {
      {"linear, downwards", linear, 10, 0, 4, 0.01},
      {"linear, upwards", linear, 0, 10, 4, 0.01},
      {"cubic, far upwards with small steps", cubic, 1, 50, 0.5, 0.01},
      {"cubic, downwards through zero", cubic, 5, -3, 2, 0.001},
      {"exponential, fine precision", exponential, 0, 5, 4, 1e-4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IterSolution solution =
        _iter_solver(c.start, c.objective, c.f, c.increment, NUM_ITERS_MAX, c.precision);
    // Precision bounds the error of the function's result, not of its argument, so the solution is
    // passed through the function before comparing.
    EXPECT_LT(std::abs(c.f(solution.value) - c.objective), c.precision);
    EXPECT_GT(solution.num_iters, 0);
    EXPECT_LT(solution.num_iters, NUM_ITERS_MAX);
  }
}

TEST(IterSolverTest, NonConvergenceNamesTheLastStep) {
  RecordingLine line;
  try {
    // The first move is upwards, which halves 0.5 to 0.25, and 100 such steps reach only 25. The
    // function was last evaluated one step earlier, at 24.75, which is why the message shows both
    // numbers.
    _iter_solver(0.0, 1000.0, line.function(), 0.5);
    // Reached only when nothing was thrown; without it a solver that returned normally would pass.
    FAIL();
  } catch (const ConvergenceError& error) {
    EXPECT_STREQ(error.what(),
                 "No convergence error after 100 iterations! Last value: 25.0, \u2206: 0.25. "
                 "Objective: 1000.0, iter_value: 24.75");
  }
}

TEST(SolveCurvesTest, NonConvergenceEndsTheFamilyWithOneErrorLine) {
  log::LogCapture capture;
  // Targets below 100 start 0.3 too high and converge. The target 1000 starts at 0 and gets no
  // further than 25 in 100 steps.
  const auto start = [](double target) { return target < 100 ? target + 0.3 : 0.0; };
  const auto identity = [](double t) { return t; };
  const auto solutions =
      solve_curves_with_iteration("ENTHALPHY", {10, 20, 1000, 30}, start, identity);
  // Only 10 and 20 are solved: 1000 fails and 30, which could converge, is not tried.
  ASSERT_EQ(solutions.size(), 2u);
  EXPECT_NEAR(solutions[0], 10, 0.01);
  EXPECT_NEAR(solutions[1], 20, 0.01);
  const auto errors = capture.texts(log::Level::err);
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(errors[0].rfind("ENTHALPHY CONVERGENCE ERROR: No convergence error after 100", 0), 0u);
  // Counts lines of every level, so the failure must leave nothing in the log besides the one
  // error.
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(SolveCurvesTest, VolumeFamilyUsesItsFinePrecision) {
  // The function rises by 1/400 per degree, so 0.85 lies at 20 and 0.9 at 40. The family's
  // precision of 0.00025 then allows 0.00025 × 400 = 0.1 degrees, the tolerance used below; a
  // precision of 0.01 would allow 4.
  const auto solutions = solve_curves_with_iteration(
      "CONSTANT VOLUME", {0.85, 0.9}, [](double) { return 20.0; },
      [](double t) { return 0.8 + t / 400; });
  EXPECT_THAT(solutions,
              ElementsAre(::testing::DoubleNear(20, 0.1), ::testing::DoubleNear(40, 0.1)));
}

TEST(SolveCurvesTest, UnknownFamilyIsRefused) {
  try {
    // The usual spelling is refused because the table holds the name as "ENTHALPHY". The error
    // comes from the lookup, before any target is solved.
    solve_curves_with_iteration(
        "ENTHALPY", {1}, [](double t) { return t; }, [](double t) { return t; });
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "Need a valid family of curves: ['ENTHALPHY', 'CONSTANT VOLUME']");
  }
}

// The size of the modification picks the rule: 0.6 sets the fourth component, while 1 already
// counts as a percentage and turns 0.5 into 0.505. Scaling stops at 1, as with 0.9 raised by 50 %.
TEST(ModColorTest, AlphaOrPercentage) {
  const struct {
    Color color;
    double modification;
    Color expected;
  } cases[] = {
      {{1.0, 0.5, 0.0, 0.5}, -25, {0.75, 0.375, 0.0, 0.375}},
      {{0.2, 0.4, 0.6}, 0.6, {0.2, 0.4, 0.6, 0.6}},
      {{0.2, 0.4, 0.6, 1.0}, 0.6, {0.2, 0.4, 0.6, 0.6}},
      {{0.5, 1.0, 0.0}, 1, {0.505, 1.0, 0.0}},
      {{0.5, 0.9, 0.2}, 50, {0.75, 1.0, 0.3}},
      {{0.5, 0.5, 0.5}, -0.5, {0.5, 0.5, 0.5, -0.5}},
  };
  for (const auto& [color, modification, expected] : cases) {
    const Color modified = mod_color(color, modification);
    // The size is checked first, since setting an alpha lengthens a three-component colour and the
    // loop below indexes both.
    ASSERT_EQ(modified.size(), expected.size()) << modification;
    for (std::size_t i = 0; i < modified.size(); ++i) {
      EXPECT_NEAR(modified[i], expected[i], 1e-12) << modification;
    }
  }
  const Color original{1.0, 0.5, 0.0};
  // The result is dropped on purpose: the call must leave its argument as it was.
  mod_color(original, -25);
  EXPECT_EQ(original, (Color{1.0, 0.5, 0.0}));
}

}  // namespace
}  // namespace humigraph
