/*
 * Pins down how colours, short style keys and the style records read JSON. The early tests call
 * parse_color and reduce_field_abrs directly; the later ones build records through from_json and
 * look at their fields, their exported mappings or the text of the error. Expected colours are
 * plain numbers between 0 and 1, so a change of defaults, key precedence or message wording shows
 * up here first.
 */
#include "humigraph/models/styles.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <functional>

#include "humigraph/models/validators.hpp"

namespace humigraph {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Texts give four numbers even without an alpha part: "#333333" becomes 0.2, 0.2, 0.2, 1.0, since
// 0x33 / 255 is 0.2. Lists keep their length, so a single 0.5 stays a single number.
TEST(ParseColorTest, TextsBecomeFourNumbersAndListsStayAsGiven) {
  const struct {
    Json raw;
    Color expected;
  } cases[] = {
      {"red", {1.0, 0.0, 0.0, 1.0}},
      {"#0C92F6FF", {12 / 255.0, 146 / 255.0, 246 / 255.0, 1.0}},
      {"darkgrey", {169 / 255.0, 169 / 255.0, 169 / 255.0, 1.0}},
      {"#333333", {0.2, 0.2, 0.2, 1.0}},
      {Json::array({0.2, 0.2, 0.2}), {0.2, 0.2, 0.2}},
      {Json::array({0, 0, 0, 0}), {0.0, 0.0, 0.0, 0.0}},
      {Json::array({0.5}), {0.5}},
  };
  for (const auto& [raw, expected] : cases) {
    const Color parsed = parse_color(raw);
    // Asserted rather than expected, because the loop below indexes both colours by the same
    // position.
    ASSERT_EQ(parsed.size(), expected.size()) << raw;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_NEAR(parsed[i], expected[i], 1e-12) << raw;
    }
  }
}

TEST(ParseColorTest, RefusesUnknownTextsAndNonSequences) {
  // The braces around "r" and 1 build an object, and the last case is a list whose element is a
  // text, so it passes the array check and fails while its numbers are read.
  for (const Json& raw :
       {Json("notacolour"), Json(0.5), Json({{"r", 1}}), Json(nullptr), Json::array({"red"})}) {
    EXPECT_THROW(parse_color(raw), std::invalid_argument) << raw;
  }
  try {
    parse_color("notacolour");
    // Reached only if the call above returns; without it, an accepted text would let the test pass
    // unnoticed.
    FAIL();
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr("notacolour"));
  }
}

TEST(ReduceFieldAbrsTest, ShortKeysReplaceFullOnes) {
  // Both "color" and "c" are present, so the result also shows that red from the short key
  // replaces blue, while "marker" passes through untouched.
  Json values = {{"color", "blue"}, {"c", "red"}, {"ls", ":"}, {"lw", 3}, {"marker", "o"}};
  reduce_field_abrs(values);
  EXPECT_EQ(values, Json::parse(R"({"color": [1.0, 0.0, 0.0, 1.0], "marker": "o",
                                   "linestyle": ":", "linewidth": 3})"));
}

