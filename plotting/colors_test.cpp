/*
 * Checks the colour parser and Color's component checks against fixed expected values. Accepted
 * input goes through one comparison helper that wants four channels, each within a small
 * tolerance. Refused input has to throw ColorError, and the refusal tests compare message text
 * exactly, so rewording it breaks them.
 */
#include "plotting/colors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace plotting {
namespace {

// The size check is fatal because operator[] does no bounds check: on a wrong count the helper
// returns before the loop. Only the helper ends; the calling test goes on.
void expect_rgba_near(const Color& actual, const Color& expected) {
  ASSERT_EQ(actual.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "channel " << i;
}

struct TextCase {
  const char* text;
  Color expected;
};

TEST(ColorFromText, ParsesEveryTextForm) {
  // Short hex doubles each digit, so the 8 in "#f80" is expected as 0x88, or 136/255.
  const TextCase cases[] = {
      {"red", {1, 0, 0, 1}},
      {"darkorange", {1, 140 / 255.0, 0, 1}},
      {"darkgrey", {169 / 255.0, 169 / 255.0, 169 / 255.0, 1}},
      {"darkgray", {169 / 255.0, 169 / 255.0, 169 / 255.0, 1}},
      {"DarkSlateGrey", {47 / 255.0, 79 / 255.0, 79 / 255.0, 1}},
      {"rebeccapurple", {0x66 / 255.0, 0x33 / 255.0, 0x99 / 255.0, 1}},
      {"#f80", {1, 0x88 / 255.0, 0, 1}},
      {"#FF8000", {1, 0x80 / 255.0, 0, 1}},
      {"#11223380", {0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 0x80 / 255.0}},
      {"b", {0, 0, 1, 1}},
      {"g", {0, 0.5, 0, 1}},
      {"c", {0, 0.75, 0.75, 1}},
      {"k", {0, 0, 0, 1}},
      {"w", {1, 1, 1, 1}},
      {"0.8", {0.8, 0.8, 0.8, 1}},
      {".25", {0.25, 0.25, 0.25, 1}},
      {"1", {1, 1, 1, 1}},
      {"0", {0, 0, 0, 1}},
      {"none", {0, 0, 0, 0}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    expect_rgba_near(color_from_text(text), expected);
  }
}

TEST(ColorFromText, RefusesUnknownTextsNamingThem) {
  // Near misses of accepted forms: "1e-1" is refused though it equals 0.1, " red" because blanks
  // are not trimmed, and "B" although names such as "DarkSlateGrey" may mix case.
  const char* texts[] = {"blu", "",    "#12",   "#12345", "#gggggg", "1.5", "-0.2",      "1e-1",
                         "nan", "inf", "0.5.5", ".",      " red",    "B",   "notacolour"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    try {
      color_from_text(text);
      ADD_FAILURE() << "accepted";
    } catch (const ColorError& error) {
      EXPECT_EQ(error.what(), "Invalid color: '" + std::string(text) + "'");
    }
  }
}

TEST(ColorFromText, KnowsAllCssNamesSortedAndParsable) {
  const auto names = color_names();
  EXPECT_EQ(names.size(), 148u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Equal names are neighbours in a sorted list, so this finds any duplicate.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const auto name : names) EXPECT_NO_THROW(color_from_text(name)) << name;
}

TEST(ColorRgba, AcceptsThreeOrFourNumbersInRangeAndKeepsTheGivenOnes) {
  const Color rgb{0.1, 0.2, 0.3};
  const Color rgba{0.1, 0.2, 0.3, 0.4};
  expect_rgba_near(rgb.rgba(), {0.1, 0.2, 0.3, 1.0});
  expect_rgba_near(rgba.rgba(), {0.1, 0.2, 0.3, 0.4});
  EXPECT_EQ(rgb.size(), 3u);
  EXPECT_EQ(rgb.alpha(), 1.0);
  expect_rgba_near(rgb.with_alpha(0.15), {0.1, 0.2, 0.3, 0.15});
}

TEST(ColorRgba, RefusesWrongCountsAndValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN compares false with both bounds, so a check for below 0 or above 1 would let it pass.
  const std::vector<std::vector<double>> cases{{},          {0.5, 0.5},   {0.1, 0.2, 0.3, 0.4, 0.5},
                                               {1.5, 0, 0}, {-0.1, 0, 0}, {0, nan, 0}};
  for (const auto& values : cases) {
    EXPECT_THROW(Color(values).rgba(), ColorError) << values.size();
  }
  try {
    Color{1, 2, 0.5}.rgba();
    ADD_FAILURE() << "accepted";
  } catch (const ColorError& error) {
    EXPECT_STREQ(error.what(), "Invalid color: [1, 2, 0.5]");
  }
}

}  // namespace
}  // namespace plotting
