/*
 * Checks the geometry, ticks, legends and lifetime of drawn items through the public interface of
 * a figure and its axes. The tests share a fixture with one axes on a 72 dpi page, so display
 * pixels, points and text metrics can be compared without conversion. A typical test adds items,
 * reads back their window extents and compares them with the axes box, a mapped data point or
 * another item. The suite names are aliases of that fixture, and each test gets a fresh figure.
 */
#include "plotting/artists.hpp"

#include <gtest/gtest.h>

#include "plotting/figure.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

// At 72 dpi display pixels are points, so extents compare directly with text metrics.
struct PointFigure : ::testing::Test {
  Figure figure{8.0, 6.0, 72.0};
  // On the 576 by 432 point page this box spans x 72 to 504 and y 54 to 378. With limits of 0 to
  // 100, one data unit is 4.32 points across and 3.24 points up.
  Axes& axes = figure.add_axes({0.125, 0.125, 0.75, 0.75});
  // Fixed limits keep points such as (-1, -1) outside the view, which the clipping tests depend
  // on.
  void SetUp() override {
    axes.set_xlim(0, 100);
    axes.set_ylim(0, 100);
  }
};

using TextGeometry = PointFigure;

TEST_F(TextGeometry, AlignsTheTextBoxOnItsAnchor) {
  // Size 10 has to equal the default text size, because the texts created below set no size of
  // their own.
  const TextLayout layout = program_text_engine().layout("Label 42", 10, FontWeight::Normal);
  const double width = layout.box.width();
  const double height = layout.box.height();
  struct Case {
    const char* ha;
    const char* va;
    double rotation;
    const char* mode;
    // Expected extent relative to the anchor.
    double x0, y0, x1, y1;
  };
  // The layout box is measured from the baseline, so its lower edge is negative when glyphs reach
  // below it. Baseline alignment therefore puts the box bottom one descent under the anchor.
  const double descent = -layout.box.y0();
  // In the last case, right/bottom alignment first puts the box at x -width to 0 and y 0 to
  // height. The half turn about the anchor negates both ranges, giving 0 to width and -height to
  // 0.
  const Case cases[] = {
      {"left", "bottom", 0, "default", 0, 0, width, height},
      {"right", "top", 0, "default", -width, -height, 0, 0},
      {"center", "center", 0, "default", -width / 2, -height / 2, width / 2, height / 2},
      {"left", "baseline", 0, "default", 0, -descent, width, height - descent},
      // Default mode turns first, then aligns the turned box.
      {"left", "bottom", 90, "default", 0, 0, height, width},
      {"right", "top", 90, "default", -height, -width, 0, 0},
      // Anchor mode aligns first, then turns about the anchor: the text rises from the anchor
      // and its body lies left of it.
      {"left", "bottom", 90, "anchor", -height, 0, 0, width},
      {"center", "center", 90, "anchor", -height / 2, -width / 2, height / 2, width / 2},
      {"right", "bottom", 180, "anchor", 0, -height, width, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ha) + " " + c.va + " " + std::to_string(c.rotation) + " " + c.mode);
    const auto text = axes.text(
        40, 60, "Label 42",
        {{"ha", c.ha}, {"va", c.va}, {"rotation", c.rotation}, {"rotation_mode", c.mode}});
    // Maps to (72 + 0.4 * 432, 54 + 0.6 * 324) = (244.8, 248.4). Subtracting it leaves offsets
    // that depend on alignment and rotation alone.
    const Point anchor = axes.data_to_display({40, 60});
    const Bbox extent = text->window_extent();
    EXPECT_NEAR(extent.x0() - anchor.x, c.x0, 1e-6);
    EXPECT_NEAR(extent.y0() - anchor.y, c.y0, 1e-6);
    EXPECT_NEAR(extent.x1() - anchor.x, c.x1, 1e-6);
    EXPECT_NEAR(extent.y1() - anchor.y, c.y1, 1e-6);
    text->remove();
  }
}

