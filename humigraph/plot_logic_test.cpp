/*
 * Runs the chart drawing on real axes and reads back what it left there. Small builders make
 * curves, configurations, a chart and annotations; the fixture supplies axes of 50 by 40 data
 * units. The tests then compare the returned ids, the properties of the drawn artists, the artists
 * held by the axes, or the captured log. Expected positions are worked out from the fixture's
 * limits, so a change to those limits moves many expected numbers.
 */
#include "humigraph/plot_logic.hpp"
#include "humigraph/plot_logic_internal.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "humigraph/log.hpp"
#include "plotting/figure.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::shared_ptr<CurveStyle> line_style(Color color = {0.2, 0.4, 0.6}) {
  return std::make_shared<CurveStyle>(std::move(color), 1.0, "-");
}

// Edge and fill differ only in alpha, 0.8 against 0.5, so a test can tell which of the two a label
// or a patch took its colour from.
std::shared_ptr<ZoneStyle> zone_style() {
  return std::make_shared<ZoneStyle>(Color{1.0, 0.8, 0.0, 0.8}, Color{1.0, 0.8, 0.0, 0.5});
}

// The style decides how the curve is drawn: a line style gives a line, a ZoneStyle gives a zone.
// The default argument is evaluated anew at each call, so curves made without a style do not share
// one.
PsychroCurve curve(std::vector<double> xs, std::vector<double> ys, CurveOptions options,
                   CurveStyleRef style = line_style()) {
  return PsychroCurve(std::move(xs), std::move(ys), std::move(style), std::move(options));
}

// Colours computed by scaling carry the rounding of the product; compare them to the decimals.
void expect_colour_near(const plotting::Color& actual, const plotting::Color& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-12) << "component " << i;
  }
}

// n samples rising to the right, from (0, 0) by (1, i²/100).
PsychroCurve rising_curve(std::size_t n, double label_loc) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (std::size_t i = 0; i < n; ++i) {
    // x advances by 0.5 a sample: 51 samples end at (25, 25), which keeps the whole curve inside
    // the fixture's limits.
    xs.push_back(static_cast<double>(i) * 0.5);
    ys.push_back(static_cast<double>(i * i) / 100.0);
  }
  return curve(xs, ys, {.label = "RH", .label_loc = label_loc});
}

// Throws instead of returning null, so a wrong id or an item of another type ends the test with
// the id in the message. The reference points to an artist owned elsewhere.
const plotting::Text& text_of(const ItemGroup& items, std::string_view id) {
  auto* text = dynamic_cast<plotting::Text*>(artist_of(items.find(id).get()));
  if (text == nullptr) {
    throw std::out_of_range("no text " + std::string(id));
  }
  return *text;
}

// Same lookup as text_of for an artist type chosen by the caller; the type must match what was
// drawn, as a Line is not found when asked for as a Patch.
template <typename T>
T& artist_as(const ItemGroup& items, std::string_view id) {
  auto* artist = dynamic_cast<T*>(artist_of(items.find(id).get()));
  if (artist == nullptr) {
    throw std::out_of_range("no artist " + std::string(id));
  }
  return *artist;
}

class PlotLogicTest : public ::testing::Test {
 protected:
  // Limits of 0 to 50 and 0 to 40 are the basis for the expected cut points, tick positions and
  // log text below.
  PlotLogicTest() : ax_(figure_.add_axes()) {
    ax_.set_xlim(0, 50);
    ax_.set_ylim(0, 40);
  }

  // Must stay declared before ax_: members are initialised in the order of declaration, and ax_
  // refers to axes created by this figure.
  plotting::Figure figure_{6, 4, 100};
  plotting::Axes& ax_;
};

