/*
 * Exercises curves, families and the chart model through both their constructors and from_json.
 * Small helpers build line curves with a default style, so that a test spells out only the samples
 * and options it depends on. The tables cover ids, construction errors and the limits test; the
 * rest deals with the choice of style type, style sharing, text forms and a model's way to JSON
 * and back.
 */
#include "humigraph/models/curves.hpp"

#include <gtest/gtest.h>

namespace humigraph {
namespace {

// Each call returns a new record, so curves made by line() never share a style; the sharing test
// calls this once and reuses the pointer.
std::shared_ptr<CurveStyle> line_style() {
  return std::make_shared<CurveStyle>();
}

// The options have no default here, so a curve with neither label nor internal value has to be
// asked for with {}.
PsychroCurve line(std::vector<double> xs, std::vector<double> ys, CurveOptions options) {
  return PsychroCurve(std::move(xs), std::move(ys), line_style(), std::move(options));
}

// The rows cover rounding to six digits (0.8000000000000002 gives 0.8), both minus signs of
// -1e-05, and the label serving as id only when there is no internal value.
TEST(PsychroCurveTest, CurveIdFromInternalValueOrLabel) {
  const struct {
    CurveOptions options;
    std::string expected;
  } cases[] = {
      {{.internal_value = 100.0}, "100"},
      {{.internal_value = -10.0}, "minus10"},
      {{.internal_value = 0.96}, "0.96"},
      {{.internal_value = 0.8000000000000002}, "0.8"},
      {{.internal_value = 1234567.0}, "1.23457e+06"},
      {{.internal_value = -0.00001}, "minus1eminus05"},
      {{.label = "Summer"}, "Summer"},
      {{.label = "Summer", .internal_value = 50.0}, "50"},
  };
  for (const auto& [options, expected] : cases) {
    EXPECT_EQ(line({1, 2}, {1, 2}, options).curve_id(), expected);
  }
}

// The messages depend on the order of the checks: the row with a null label also has arrays of 3
// and 1 samples, yet only the label is reported. Two empty arrays have equal lengths and are still
// refused, as (0, 0).
TEST(PsychroCurveTest, ConstructionChecksInOrder) {
  const struct {
    Json input;
    std::string expected_what;
  } cases[] = {
      {{{"x_data", {20, 21, 22}},
        {"y_data", {7.1, 7.5}},
        {"style", Json::object()},
        {"label", "a"}},
       "PsychroCurve: Invalid shape: (3, 2)"},
      {{{"x_data", Json::array()},
        {"y_data", Json::array()},
        {"style", Json::object()},
        {"internal_value", 1}},
       "PsychroCurve: Invalid shape: (0, 0)"},
      // The label test comes before the arrays are looked at.
      {{{"x_data", {1, 2, 3}}, {"y_data", {1}}, {"style", Json::object()}, {"label", nullptr}},
       "PsychroCurve: PsychroCurve should have a 'label' or an 'internal_value'"},
      {{{"x_data", {1}}, {"y_data", {1}}, {"internal_value", 1}},
       "PsychroCurve.style: Field required"},
      {{{"x_data", {1, "a"}}, {"y_data", {1, 2}}, {"style", Json::object()}, {"label", "a"}},
       "PsychroCurve.x_data: item 1: expected a number, got text"},
      {{{"x_data", 5}, {"y_data", {1, 2}}, {"style", Json::object()}, {"label", "a"}},
       "PsychroCurve.x_data: expected a list of numbers, got number"},
  };
  for (const auto& [input, expected_what] : cases) {
    try {
      PsychroCurve::from_json(input);
      ADD_FAILURE() << input;
    } catch (const ValidationError& error) {
      // The whole text is compared, including the record and field in front of the colon.
      EXPECT_EQ(error.what(), expected_what);
    }
  }
  // These two go straight to the constructor, to show that the rules do not depend on reading
  // JSON.
  EXPECT_THROW(line({1, 2}, {1, 2}, {}), ValidationError);
  EXPECT_THROW(line({1, 2}, {1}, {.label = "a"}), ValidationError);
}

TEST(PsychroCurveTest, StyleObjectWithBothZoneColoursIsAZoneStyle) {
  const Json zone_input = {{"x_data", {1, 2, 3}},
                           {"y_data", {1, 2, 1}},
                           {"style", {{"edgecolor", "red"}, {"facecolor", "blue"}}},
                           {"label", "Summer"}};
  const auto zone = PsychroCurve::from_json(zone_input);
  ASSERT_TRUE(zone.is_zone());
  // The name "red" is read as full red with an alpha of 1.
  EXPECT_EQ(zone.line_color(), (Color{1, 0, 0, 1}));

  Json line_input = zone_input;
  // One zone colour is not enough to make a zone. The line style that results keeps the edgecolor
  // it has no use for among its extras.
  line_input["style"] = {{"edgecolor", "red"}, {"color", "blue"}};
  const auto curve = PsychroCurve::from_json(line_input);
  // ASSERT is needed because curve_style() returns null for a zone and is dereferenced below.
  ASSERT_FALSE(curve.is_zone());
  EXPECT_EQ(curve.curve_style()->extras(), Json({{"edgecolor", "red"}}));
}

// The box runs from 0 to 50 across and from 0 to 40 up. A curve whose x values end at 0 touches
// the left edge and counts as inside, and so does one that reaches beyond the box on all four
// sides.
TEST(PsychroCurveTest, OutsideLimitsOnlyWhenNothingCanBeSeen) {
  const struct {
    std::vector<double> xs, ys;
    bool outside;
  } cases[] = {
      {{-5, 0}, {0, 3}, false},     // touches the left edge
      {{51, 60}, {2, 3}, true},     // right of the box
      {{-9, -1}, {2, 3}, true},     // left of the box
      {{10, 20}, {41, 45}, true},   // above
      {{10, 20}, {-3, -1}, true},   // below
      {{10, 20}, {40, 45}, false},  // touches the top
      {{-10, 60}, {-5, 50}, false},
  };
  for (const auto& [xs, ys, outside] : cases) {
    EXPECT_EQ(line(xs, ys, {.label = "a"}).outside_limits(0, 50, 0, 40), outside)
        << xs[0] << ".." << xs[1];
  }
}

TEST(PsychroCurveTest, TextForms) {
  EXPECT_EQ(to_string(line({1}, {2}, {.internal_value = 1})), "<PsychroCurve 1 values>");
  const auto zone_style = std::make_shared<ZoneStyle>(Color{1, 0, 0}, Color{0, 0, 1});
  // The round brackets matter: they make 17 equal samples, where braces would make a list of two
  // numbers.
  const PsychroCurve zone(std::vector<double>(17, 1.0), std::vector<double>(17, 2.0), zone_style,
                          {.label = "Summer"});
  EXPECT_EQ(to_string(zone), "<PsychroZone 17 values (label: Summer)>");

  EXPECT_EQ(to_string(PsychroCurves({zone, zone}, "Zones")), "<2 PsychroCurves (label: Zones)>");
  // An empty family label prints like a missing one, without the label part.
  EXPECT_EQ(to_string(PsychroCurves({zone}, "")), "<1 PsychroCurves>");
}

TEST(PsychroCurvesTest, EmptyFamilyIsRefused) {
  EXPECT_THROW(PsychroCurves({}, "Empty"), ValidationError);
  // The list is present but empty, so the refusal comes from the rule on length and not from a
  // missing field.
  EXPECT_THROW(PsychroCurves::from_json({{"curves", Json::array()}}), ValidationError);
}

TEST(PsychroCurvesTest, FamilySharesTheStyleItWasGiven) {
  const auto style = line_style();
  // The curves are copied into the family, but copying a curve copies only the pointer to its
  // style. The change made afterwards through style must therefore show in both.
  PsychroCurves family({PsychroCurve({1, 2}, {1, 2}, style, {.internal_value = 1}),
                        PsychroCurve({1, 2}, {3, 4}, style, {.internal_value = 2})});
  style->set_linestyle("--");
  for (const auto& curve : family.curves) {
    EXPECT_EQ(curve.curve_style()->linestyle(), "--");
  }
}

TEST(HumigraphModelTest, JsonFormReadsBack) {
  // Each kind of content gets a sample: a saturation line, one family with an annotation style,
  // and a zone. The other families stay unset.
  HumigraphModel model(
      true, 0, 101325.0,
      line({0, 1, 2}, {3.8, 4.1, 4.4}, {.type_curve = "saturation", .internal_value = 100.0}));
  auto annotation = std::make_shared<AnnotationStyle>(10.0);
  model.constant_rh_data = PsychroCurves({line({0, 1}, {1, 2},
                                               {.label = "RH 50 %",
                                                .label_loc = 0.85,
                                                .internal_value = 50.0,
                                                .annotation_style = annotation})},
                                         "Constant relative humidity");
  model.zones.push_back(PsychroCurve({1, 2}, {1, 2},
                                     std::make_shared<ZoneStyle>(Color{1, 0, 0}, Color{0, 0, 1}),
                                     {.type_curve = "xy-points", .label = "Box"}));
  const Json written = model.to_json();
  // A family that was never set must still appear in the output, as null.
  EXPECT_TRUE(written["constant_h_data"].is_null());
  EXPECT_EQ(written["saturation"]["internal_value"], 100.0);
  const auto read = HumigraphModel::from_json(written);
  // Reading creates new style records, so the pointers differ from those of the first model;
  // comparing the JSON forms compares the contents.
  EXPECT_EQ(read.to_json(), written);
  // The zone stays a zone only if its written style holds both edgecolor and facecolor, since
  // these two keys decide the type on reading.
  EXPECT_TRUE(read.zones.front().is_zone());
}

}  // namespace
}  // namespace humigraph