TEST_F(TextGeometry, TurnedTextInAnchorModeKeepsItsCentreOnTheAnchor) {
  const auto text = axes.text(
      50, 50, "along a line",
      {{"ha", "center"}, {"va", "center"}, {"rotation", 33}, {"rotation_mode", "anchor"}});
  // A rectangle turned about its own centre has an upright bounding box with the same centre, so
  // this holds for any angle.
  const Point center = text->window_extent().center();
  const Point anchor = axes.data_to_display({50, 50});
  EXPECT_NEAR(center.x, anchor.x, 1e-6);
  EXPECT_NEAR(center.y, anchor.y, 1e-6);
}

TEST_F(TextGeometry, BoxesWidenTheExtentByTheirPad) {
  const auto plain = axes.text(50, 50, "boxed");
  const auto boxed = axes.text(50, 50, "boxed", {{"bbox", {{"pad", 5}}}});
  // The pad in a box style is a multiple of the font size: 0.5 * 10 gives 5 points per side, the
  // same 10 in total as the plain pad of 5 above.
  const auto fraction = axes.text(50, 50, "boxed", {{"bbox", {{"boxstyle", "round,pad=0.5"}}}});
  EXPECT_NEAR(boxed->window_extent().width(), plain->window_extent().width() + 10, 1e-9);
  EXPECT_NEAR(fraction->window_extent().height(), plain->window_extent().height() + 10, 1e-9);
}

// Clipping depends on the coordinates of the anchor: data texts vanish outside the limits, while a
// text at axes fraction 1.1 is still drawn.
TEST_F(TextGeometry, DataTextsOutsideTheAxesAreKeptButNotShown) {
  const auto outside = axes.text(-1, -1, "hidden");
  const auto fraction = axes.text({1.1, 0.5}, Coords::AxesFraction, "beside");
  EXPECT_EQ(outside->axes(), &axes);
  EXPECT_TRUE(outside->window_extent().empty());
  EXPECT_FALSE(fraction->window_extent().empty());
}

using Ticks = PointFigure;

TEST_F(Ticks, ChoosesRoundStepsInsideTheLimits) {
  struct Case {
    double low, high;
    std::vector<std::string> labels;
  };
  // The steps come out as 2, 10, 0.01 and 5. The upper limit need not be a tick: -10 to 63 stops
  // at 60, since 70 would lie outside. Reversed limits (40 to 0) still list their ticks in
  // ascending order.
  const Case cases[] = {
      {0, 10, {"0", "2", "4", "6", "8", "10"}},
      {-10, 63, {"-10", "0", "10", "20", "30", "40", "50", "60"}},
      {0, 0.05, {"0", "0.01", "0.02", "0.03", "0.04", "0.05"}},
      {40, 0, {"0", "5", "10", "15", "20", "25", "30", "35", "40"}},
  };
  for (const auto& [low, high, labels] : cases) {
    axes.set_xlim(low, high);
    EXPECT_EQ(axes.xaxis().tick_labels(), labels) << low << " " << high;
  }
}

TEST_F(Ticks, FixedTicksKeepTheirLabelsAndRefuseAMismatch) {
  axes.set_yticks({0, 50, 100}, {"none", "half", "all"}, {{"fontsize", 7}, {"color", "gray"}});
  EXPECT_EQ(axes.yaxis().tick_labels(), (std::vector<std::string>{"none", "half", "all"}));
  EXPECT_THROW(axes.set_xticks({1, 2}, {"one"}), std::invalid_argument);
  EXPECT_THROW(axes.set_xticks({1}, {}, {{"size", "enormous"}}), OptionError);
  // Clearing pins an empty list of positions, so the axis does not fall back to automatic ticks.
  axes.xaxis().clear_ticks();
  EXPECT_TRUE(axes.xaxis().tick_positions().empty());
}