// The name part of an id is the prefix, or the curve's type when the prefix is absent or empty, or
// "unknown" when there is neither. The internal value follows, or the label when there is no
// value; -5 is spelled "minus5". One sample gives "point_" whatever the prefix, a zone style puts
// "zone_" in front, and a curve with a label adds a second item.
TEST_F(PlotLogicTest, CurveIdsFollowFamilyTypeOrSampleCount) {
  const struct {
    PsychroCurve curve;
    std::optional<std::string> prefix;
    std::vector<std::string> ids;
  } cases[] = {
      {curve({0, 30}, {5, 20}, {.type_curve = "constant_rh_data", .internal_value = 50.0}),
       "Constant relative humidity",
       {"constant_relative_humidity_50"}},
      {curve({0, 30}, {5, 20}, {.type_curve = "saturation", .internal_value = 100.0}),
       std::nullopt,
       {"saturation_100"}},
      {curve({0, 30}, {5, 20}, {.type_curve = "saturation", .internal_value = -5.0}),
       "",
       {"saturation_minus5"}},
      {curve({10}, {5}, {.type_curve = "saturation", .internal_value = 3.0}),
       "Family",
       {"point_3"}},
      {curve({0, 30}, {5, 20}, {.label = "Limit"}),
       std::nullopt,
       {"unknown_limit", "label_unknown_limit"}},
      {curve({23, 25, 25, 23, 23}, {10, 10, 12, 12, 10},
             {.type_curve = "dbt-rh", .label = "Summer"}, zone_style()),
       std::nullopt,
       {"zone_dbt_rh_summer", "label_zone_dbt_rh_summer"}},
      {curve({23, 25}, {10, 12}, {.type_curve = "dbt-rh", .internal_value = 7.0}, zone_style()),
       "constant_rh_data",
       {"zone_constant_rh_data_7"}},
  };
  for (const auto& [drawn, prefix, ids] : cases) {
    EXPECT_THAT(plot_curve(drawn, ax_, prefix).ids(), ElementsAreArray(ids)) << to_string(drawn);
  }
}

// The curve starts at x = 51, past the right limit of 50, so it is skipped although its y values
// of 2 and 3 lie within range.
TEST_F(PlotLogicTest, CurveOutsideTheLimitsIsLoggedAndSkipped) {
  log::LogCapture capture;
  const auto items = plot_curve(
      curve({51, 60}, {2, 3}, {.type_curve = "constant_h_data", .internal_value = 50.0}), ax_);
  EXPECT_TRUE(items.empty());
  // Without a label, the message names the curve by its internal value, here 50.0.
  EXPECT_THAT(capture.texts(log::Level::info),
              ElementsAre("constant_h_data (name:50.0) not between limits ([0, 50, 0, 40]) -> "
                          "x:[51.0, 60.0], y:[2.0, 3.0]"));
  EXPECT_THAT(ax_.artists(), IsEmpty());
}

