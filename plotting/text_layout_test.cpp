/*
 * Checks how font files are found, how wide strings come out and how a text is split into runs of
 * one face, size and height. Widths and layouts come from the program's shared engine, except
 * where one figure is given an engine of its own for comparison. The run checks go through
 * expect_runs, which lays a string out at size 10 and compares it with a table while adding up the
 * advances. Offsets have y pointing up from the first baseline, so subscripts and later lines are
 * negative.
 */
#include "plotting/text_engine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "plotting/figure.hpp"
#include "plotting/font_files.hpp"

namespace plotting {
namespace {

// The faces come from the system's font configuration; a style it lacks is looked for in the
// family's data directory, and what is found nowhere is named.
TEST(FontFiles, FoundThroughTheFontConfigurationOrNamedWhenMissing) {
  // The lookup needs text support running; starting it again just returns the engine that exists.
  start_text_support();
  constexpr std::array<FontStyleFile, 2> dejavu{
      {{"Book", "DejaVuSans.ttf"}, {"Bold Oblique", "DejaVuSans-BoldOblique.ttf"}}};
  // The result lists the files that were not found, so an empty text means success.
  EXPECT_EQ(missing_font_files("DejaVu Sans", "dejavu", dejavu), "");
  constexpr std::array<FontStyleFile, 2> absent{
      {{"Book", "NoSuchSans.ttf"}, {"Oblique", "NoSuchSans-Oblique.ttf"}}};
  // Both files are named, in the order of the table.
  EXPECT_EQ(missing_font_files("No Such Sans", "nosuch", absent),
            "NoSuchSans.ttf, NoSuchSans-Oblique.ttf");
  // A style the configuration does not list is loaded from the family's own file.
  constexpr std::array<FontStyleFile, 1> unlisted{{{"Hairline", "DejaVuSans.ttf"}}};
  EXPECT_EQ(missing_font_files("DejaVu Sans", "dejavu", unlisted), "");
}

// Width is linear in the size, so 25 gives 25 / 10 = 2.5 times the width at 10. The bounds are
// loose: 40 to 80 for 11 characters is about 3.6 to 7.3 per character.
TEST(TextLayout, WidthsScaleWithTheFontSize) {
  const double at_10 = program_text_engine().advance("Humidity 42", FontFace::Regular, 10);
  EXPECT_GT(at_10, 40);
  EXPECT_LT(at_10, 80);
  EXPECT_NEAR(program_text_engine().advance("Humidity 42", FontFace::Regular, 25), at_10 * 2.5,
              1e-9);
  EXPECT_GT(program_text_engine().advance("Humidity 42", FontFace::Bold, 10), at_10);
}

// A figure measures its text with the engine it was given, else with the program's.
TEST(TextEngine, AFigureMeasuresItsTextWithTheEngineItWasGiven) {
  constexpr FontChoice kLiberationSans{"Liberation Sans",
                                       "liberation2",
                                       {{{"Regular", "LiberationSans-Regular.ttf"},
                                         {"Italic", "LiberationSans-Italic.ttf"},
                                         {"Bold", "LiberationSans-Bold.ttf"},
                                         {"Bold Italic", "LiberationSans-BoldItalic.ttf"}}}};
  // Measures through a text placed on the figure, so the engine used is the one the figure picks.
  // Each call adds another axes and reads the extent of its new text.
  const auto width_on = [](Figure& figure) {
    Axes& axes = figure.add_axes();
    return axes.text(0.5, 0.5, "Humidity 42", {{"fontsize", 10}})
        ->extent_pt(figure.canvas())
        .width();
  };
  Figure given(4, 3);
  given.set_text_engine(std::make_shared<const TextEngine>(kLiberationSans));
  Figure unset(4, 3);
  // Liberation Sans has Helvetica's widths (its AFM, thousandths of the size): H 722, u 556,
  // m 833, i 222, d 556, t 278, y 500, space 278, 4 556, 2 556; "Humidity 42" is 5.279 sizes.
  EXPECT_NEAR(width_on(given), 52.79, 0.3);
  // The same engine, text and size must give the same number, so no tolerance is allowed beyond
  // rounding.
  EXPECT_DOUBLE_EQ(width_on(unset),
                   program_text_engine().advance("Humidity 42", FontFace::Regular, 10));
  // 56 lies above 52.79 + 0.3, so the two figures cannot have measured with the same font.
  EXPECT_GT(width_on(unset), 56.0) << "DejaVu Sans is the wider family";
}

TEST(TextLayout, PlainTextIsOneRunWithTheLineBox) {
  const TextLayout layout = program_text_engine().layout("Dry bulb", 10, FontWeight::Normal);
  // Stops here on a wrong count, because the next lines index the runs.
  ASSERT_EQ(layout.runs.size(), 1u);
  EXPECT_EQ(layout.runs[0].face, FontFace::Regular);
  EXPECT_NEAR(layout.box.width(), program_text_engine().advance("Dry bulb", FontFace::Regular, 10),
              1e-9);
  // The baseline is at y = 0, so the box reaches both below and above it.
  EXPECT_LT(layout.box.y0(), 0);
  EXPECT_GT(layout.box.y1(), 0);
}

// What one run should look like; shift is its height above the baseline. The x offset is not
// listed, since it follows from the runs before it.
struct RunShape {
  std::string text;
  FontFace face;
  double size;
  double shift;
};

void expect_runs(const std::string& text, const std::vector<RunShape>& expected) {
  SCOPED_TRACE(text);
  const TextLayout layout = program_text_engine().layout(text, 10, FontWeight::Normal);
  // A failed ASSERT leaves this helper but not the calling test, so the test's later strings are
  // still checked.
  ASSERT_EQ(layout.runs.size(), expected.size());
  double pen = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(layout.runs[i].text, expected[i].text) << i;
    EXPECT_EQ(layout.runs[i].face, expected[i].face) << i;
    EXPECT_NEAR(layout.runs[i].size, expected[i].size, 1e-9) << i;
    EXPECT_NEAR(layout.runs[i].offset.y, expected[i].shift, 1e-9) << i;
    EXPECT_NEAR(layout.runs[i].offset.x, pen, 1e-9) << i;  // runs follow each other
    pen += layout.runs[i].advance;
  }
}

TEST(TextLayout, MathTextUsesItalicLettersUprightSignsAndScripts) {
  const auto R = FontFace::Regular;
  const auto I = FontFace::Italic;
  // At size 10 a script has size 7, and a subscript sits 2.5 below the baseline.
  expect_runs("$kJ/kg_{da}$",
              {{"kJ", I, 10, 0}, {"/", R, 10, 0}, {"kg", I, 10, 0}, {"da", I, 7, -2.5}});
  // Neighbours of the same style share a run, such as the comma with its space. A script of one
  // letter needs no braces.
  expect_runs("Humidity ratio $w, g_w / kg_{da}$", {{"Humidity ratio ", R, 10, 0},
                                                    {"w", I, 10, 0},
                                                    {", ", R, 10, 0},
                                                    {"g", I, 10, 0},
                                                    {"w", I, 7, -2.5},
                                                    {" / ", R, 10, 0},
                                                    {"kg", I, 10, 0},
                                                    {"da", I, 7, -2.5}});
  // Digits stay upright as scripts too, and a superscript is raised by 3.8.
  expect_runs("$m^3$ at 20 °C", {{"m", I, 10, 0}, {"3", R, 7, 3.8}, {" at 20 °C", R, 10, 0}});
  expect_runs("$\\Delta T$", {{"Δ ", R, 10, 0}, {"T", I, 10, 0}});
}

TEST(TextLayout, UnpairedDollarsStayPlainText) {
  // A dollar without a partner is printed as it stands; an escaped one loses its backslash and
  // opens no math.
  expect_runs("costs $5", {{"costs $5", FontFace::Regular, 10, 0}});
  expect_runs("\\$5 and $x$",
              {{"$5 and ", FontFace::Regular, 10, 0}, {"x", FontFace::Italic, 10, 0}});
}

TEST(TextLayout, BoldTextUsesBoldFaces) {
  const TextLayout layout = program_text_engine().layout("T $x$", 10, FontWeight::Bold);
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[0].face, FontFace::Bold);
  EXPECT_EQ(layout.runs[1].face, FontFace::BoldItalic);
}

TEST(TextLayout, LinesStackDownwardsAndAlignAmongThemselves) {
  const TextLayout layout =
      program_text_engine().layout("wide first line\nend", 10, FontWeight::Normal, HAlign::Right);
  ASSERT_EQ(layout.runs.size(), 2u);
  // The line distance is 1.2 times the size: 1.2 * 10 = 12, downwards.
  EXPECT_NEAR(layout.runs[1].offset.y, -12.0, 1e-9);
  // The short line ends where the wider first line ends.
  EXPECT_NEAR(layout.runs[1].offset.x + layout.runs[1].advance, layout.runs[0].advance, 1e-9);
}

}  // namespace
}  // namespace plotting