TEST_F(Ticks, RightHandYAxisDrawsBesideTheRightEdge) {
  const Bbox box = axes.window_extent();
  EXPECT_LE(axes.yaxis().window_extent().x1(), box.x0());
  axes.set_yaxis_right();
  axes.set_ylabel("right label");
  const Bbox right = axes.yaxis().window_extent();
  EXPECT_GE(right.x0(), box.x1() - 1e-9);
  // The label starts further right than the axis extent does, because ticks and tick labels lie
  // between it and the box.
  EXPECT_GT(axes.yaxis().label().window_extent().x0(), right.x0());
}

// Display y grows upwards, so pushing the labels away from the box lowers y0. The expected values
// build on a default length and pad of 3.5 each: 10 - 3.5 = 6.5 and 6 - 3.5 = 2.5.
TEST_F(Ticks, OutwardTicksAndPadPushLabelsAway) {
  const double plain = axes.xaxis().window_extent().y0();
  axes.tick_params("x", {{"length", 10}, {"pad", 6}});
  EXPECT_NEAR(axes.xaxis().window_extent().y0(), plain - 6.5 - 2.5, 1e-6);
  axes.tick_params("x", {{"direction", "in"}});
  // Inward ticks take no room below the box, so the default length of 3.5 is gained back and just
  // the extra pad of 2.5 remains. Length and pad persist from the earlier call.
  EXPECT_NEAR(axes.xaxis().window_extent().y0(), plain - 2.5 + 3.5, 1e-6);
  EXPECT_THROW(axes.tick_params("z", {}), OptionError);
}

using Legends = PointFigure;

TEST_F(Legends, ListsLabelledItemsInTheOrderTheyWereAdded) {
  axes.plot({1, 2}, {1, 2}, {{"label", "first line"}});
  axes.fill({1, 2, 2}, {1, 1, 2}, {{"label", "a patch"}});
  axes.plot({1, 2}, {3, 4}, {{"label", "_hidden"}});
  axes.plot({1, 2}, {3, 4});
  axes.scatter({5}, {5}, {{"label", "marks"}});
  // Lies outside the limits and draws nothing in the axes, yet still gets a legend entry.
  axes.plot({-1}, {-1}, {{"label", "family entry"}, {"marker", "D"}});
  const auto legend = axes.legend({{"loc", "upper left"}});
  EXPECT_EQ(legend->entry_labels(),
            (std::vector<std::string>{"first line", "a patch", "marks", "family entry"}));
}

// The data sits in the upper right corner, so "best" has to settle elsewhere; the upper left is
// expected.
TEST_F(Legends, PlacesItselfAtItsLocationAndBestAvoidsTheData) {
  axes.plot({90, 95}, {90, 95}, {{"label", "upper right data"}});
  const Bbox box = axes.window_extent();
  const double pad = 0.5 * 10;
  struct Case {
    const char* loc;
    bool left;
    bool top;
  };
  const Case cases[] = {
      {"upper left", true, true}, {"lower right", false, false}, {"best", true, true}};
  for (const auto& [loc, left, top] : cases) {
    const Bbox frame = axes.legend({{"loc", loc}})->window_extent();
    // The gap is measured from the side the legend sits on, so one pad of 5 points fits every
    // corner.
    EXPECT_NEAR(left ? frame.x0() - box.x0() : box.x1() - frame.x1(), pad, 1e-9) << loc;
    EXPECT_NEAR(top ? box.y1() - frame.y1() : frame.y0() - box.y0(), pad, 1e-9) << loc;
  }
}

TEST_F(Legends, AnEmptyLegendDrawsNothing) {
  EXPECT_TRUE(axes.legend()->window_extent().empty());
}

using Removal = PointFigure;