// With two samples the label slides along the segment instead of sitting on a sample, so its point
// is interpolated and has to respect the axes' limits.
TEST_F(PlotLogicTest, LabelsOfStraightLines) {
  const struct {
    const char* name;
    // The cut line falls 20 over 50, a slope of -0.4; at the right limit x = 50 it has y = 20 -
    // 0.4 × 40 = 4, and the label goes there, not to the end at x = 60. Starting at -2, a share of
    // 0.05 gives -2 + 0.05 × 50 = 0.5. Starting at -20 the same sum gives -17.5, off the area, so
    // the share counts from the left limit: 0 + 0.05 × 50 = 2.5.
    PsychroCurve line;
    // Rotation is in chart coordinates: atan(-0.4) is -21.8° and atan(-20 / 30) is -33.7°. The
    // loop converts it to the screen's angle before comparing.
    double x, y, rotation;
    // At a share of 1.0 the text is right-aligned and padded with trailing blanks, which keeps the
    // visible letters off the end of the line.
    std::string text;
    plotting::HAlign ha;
  } cases[] = {
      {"vertical line at its share of the height",
       curve({20, 20}, {0, 14.7}, {.label = "20", .label_loc = 0.5}), 20, 7.35, 90, "20",
       plotting::HAlign::Left},
      {"falling line cut by the right limit",
       curve({10, 60}, {20, 0}, {.label = "h", .label_loc = 1.0}), 50, 4, -21.801409486351812,
       "h    ", plotting::HAlign::Right},
      {"line ending inside", curve({10, 40}, {20, 0}, {.label = "h", .label_loc = 1.0}), 40, 0,
       -33.690067525979785, "h    ", plotting::HAlign::Right},
      {"start left of the area", curve({-2, 48}, {10, 10}, {.label = "w", .label_loc = 0.05}), 0.5,
       10, 0, "w", plotting::HAlign::Left},
      {"start far left: from the left limit",
       curve({-20, 30}, {10, 10}, {.label = "w", .label_loc = 0.05}), 2.5, 10, 0, "w",
       plotting::HAlign::Left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = add_label_to_curve(c.line, ax_);
    EXPECT_NEAR(text->position().x, c.x, 1e-9);
    EXPECT_NEAR(text->position().y, c.y, 1e-9);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_EQ(text->props().ha, c.ha);
    EXPECT_EQ(text->props().va, plotting::VAlign::Bottom);
    // A level line needs no turning, so its text keeps the default rotation mode; the others must
    // turn about their anchor to stay on the line.
    if (c.rotation == 0) {
      EXPECT_EQ(text->props().rotation_mode, plotting::RotationMode::Default);
    } else {
      EXPECT_NEAR(text->props().rotation, ax_.data_angle_to_screen(c.rotation, {c.x, c.y}), 1e-9);
      EXPECT_EQ(text->props().rotation_mode, plotting::RotationMode::Anchor);
    }
  }
}

// With many samples the label takes the position of one sample, found by truncating n × loc, and
// is centred there.
TEST_F(PlotLogicTest, LabelsOfSampledCurvesSitOnASample) {
  const struct {
    std::size_t n;
    // A negative share counts back from the end: -0.1 × 51 = -5.1 truncates to -5, and 51 - 5 =
    // 46. For -2.0 and 10 samples the sum is 10 - 20 = -10, which is held at 0.
    double loc;
    std::size_t sample;
  } cases[] = {
      {51, 0.85, 43},  // trunc(43.35)
      {10, 1.2, 8},    // capped at n - 2
      {51, -0.1, 46},  // counted from the end
      {10, -2.0, 0},   // far before the start
  };
  for (const auto& [n, loc, sample] : cases) {
    const PsychroCurve sampled = rising_curve(n, loc);
    const auto text = add_label_to_curve(sampled, ax_);
    EXPECT_EQ(text->position(), (plotting::Point{sampled.x_data[sample], sampled.y_data[sample]}))
        << n << " samples at " << loc;
    EXPECT_EQ(text->props().ha, plotting::HAlign::Center);
    // The tilt is taken from the chosen sample to the next one, which is why the index is capped
    // at n - 2: with 10 samples, 8 is the last one that has a successor.
    const double along = _tilt_params(sampled, sample, sample + 1).rotation;
    EXPECT_NEAR(text->props().rotation,
                ax_.data_angle_to_screen(along, {sampled.x_data[sample], sampled.y_data[sample]}),
                1e-9);
  }
}

TEST_F(PlotLogicTest, ScreenRotationFollowsTheAxesScales) {
  // 50 °C across 6 in and 40 g/kg up 4 in: a 45° slope in data shows flatter on screen.
  const auto text = _annotate_label(ax_, "t", 10, 10, 45.0, Json::object());
  // Measured from the axes' own box, not the figure's size, as margins around the axes change the
  // scale of both directions.
  const auto box = ax_.window_extent();
  const double expected =
      std::atan2(box.height() / 40.0, box.width() / 50.0) * 180 / std::numbers::pi;
  EXPECT_NEAR(text->props().rotation, expected, 1e-6);
  // A chart rotation of 0 skips the conversion, so a rotation given in the text options is used as
  // it stands, in screen degrees.
  const auto flat = _annotate_label(ax_, "t", 10, 10, 0.0, {{"rotation", 30}});
  EXPECT_EQ(flat->props().rotation, 30);
  EXPECT_EQ(flat->props().rotation_mode, plotting::RotationMode::Default);
}

// Checks which source wins for each text property: the call's overrides come before the annotation
// style, and the annotation style before the colour derived from the curve.
TEST_F(PlotLogicTest, LabelColourAndOverrides) {
  auto annotation = std::make_shared<AnnotationStyle>(
      AnnotationStyle::from_json({{"color", "blue"}, {"fontsize", 6}}));
  PsychroCurve line =
      curve({0, 40}, {0, 20}, {.label = "a", .label_loc = 0.2}, line_style({0.8, 0.4, 0.0}));
  const auto dark = add_label_to_curve(line, ax_);
  // The curve's colour darkened by a quarter: 0.75 × (0.8, 0.4, 0).
  expect_colour_near(dark->props().color, {0.6, 0.3, 0, 1});

  // Once an annotation style is set, its blue replaces the darkened curve colour on a line's
  // label.
  line.annotation_style = annotation;
  const auto styled = add_label_to_curve(
      line, ax_,
      {.text_label = "Limit", .va = "center", .ha = "right", .options = {{"fontsize", 7}}});
  EXPECT_EQ(styled->text(), "Limit");
  EXPECT_EQ(styled->props().color, (plotting::Color{0, 0, 1, 1}));
  // Both the annotation style (6) and the options (7) give a font size; the options are merged
  // last and win.
  EXPECT_EQ(styled->props().fontsize, 7);
  EXPECT_EQ(styled->props().ha, plotting::HAlign::Right);
  EXPECT_EQ(styled->props().va, plotting::VAlign::Center);

  PsychroCurve zone = curve({20, 30, 30, 20, 20}, {10, 10, 20, 20, 10},
                            {.type_curve = "dbt-rh", .label = "Summer"}, zone_style());
  // The same annotation style acts differently on a zone: its font size is used, but its blue is
  // not, as the label colour comes from the zone's edge.
  zone.annotation_style = annotation;
  const auto items = plot_curve(zone, ax_);
  const auto& zone_label = text_of(items, "label_zone_dbt_rh_summer");
  // The zone's edge colour (1, 0.8, 0, 0.8) darkened by a quarter, alpha included.
  expect_colour_near(zone_label.props().color, {0.75, 0.6, 0, 0.6});
  // The middle of the rectangle 20 to 30 by 10 to 20. A plain mean of the five samples would count
  // the closing corner twice and give (24, 14).
  EXPECT_EQ(zone_label.position(), (plotting::Point{25, 15}));
  EXPECT_EQ(zone_label.props().fontsize, 6);
  // ASSERT, not EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(zone_label.props().bbox.has_value());
  EXPECT_EQ(zone_label.props().bbox->facecolor, (plotting::Color{1, 1, 1, 0.4}));
}

// With more than two samples the last one is taken as the closing repeat of the first and dropped:
// 17 samples give 16 corners. It is dropped even when it differs from the first, so four distinct
// corners give a triangle. Two samples are opposite corners of a rectangle, (20, 5) and (30, 10),
// giving 4.
TEST_F(PlotLogicTest, ZoneOutlines) {
  const struct {
    const char* name;
    PsychroCurve zone;
    std::size_t corners;
  } cases[] = {
      {"closed outline of 17 samples",
       curve({0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5, 4, 3, 2, 0},
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 0}, {.label = "z"}, zone_style()),
       16},
      {"four distinct corners draw three",
       curve({20, 30, 30, 20}, {5, 5, 10, 10}, {.type_curve = "xy-points", .label = "xy"},
             zone_style()),
       3},
      {"two samples make a rectangle", curve({20, 30}, {5, 10}, {.label = "r"}, zone_style()), 4},
  };
  for (const auto& c : cases) {
    const auto items = plot_curve(c.zone, ax_);
    // The patch is registered before its label, so the first id is the outline.
    const auto& patch = artist_as<plotting::Patch>(items, items.ids().front());
    EXPECT_EQ(patch.vertices().size(), c.corners) << c.name;
    EXPECT_EQ(patch.props().facecolor, (plotting::Color{1.0, 0.8, 0.0, 0.5})) << c.name;
  }
  // A single sample has no segment to take a direction from, so labelling it is refused, while
  // plot_curve still accepts such a curve and names it as a point.
  EXPECT_THROW(add_label_to_curve(curve({1}, {1}, {.label = "p"}), ax_), std::invalid_argument);
}