TEST(CurveStyleTest, ShortColourWinsAndWidthIsTaken) {
  const auto style = CurveStyle::from_json({{"c", "red"}, {"color", {0, 0, 1}}, {"lw", 3}});
  EXPECT_EQ(style.color(), (Color{1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(style.linewidth(), 3);
  // No line style was given, so this is the default of the record.
  EXPECT_EQ(style.linestyle(), "-");
}

TEST(CurveStyleTest, ExtraKeysFollowTheDeclaredFieldsInInputOrder) {
  // No width or line style is given, yet both appear in the mapping with their defaults, ahead of
  // the extra keys.
  const auto style = CurveStyle::from_json({{"marker", "o"}, {"color", "k"}, {"alpha", 0.5}});
  const Json mapping = style.style_mapping();
  std::vector<std::string> keys;
  for (const auto& [key, value] : mapping.items()) {
    keys.push_back(key);
  }
  EXPECT_THAT(keys, ElementsAre("color", "linewidth", "linestyle", "marker", "alpha"));
  EXPECT_EQ(mapping["marker"], "o");
}

// Messages have the form "Record.field: reason", or "Record: reason" when the input as a whole has
// the wrong type. The table compares the full text, so rewording a message means changing it here
// too.
TEST(StyleRecordsTest, RefuseWrongInput) {
  const struct {
    std::function<void()> build;
    std::string expected_what;
  } cases[] = {
      {[] {
         CurveStyle::from_json({{"linewidth", "thick"}});
       },
       "CurveStyle.linewidth: expected a number, got text"},
      {[] {
         CurveStyle::from_json({{"color", 1}});
       },
       "CurveStyle.color: expected a colour text or a list of numbers, got number"},
      {[] {
         CurveStyle::from_json({{"linestyle", nullptr}});
       },
       "CurveStyle.linestyle: expected a text, got null"},
      {[] {
         // A boolean is not taken as a number, although C++ would convert it silently.
         LabelStyle::from_json({{"fontsize", true}});
       },
       "LabelStyle.fontsize: expected a number, got boolean"},
      {[] {
         // Each of the two zone colours is left out in turn, as neither has a default.
         ZoneStyle::from_json({{"facecolor", "red"}});
       },
       "ZoneStyle.edgecolor: Field required"},
      {[] {
         ZoneStyle::from_json({{"edgecolor", "red"}});
       },
       "ZoneStyle.facecolor: Field required"},
      {[] {
         AnnotationStyle::from_json({{"bbox", "round"}});
       },
       "AnnotationStyle.bbox: expected an object, got text"},
      {[] { TickStyle::from_json(Json::array()); }, "TickStyle: expected an object, got array"},
  };
  for (const auto& [build, expected_what] : cases) {
    try {
      build();
      // Reports a builder that returned without throwing and goes on with the remaining cases.
      ADD_FAILURE() << "accepted: " << expected_what;
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.what(), expected_what);
    }
  }
  // A bad colour under the short key also has to surface as ValidationError; only the type is
  // checked here, not the text.
  EXPECT_THROW(CurveStyle::from_json({{"c", "nonsense"}}), ValidationError);
}

// With "linewidth" 0 the given "none" turns into "-". With "lw" 0 the width is taken but the
// default "--" stays. A pattern given as "ls" survives even a full-key zero width.
TEST(ZoneStyleTest, ZeroWidthMakesTheOutlineSolidOnlyWhenGivenAsFullKey) {
  const auto solid = ZoneStyle::from_json({{"edgecolor", {0, 0, 0, 0}},
                                           {"facecolor", "#0C92F6FF"},
                                           {"linewidth", 0},
                                           {"linestyle", "none"}});
  EXPECT_EQ(solid.linestyle(), "-");
  EXPECT_EQ(solid.facecolor().size(), 4u);

  const auto short_width =
      ZoneStyle::from_json({{"edgecolor", "red"}, {"facecolor", "red"}, {"lw", 0}});
  EXPECT_EQ(short_width.linewidth(), 0);
  EXPECT_EQ(short_width.linestyle(), "--");

  const auto short_pattern = ZoneStyle::from_json(
      {{"edgecolor", "red"}, {"facecolor", "red"}, {"linewidth", 0}, {"ls", ":"}});
  EXPECT_EQ(short_pattern.linestyle(), ":");
}

// Unlike CurveStyle, this record does not reduce "c": the colour keeps its three-number default
// and the key lands among the extras.
TEST(LabelStyleTest, ShortColourKeyStaysAnExtraKey) {
  const auto style = LabelStyle::from_json({{"c", "red"}});
  EXPECT_EQ(style.color(), (Color{0.2, 0.2, 0.2}));
  EXPECT_EQ(style.extras(), Json({{"c", "red"}}));
}

TEST(AnnotationStyleTest, EmptyColoursStayAbsent) {
  // Empty text, empty list and null all mean no colour here, although parse_color itself refuses
  // null.
  for (const Json& raw : {Json(""), Json::array(), Json(nullptr)}) {
    EXPECT_FALSE(AnnotationStyle::from_json({{"color", raw}}).color().has_value()) << raw;
  }
  EXPECT_EQ(AnnotationStyle::from_json({{"color", "red"}}).color(), (Color{1, 0, 0, 1}));
  EXPECT_TRUE(AnnotationStyle().style_mapping()["color"].is_null());
}

TEST(AnnotationStyleTest, ExportDropsEmptyValues) {
  // The default font size is the one value left; a font size of 0 counts as empty too, so the next
  // mapping has no keys at all.
  EXPECT_EQ(AnnotationStyle().export_style(), Json({{"fontsize", 9.0}}));
  EXPECT_EQ(AnnotationStyle::from_json({{"fontsize", 0}}).export_style(), Json::object());
  // The extra key "weight" is false and disappears from the export, while "alpha" 0.5 is kept, so
  // the rule covers extras as well as declared fields.
  const auto boxed = AnnotationStyle::from_json(
      {{"color", "k"}, {"bbox", {{"boxstyle", "round"}}}, {"weight", false}, {"alpha", 0.5}});
  EXPECT_EQ(boxed.export_style(), Json::parse(R"({"color": [0.0, 0.0, 0.0, 1.0], "fontsize": 9.0,
                                                  "bbox": {"boxstyle": "round"}, "alpha": 0.5})"));
}

// The colour text is already four numbers when written out, and reading those back has to give an
// equal record, including the extra key "hatch".
TEST(StyleRecordsTest, JsonFormReadsBackToTheSameRecord) {
  const auto zone =
      ZoneStyle::from_json({{"edgecolor", "red"}, {"facecolor", {0, 0, 1, 0.5}}, {"hatch", "//"}});
  EXPECT_EQ(ZoneStyle::from_json(zone.to_json()), zone);
  const auto ticks = TickStyle::from_json({{"direction", "in"}, {"length", 2}});
  EXPECT_EQ(TickStyle::from_json(ticks.to_json()), ticks);
}

}  // namespace
}  // namespace humigraph