TEST_F(Removal, RemovedArtistsLeaveTheAxesAndStayUsable) {
  const auto line = axes.plot({1, 2}, {1, 2}, {{"label", "gone"}});
  const auto kept = axes.text(5, 5, "kept");
  line->set_gid("line_gone");
  EXPECT_FALSE(line->window_extent().empty());
  line->remove();
  // A second removal must be harmless.
  line->remove();
  EXPECT_EQ(line->axes(), nullptr);
  EXPECT_EQ(line->gid(), "line_gone");
  EXPECT_TRUE(line->window_extent().empty());
  // Stops the test on a wrong count, since calling front() on an empty list would be undefined.
  // The count of one also shows that spines and axis decorations are not listed here.
  ASSERT_EQ(axes.artists().size(), 1u);
  EXPECT_EQ(axes.artists().front(), kept);

  const auto legend = axes.legend();
  axes.remove(*legend);
  EXPECT_EQ(axes.get_legend(), nullptr);
}

// The shared handle keeps the line alive after its figure is destroyed. Its axes pointer must be
// null by then, or the extent query would follow a dangling pointer.
TEST_F(Removal, HandlesOutliveTheirFigure) {
  std::shared_ptr<Line> line;
  {
    Figure scratch;
    line = scratch.add_axes().plot({0, 1}, {0, 1});
  }
  EXPECT_EQ(line->axes(), nullptr);
  EXPECT_TRUE(line->window_extent().empty());
}

TEST_F(PointFigure, SpinesAreReachedByNameOnly) {
  axes.spine("left").set("linewidth", 3);
  EXPECT_EQ(axes.spine("left").props().linewidth, 3);
  axes.spine("top").set("visible", false);
  // Setting the property must also reach the visibility flag that the base artist reports.
  EXPECT_FALSE(axes.spine("top").visible());
  EXPECT_THROW(axes.spine("middle"), OptionError);
  EXPECT_THROW(axes.spine("right").set("marker", "o"), OptionError);
}

TEST_F(PointFigure, ExtentsOfClippedItemsStayInsideTheAxes) {
  // Unclipped, the line would run from x -144 to 720. Its extent is cut to the box at 72 and 504,
  // while the height stays the line width of 4.
  const auto line = axes.plot({-50, 150}, {50, 50}, {{"linewidth", 4}});
  const Bbox extent = line->window_extent();
  const Bbox box = axes.window_extent();
  EXPECT_NEAR(extent.x0(), box.x0(), 1e-9);
  EXPECT_NEAR(extent.x1(), box.x1(), 1e-9);
  EXPECT_NEAR(extent.height(), 4, 1e-9);
  EXPECT_TRUE(axes.plot({-1}, {-1}, {{"marker", "D"}})->window_extent().empty());
}

TEST_F(PointFigure, TightBoundsHoldEveryDrawnItemAndNothingElse) {
  // With no ticks or labels left, the spines alone determine the bounds.
  axes.tick_params("both", {{"length", 0}});
  axes.xaxis().clear_ticks();
  axes.yaxis().clear_ticks();
  const Bbox bare = figure.tight_bbox_inches();
  EXPECT_NEAR(bare.x0(), 1.0 - 0.4 / 72, 1e-9);  // the 0.8 pt spine reaches beyond the box
  EXPECT_NEAR(bare.x1(), 7.0 + 0.4 / 72, 1e-9);

  axes.text(-20, 50, "data text outside the limits");
  // The marker's centre would be at 72 - 4.32 = 67.68 points, left of the spine's outer edge at
  // 71.6, so the bounds would grow if hidden items counted.
  axes.plot({-1}, {-1}, {{"marker", "D"}, {"markersize", 10}});
  EXPECT_NEAR(figure.tight_bbox_inches().x0(), bare.x0(), 1e-9);

  const auto beside = axes.text({1.02, 0.5}, Coords::AxesFraction, "beside the axes");
  const Bbox wide = figure.tight_bbox_inches();
  // The text starts at 72 + 1.02 * 432 = 512.64 points, already past the right spine, so its right
  // end sets the bound. Dividing by 72 turns pixels into inches.
  EXPECT_NEAR(wide.x1(), beside->window_extent().x1() / 72, 1e-9);
}

}  // namespace
}  // namespace plotting