// The second curve lies beyond x = 50 and leaves no item; the legend entry follows the items of
// the curves that were drawn.
TEST_F(PlotLogicTest, FamilyLegendEntry) {
  const PsychroCurves family(
      {curve({0, 50}, {10, 30}, {.type_curve = "constant_h_data", .internal_value = 50.0}),
       curve({60, 70}, {10, 30}, {.type_curve = "constant_h_data", .internal_value = 99.0})},
      "Constant enthalpy");
  const auto items = plot_curves_family(family, ax_);
  EXPECT_THAT(items.ids(), ElementsAre("constant_enthalpy_50", "label_legend_constant_enthalpy"));
  const auto& entry = artist_as<plotting::Line>(items, "label_legend_constant_enthalpy");
  // The entry is a real line artist placed at x = -1, left of the area, so its marker shows in the
  // legend but not on the chart.
  EXPECT_THAT(entry.xdata(), ElementsAre(-1.0));
  EXPECT_EQ(entry.legend_label(), "Constant enthalpy");
  EXPECT_EQ(entry.props().marker, plotting::MarkerKind::Diamond);
  EXPECT_EQ(entry.props().markersize, 10);

  // The legend entry does not depend on a visible curve: a family wholly off the area still gets
  // one. Only an absent family yields nothing.
  const PsychroCurves hidden({curve({60, 70}, {10, 30}, {.internal_value = 1.0})}, "Far away");
  EXPECT_THAT(plot_curves_family(hidden, ax_).ids(), ElementsAre("label_legend_far_away"));
  EXPECT_TRUE(plot_curves_family(std::nullopt, ax_).empty());
}

// Takes just the values a test cares about; settings not named keep their defaults, such as limits
// of 0 to 50 and 0 to 40.
ChartConfig config_with(const Json& values) {
  return ChartConfig::from_json(values);
}

