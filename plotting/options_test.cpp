/*
 * Feeds small JSON mappings to the option parsers and compares the returned structs, or the text
 * of the thrown error, with expected values. Failing calls go through error_of, which turns an
 * OptionError into its message so that a table of calls and messages can be checked in one loop.
 * The tests build their own inputs and share no state, so their order does not matter.
 */
#include "plotting/options.hpp"

#include <gtest/gtest.h>

#include <string>

namespace plotting {
namespace {

// Catches OptionError alone, so an exception of another type escapes and fails the test. A call
// that does not throw yields "no error", which then shows up as a mismatch with the expected
// message.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const OptionError& error) {
    return error.what();
  }
  return "no error";
}

TEST(Json, ShortFormsReachTheirLongNames) {
  const LineProps line = parse_line_options(
      {{"c", "r"}, {"lw", 2.5}, {"ls", "--"}, {"ms", 9}, {"mfc", "w"}, {"mec", "k"}});
  EXPECT_EQ(line.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(line.linewidth, 2.5);
  // The pattern stays in units of the line width: the width of 2.5 set above does not change the
  // stored 3.7 and 1.6.
  EXPECT_EQ(line.pattern.dashes, (std::vector<double>{3.7, 1.6}));
  EXPECT_EQ(line.markersize, 9);
  EXPECT_EQ(line.markerfacecolor, (Color{1, 1, 1, 1}));
  EXPECT_EQ(line.markeredgecolor, (Color{0, 0, 0, 1}));

  const PatchProps patch = parse_patch_options({{"ec", "b"}, {"fc", "0.5"}});
  EXPECT_EQ(patch.edgecolor, (Color{0, 0, 1, 1}));
  // A number given as text is a grey level, used for red, green and blue alike.
  EXPECT_EQ(patch.facecolor, (Color{0.5, 0.5, 0.5, 1}));
  const PatchProps both = parse_patch_options({{"color", {0.1, 0.2, 0.3}}});
  EXPECT_EQ(both.edgecolor, both.facecolor);
}

TEST(Json, LaterKeysWinAndNullKeepsTheDefault) {
  // The result depends on the mapping keeping its written order: sorted by key, "c" would come
  // before "color" and red would win.
  const LineProps line =
      parse_line_options({{"color", "red"}, {"c", "blue"}, {"linewidth", nullptr}});
  EXPECT_EQ(line.color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(line.linewidth, 1.5);
}

TEST(Json, RefusesUnknownKeysAndBadValuesNamingKindAndOption) {
  struct Case {
    std::function<void()> call;
    std::string message;
  };
  // Strings appear in the messages as JSON, with quotes, and numbers appear bare.
  const Case cases[] = {
      {[] {
         parse_line_options({{"foo", 1}});
       },
       "Line: unknown option 'foo'"},
      {[] {
         parse_scatter_options({{"markersize", 3}});
       },
       "Scatter: unknown option 'markersize'"},
      {[] {
         parse_patch_options({{"marker", "o"}});
       },
       "Patch: unknown option 'marker'"},
      {[] {
         parse_text_options({{"ha", "middle"}});
       },
       "Text: invalid value for 'ha': \"middle\""},
      {[] {
         parse_line_options({{"linewidth", "thick"}});
       },
       "Line: invalid value for 'linewidth': \"thick\""},
      {[] {
         // The message repeats the key as the caller wrote it, so "lw" is not expanded to
         // "linewidth".
         parse_line_options({{"lw", -1}});
       },
       "Line: invalid value for 'lw': -1"},
      {[] {
         parse_line_options({{"linestyle", "~"}});
       },
       "Line: invalid value for 'linestyle': \"~\""},
      {[] {
         parse_line_options({{"marker", "Q"}});
       },
       "Line: invalid value for 'marker': \"Q\""},
      {[] {
         // For a colour, the colour parser's own message follows the option instead of the JSON
         // value.
         parse_line_options({{"color", "blu"}});
       },
       "Line: invalid value for 'color': Invalid color: 'blu'"},
      {[] {
         parse_line_options({{"alpha", 1.5}});
       },
       "Line: invalid value for 'alpha': 1.5"},
      {[] {
         // An error inside the nested mapping names the kind "Text box", not "Text".
         parse_text_options({{"bbox", {{"boxstyle", "sawtooth"}}}});
       },
       "Text box: invalid value for 'boxstyle': \"sawtooth\""},
      {[] {
         parse_legend_options({{"loc", "top"}});
       },
       "Legend: invalid value for 'loc': \"top\""},
      {[] {
         parse_legend_options({{"ncols", 0}});
       },
       "Legend: invalid value for 'ncols': 0"},
      {[] {
         parse_tick_params({{"which", "minor"}});
       },
       "Ticks: unknown option 'which'"},
      {[] {
         parse_save_options({{"bbox_inches", "loose"}});
       },
       "Output: invalid value for 'bbox_inches': \"loose\""},
      {[] {
         parse_arrow_options({{"arrowstyle", "<->"}});
       },
       "Arrow: invalid value for 'arrowstyle': \"<->\""},
      {[] {
         parse_line_options(Json::array({1, 2}));
       },
       "Line: options must be a mapping, got [1,2]"},
  };
  for (const auto& [call, message] : cases) EXPECT_EQ(error_of(call), message);
}

TEST(Json, LinePatternsScaleWithTheLineWidth) {
  struct Case {
    const char* name;
    bool drawn;
    std::vector<double> at_width_2;
  };
  // A solid line and no line both have empty dashes, so drawn is what tells them apart. The
  // lengths are those for width 2: "--" is stored as 3.7 and 1.6, which gives 7.4 and 3.2.
  const Case cases[] = {
      {"-", true, {}},
      {"solid", true, {}},
      {"--", true, {7.4, 3.2}},
      {"dashed", true, {7.4, 3.2}},
      {"-.", true, {12.8, 3.2, 2.0, 3.2}},
      {":", true, {2.0, 3.3}},
      {"none", false, {}},
      {"None", false, {}},
      {" ", false, {}},
      {"", false, {}},
  };
  for (const auto& [name, drawn, at_width_2] : cases) {
    const LinePattern pattern = parse_line_pattern(name, "Line");
    EXPECT_EQ(pattern.drawn, drawn) << name;
    // The sizes must agree before the loop below indexes both lists; a mismatch ends the test
    // here.
    ASSERT_EQ(pattern.scaled(2.0).size(), at_width_2.size()) << name;
    for (std::size_t i = 0; i < at_width_2.size(); ++i) {
      EXPECT_DOUBLE_EQ(pattern.scaled(2.0)[i], at_width_2[i]) << name;
    }
  }
}

TEST(Json, TextOptionsTakeNamesBoxesAndBackgrounds) {
  const TextProps text =
      parse_text_options({{"fontsize", "small"},
                          {"fontweight", "bold"},
                          {"rotation", "vertical"},
                          {"rotation_mode", "anchor"},
                          {"va", "baseline"},
                          {"bbox", {{"boxstyle", "round,pad=0.3"}, {"fc", "w"}}}});
  // The named size is 0.833 of the default 10 points.
  EXPECT_DOUBLE_EQ(text.fontsize, 8.33);
  EXPECT_EQ(text.fontweight, FontWeight::Bold);
  EXPECT_EQ(text.rotation, 90.0);
  EXPECT_EQ(text.rotation_mode, RotationMode::Anchor);
  ASSERT_TRUE(text.bbox.has_value());
  EXPECT_EQ(text.bbox->style, BoxStyle::Round);
  // The pad in the style text is a share of the font size, so it lands in pad_fraction and not in
  // pad, which is in points.
  EXPECT_EQ(text.bbox->pad_fraction, 0.3);

  const TextProps background = parse_text_options({{"backgroundcolor", {1, 1, 1, 0.4}}});
  ASSERT_TRUE(background.bbox.has_value());
  EXPECT_EQ(background.bbox->style, BoxStyle::Square);
  // A background colour sets no padding, so the default of BoxProps remains.
  EXPECT_EQ(background.bbox->pad, 4.0);
  EXPECT_EQ(background.bbox->facecolor, (Color{1, 1, 1, 0.4}));
}

TEST(Json, SpinePropertiesAreSetByNameOnly) {
  SpineProps spine;
  set_spine_property(spine, "color", "red");
  set_spine_property(spine, "linewidth", 2);
  set_spine_property(spine, "visible", false);
  EXPECT_EQ(spine.color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(spine.linewidth, 2.0);
  EXPECT_FALSE(spine.visible);
  EXPECT_EQ(error_of([&] { set_spine_property(spine, "marker", "o"); }),
            "Spine: unknown option 'marker'");
  // One name for each field of SpineProps; a new field that can be set by name changes this count.
  EXPECT_EQ(spine_property_names().size(), 7u);
}

}  // namespace
}  // namespace plotting