// The expected ids are in order of registration. A full frame appends the top and left lines after
// the partial set, so the common ids keep their places.
TEST_F(PlotLogicTest, LayoutItemsForPartialAndFullAxes) {
  const std::vector<std::string> partial{
      "chart_x_axis",           "chart_y_axis", "chart_x_axis_label",
      "chart_y_axis_label",     "chart_title",  "chart_x_axis_bottom_line",
      "chart_y_axis_right_line"};
  std::vector<std::string> full = partial;
  full.insert(full.end(), {"chart_x_axis_top_line", "chart_y_axis_left_line"});
  EXPECT_THAT(apply_axis_styling(ChartConfig(), ax_).ids(), ElementsAreArray(partial));
  EXPECT_FALSE(ax_.spine("left").props().visible);
  // New axes, because the partial styling above has already hidden the left line of ax_.
  plotting::Axes& fresh = figure_.add_axes();
  EXPECT_THAT(apply_axis_styling(config_with({{"figure", {{"partial_axis", false}}}}), fresh).ids(),
              ElementsAreArray(full));
  EXPECT_TRUE(fresh.spine("left").props().visible);
  EXPECT_EQ(fresh.spine("left").props().linewidth, 2);
  // A null title or label registers no item at all, rather than an item with empty text.
  EXPECT_THAT(apply_axis_styling(
                  config_with({{"figure",
                                {{"title", nullptr}, {"x_label", nullptr}, {"y_label", nullptr}}}}),
                  ax_)
                  .ids(),
              ElementsAre("chart_x_axis", "chart_y_axis", "chart_x_axis_bottom_line",
                          "chart_y_axis_right_line"));
}

TEST_F(PlotLogicTest, AxisStylingSetsLimitsLabelsAndSides) {
  const ChartConfig config;
  apply_axis_styling(config, ax_);
  EXPECT_EQ(ax_.xlim(), (std::pair<double, double>{0, 50}));
  EXPECT_EQ(ax_.yaxis().side(), plotting::Axis::Side::High);
  EXPECT_EQ(ax_.xaxis().label().text(), "Dry-bulb temperature, $°C$");
  // The label size is the product 9 × 1.2 = 10.8, hence the tolerance, while the sizes below are
  // compared exactly.
  EXPECT_NEAR(ax_.xaxis().label().props().fontsize, 9 * 1.2, 1e-12);
  EXPECT_EQ(ax_.title().props().fontsize, 15);
  EXPECT_EQ(ax_.title().props().fontweight, plotting::FontWeight::Bold);
  EXPECT_EQ(ax_.spine("bottom").props().linewidth, 2);
  EXPECT_EQ(ax_.spine("right").props().color, (plotting::Color{0.3, 0.3, 0.3, 1}));
}

std::vector<double> stepped(double from, double to, double step) {
  std::vector<double> values;
  // The slack of 1e-9 lets the upper end in if repeated addition lands slightly above it. With
  // whole-number steps the sums are exact, so the results can be compared without tolerance.
  for (double v = from; v <= to + 1e-9; v += step) values.push_back(v);
  return values;
}

// Covers where ticks start and which ends are numbered. Counting from -10 by 5 stops at 60, since
// 65 passes the limit of 63. Leaving the limits out removes 0 and 50 from the temperatures and 0
// and 40 from the humidities.
TEST_F(PlotLogicTest, TickPositions) {
  const struct {
    const char* name;
    // In the last case -7.5 is no multiple of 5, so the ticks begin at -5; 20 is a multiple but
    // also a limit, so it goes. The humidities 0 and 9 go for the same reason, leaving 3 and 6.
    Json config;
    std::vector<double> x_ticks;
    std::vector<double> y_ticks;
  } cases[] = {
      {"application limits",
       Json::parse(R"({"limits": {"range_temp_c": [-10, 63], "range_humidity_g_kg": [0, 40]}})"),
       stepped(-10, 60, 5), stepped(0, 40, 2)},
      {"limits left out",
       Json::parse(R"({"chart_params": {"constant_temp_label_include_limits": false,
                                        "constant_humid_label_include_limits": false}})"),
       stepped(5, 45, 5), stepped(2, 38, 2)},
      {"no dry-bulb lines",
       Json::parse(R"({"chart_params": {"with_constant_dry_temp": false,
                                        "constant_humid_label_step": 10}})"),
       {},
       {0, 10, 20, 30, 40}},
      // Round alignment: the multiples of the step inside the limits, both ends on the step
      // numbered; the Parts' rule counts from the lower limit instead (18, 23, 28 and 5, 7, 9, 11).
      {"round, narrow range",
       Json::parse(R"({"limits": {"range_temp_c": [18, 28], "range_humidity_g_kg": [5, 12]},
                       "chart_params": {"tick_alignment": "round"}})"),
       {20, 25},
       {6, 8, 10, 12}},
      {"limits alignment, narrow range",
       Json::parse(R"({"limits": {"range_temp_c": [18, 28], "range_humidity_g_kg": [5, 12]},
                       "chart_params": {"tick_alignment": "limits"}})"),
       {18, 23, 28},
       {5, 7, 9, 11}},
      {"round, limits on the step left out",
       Json::parse(R"({"limits": {"range_temp_c": [-7.5, 20], "range_humidity_g_kg": [0, 9]},
                       "chart_params": {"tick_alignment": "round",
                                        "constant_temp_label_include_limits": false,
                                        "constant_humid_label_step": 3,
                                        "constant_humid_label_include_limits": false}})"),
       {-5, 0, 5, 10, 15},
       {3, 6}},
  };
  for (const auto& c : cases) {
    // All cases style the same axes, so each one also checks that the ticks of the case before are
    // replaced, including by an empty list.
    apply_axis_styling(config_with(c.config), ax_);
    EXPECT_THAT(ax_.xaxis().tick_positions(), ElementsAreArray(c.x_ticks)) << c.name;
    EXPECT_THAT(ax_.yaxis().tick_positions(), ElementsAreArray(c.y_ticks)) << c.name;
  }
  apply_axis_styling(config_with({{"limits", {{"range_temp_c", {-10, 63}}}}}), ax_);
  // Whole-number ticks are written without decimals.
  EXPECT_EQ(ax_.xaxis().tick_labels().front(), "-10");

  // A step of 1e-9 over a range of 40 would ask for some 4 × 10^10 ticks; it is refused with an
  // exception.
  EXPECT_THROW(apply_axis_styling(
                   config_with({{"chart_params", {{"constant_humid_label_step", 1e-9}}}}), ax_),
               std::invalid_argument);

  // An unknown alignment is caught while the configuration is read, before any styling is
  // attempted.
  EXPECT_THROW(config_with({{"chart_params", {{"tick_alignment", "nice"}}}}), ValidationError);

  // A step of 0 leaves the positions to the plotting facility.
  apply_axis_styling(config_with({{"chart_params", {{"constant_temp_label_step", 0}}}}), ax_);
  EXPECT_FALSE(ax_.xaxis().tick_positions().empty());
}

// The marker is the refused property and stands before the line style on purpose: finding the
// dashes applied shows that the loop went on after the refusal.
TEST_F(PlotLogicTest, RefusedSpinePropertyIsLoggedAndSkipped) {
  log::LogCapture capture;
  _apply_spines_style(
      ax_, {{"color", "red"}, {"linewidth", 3}, {"marker", "o"}, {"linestyle", "--"}}, "bottom");
  const auto& spine = ax_.spine("bottom").props();
  EXPECT_EQ(spine.color, (plotting::Color{1, 0, 0, 1}));
  EXPECT_EQ(spine.linewidth, 3);
  EXPECT_FALSE(spine.pattern.dashes.empty());
  const auto errors = capture.texts(log::Level::err);
  // Stops the test here when the count is wrong, as errors[0] below needs an element.
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_THAT(errors[0], HasSubstr("Error trying to apply spines attrs: "));
  EXPECT_THAT(errors[0], HasSubstr("marker"));
  // The message lists the style's keys in the order they were given, not sorted: sorted,
  // "linestyle" would come before "linewidth".
  EXPECT_THAT(errors[0], HasSubstr(". (['color', 'linewidth', "));
}

// The smallest chart with something in each kind of group: a saturation line without a label, one
// labelled family and one zone. The other families stay absent, which the registry tests depend
// on.
HumigraphModel small_chart() {
  HumigraphModel chart(
      true, 0, 101325.0,
      curve({0, 50}, {3.8, 40}, {.type_curve = "saturation", .internal_value = 100.0}));
  chart.constant_rh_data = PsychroCurves(
      {curve({0, 50}, {1.9, 20},
             {.type_curve = "constant_rh_data", .label = "RH 50 %", .internal_value = 50.0})},
      "Constant relative humidity");
  chart.zones.push_back(
      curve({20, 25}, {5, 10}, {.type_curve = "dbt-rh", .label = "Summer"}, zone_style()));
  return chart;
}

// Items of a family take the family's label as prefix instead of the curve's type, hence
// "constant_relative_humidity" under constant_rh. Groups without items do not appear in the tree.
TEST_F(PlotLogicTest, ChartFillsTheRegistryGroups) {
  const ChartRegistry registry = plot_chart(small_chart(), ax_);
  EXPECT_EQ(registry.render_tree(),
            "* saturation:\n   - saturation_100\n"
            "* constant_rh:\n   - constant_relative_humidity_50\n"
            "   - label_constant_relative_humidity_50\n"
            "   - label_legend_constant_relative_humidity\n"
            "* zones:\n   - zone_dbt_rh_summer\n   - label_zone_dbt_rh_summer");
}

TEST_F(PlotLogicTest, ReusedRegistryKeepsGroupsOfNullFamiliesAndEmptiesSaturation) {
  ChartRegistry registry;
  // Stands for an item left from an earlier drawing; constant_h has no family in small_chart, so
  // plot_chart must leave the group as it is.
  registry.constant_h.insert_or_assign("kept", ArtistItem::borrowed(ax_.background()));
  HumigraphModel chart = small_chart();
  // The registry is moved in and assigned back, since plot_chart takes it by value and returns it.
  registry = plot_chart(chart, ax_, std::move(registry));
  EXPECT_THAT(registry.constant_h.ids(), ElementsAre("kept"));
  // A saturation line beyond the right limit draws nothing, and its group is then emptied instead
  // of keeping the item of the previous drawing.
  chart.saturation = curve({60, 70}, {1, 2}, {.type_curve = "saturation", .internal_value = 100.0});
  registry = plot_chart(chart, ax_, std::move(registry));
  EXPECT_TRUE(registry.saturation.empty());
}

// Families are drawn first, then saturation, then zones. The order in the axes differs from the
// registry's tree, where saturation comes first.
TEST_F(PlotLogicTest, DrawingOrderStacksZonesBelowLines) {
  plot_chart(small_chart(), ax_);
  std::vector<std::string> ids;
  for (const auto& artist : ax_.artists()) {
    ids.push_back(artist->gid());
  }
  EXPECT_THAT(ids,
              ElementsAre("constant_relative_humidity_50", "label_constant_relative_humidity_50",
                          "label_legend_constant_relative_humidity", "saturation_100",
                          "zone_dbt_rh_summer", "label_zone_dbt_rh_summer"));
  // Zones are drawn last but carry a lower zorder than the lines, so they still show beneath them.
  // The zone is drawn once more here because the registry returned above was not kept.
  EXPECT_LT(
      artist_of(plot_curve(small_chart().zones[0], ax_).find("zone_dbt_rh_summer").get())->zorder(),
      ax_.artists().front()->zorder());
}

// A has a style but no label and B has a label but no style, so the tests can see where ids and
// legend texts come from. The connector refers to both by their names in the map.
ChartAnnots two_points_and_a_connector(const Json& connector, bool use_scatter = false) {
  NamedPoints points;
  points["A"] =
      ChartPoint::from_json({{"xy", {20, 8}}, {"style", {{"color", "red"}, {"markersize", 8}}}});
  points["B"] = ChartPoint::from_json({{"xy", {30, 12}}, {"label", "Outlet"}});
  return ChartAnnots(std::move(points), {}, {ChartLine::from_json(connector)}, {}, use_scatter);
}

// The connector's id uses the point names, giving "a_b", while B's own id uses its label and
// becomes "point_outlet".
TEST_F(PlotLogicTest, ConnectorsComeFirstWithTheirHalo) {
  const auto items = plot_annots_dbt_rh(
      ax_, two_points_and_a_connector({{"start", "A"},
                                       {"end", "B"},
                                       {"style", {{"color", {0.855, 0.145, 0.114, 0.8}}}},
                                       {"outline_marker_width", 12}}));
  EXPECT_THAT(items.ids(), ElementsAre("connector_a_b", "connector_a_b_outline_mark", "point_a",
                                       "point_outlet"));
  const auto& connector = artist_as<plotting::Line>(items, "connector_a_b");
  EXPECT_EQ(connector.props().dash_capstyle, plotting::CapStyle::Round);
  EXPECT_THAT(connector.xdata(), ElementsAre(20, 30));
  const auto& halo = artist_as<plotting::Line>(items, "connector_a_b_outline_mark");
  // The halo keeps the connector's red, green and blue but replaces its alpha of 0.8 with 0.15.
  EXPECT_EQ(halo.props().color, (plotting::Color{0.855, 0.145, 0.114, 0.15}));
  EXPECT_EQ(halo.props().linewidth, 12);
  EXPECT_EQ(halo.props().solid_capstyle, plotting::CapStyle::Round);
  EXPECT_EQ(artist_as<plotting::Line>(items, "point_outlet").legend_label(), "Outlet");
  EXPECT_EQ(artist_as<plotting::Line>(items, "point_a").legend_label(), "");

  // A width of 0 turns the halo off, and a label on the connector takes the place of the two point
  // names in its id.
  const auto without_halo = plot_annots_dbt_rh(
      ax_, two_points_and_a_connector(
               {{"start", "A"}, {"end", "B"}, {"label", "Cooling"}, {"outline_marker_width", 0}}));
  EXPECT_THAT(without_halo.ids(), ElementsAre("connector_cooling", "point_a", "point_outlet"));
}

// The same style is drawn both ways: as a scatter the point keeps its red, but the marker size of
// 8 is dropped and the scatter's default size stays.
TEST_F(PlotLogicTest, ScatterModeDropsMarkerSize) {
  const auto lines =
      plot_annots_dbt_rh(ax_, two_points_and_a_connector({{"start", "A"}, {"end", "B"}}));
  EXPECT_EQ(artist_as<plotting::Line>(lines, "point_a").props().markersize, 8);
  const auto marks =
      plot_annots_dbt_rh(ax_, two_points_and_a_connector({{"start", "A"}, {"end", "B"}}, true));
  const auto& scatter = artist_as<plotting::Scatter>(marks, "point_a");
  EXPECT_EQ(scatter.props().color, (plotting::Color{1, 0, 0, 1}));
  EXPECT_EQ(scatter.props().size, plotting::ScatterProps{}.size);
}

// Drawing annotations is all or nothing when a style is refused: the exception reaches the caller
// and the axes hold no artist afterwards.
TEST_F(PlotLogicTest, RefusedStyleLeavesNoAnnotationDrawn) {
  const ChartPoint fine = ChartPoint::from_json({{"xy", {20, 8}}});
  // The label is given twice, by the point and inside its style, and this clash is refused like an
  // unknown option.
  const ChartPoint repeated_label =
      ChartPoint::from_json({{"xy", {20, 8}}, {"label", "A"}, {"style", {{"label", "again"}}}});
  const ChartPoint unknown_option =
      ChartPoint::from_json({{"xy", {25, 9}}, {"style", {{"no_such_option", 1}}}});
  const std::vector<std::vector<std::pair<std::string, ChartPoint>>> cases = {
      {{"A", repeated_label}},
      {{"A", fine}, {"B", unknown_option}},  // A is drawn, then taken out again
  };
  for (const auto& entries : cases) {
    NamedPoints points;
    for (const auto& [name, point] : entries) {
      points[name] = point;
    }
    EXPECT_THROW(plot_annots_dbt_rh(ax_, ChartAnnots(std::move(points))), plotting::OptionError);
    EXPECT_THAT(ax_.artists(), IsEmpty());
  }
}

// D at (25, 7) lies inside the triangle A, B, C, so a hull over all four points must leave it out.
ChartAnnots annots_with_areas(std::vector<ChartArea> areas) {
  NamedPoints points;
  // Only the first element names its type; the braced ones after it are converted to that tuple.
  for (const auto& [name, x, y] :
       {std::tuple{"A", 20.0, 5.0}, {"B", 30.0, 5.0}, {"C", 25.0, 12.0}, {"D", 25.0, 7.0}}) {
    points[name] = ChartPoint::from_json({{"xy", {x, y}}});
  }
  NamedSeries series;
  series.emplace("S", ChartSeries({22, 24}, {6, 7}, Json::object(), "Heating"));
  return ChartAnnots(std::move(points), std::move(series), {}, std::move(areas));
}

// The ids name all four points, but the hull has three corners. The edge repeats its first point
// to close the line, giving x values 20, 30, 25, 20, while the fill needs no repeat.
TEST_F(PlotLogicTest, ConvexAreaDrawsItsHullEdgeAndFill) {
  const auto items = plot_annots_dbt_rh(
      ax_, annots_with_areas({ChartArea({"A", "B", "C", "D"}, {{"color", "darkgreen"}},
                                        {{"color", "darkgreen"}, {"alpha", 0.3}})}));
  EXPECT_THAT(items.ids(), ElementsAre("series_heating", "point_a", "point_b", "point_c", "point_d",
                                       "convexhull_a_b_c_d_edge", "convexhull_a_b_c_d"));
  EXPECT_THAT(artist_as<plotting::Line>(items, "convexhull_a_b_c_d_edge").xdata(),
              ElementsAre(20, 30, 25, 20));
  EXPECT_EQ(artist_as<plotting::Patch>(items, "convexhull_a_b_c_d").vertices().size(), 3U);
}

// Three times the same point spans no area, so no hull exists. The failure is logged, not thrown;
// the valid area A, B, C after it is not drawn either, while the series and points drawn earlier
// remain.
TEST_F(PlotLogicTest, HullFailureStopsEveryLaterArea) {
  log::LogCapture capture;
  const auto items = plot_annots_dbt_rh(
      ax_, annots_with_areas({ChartArea({"A", "A", "A"}), ChartArea({"A", "B", "C"})}));
  EXPECT_THAT(items.ids(),
              ElementsAre("series_heating", "point_a", "point_b", "point_c", "point_d"));
  EXPECT_THAT(
      capture.texts(log::Level::err),
      ElementsAre("Convex hull error with points: [(20.0, 5.0), (20.0, 5.0), (20.0, 5.0)]"));
}

}  // namespace
}  // namespace humigraph
