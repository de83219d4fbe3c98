#include "plotting/font_glyphs.hpp"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

std::vector<char32_t> characters_of(const std::vector<PlacedGlyph>& glyphs) {
  std::vector<char32_t> characters;
  for (const PlacedGlyph& glyph : glyphs) characters.push_back(glyph.character);
  return characters;
}

std::vector<char32_t> code_points(const char* utf8) {
  const QList<uint> codes = QString::fromUtf8(utf8).toUcs4();
  return {codes.begin(), codes.end()};
}

TEST(FontGlyphsTest, OrdinaryTextComesBackAsItsOwnCharactersWhereTheLayoutPutsThem) {
  struct Case {
    const char* text;
    FontFace face;
  };
  // Spaces of three kinds among them: Qt's own lookup also takes control characters to the space's
  // glyph, and a control character in their place would print as a box.
  for (const Case& c :
       {Case{"Dry-bulb temperature, °C", FontFace::Regular},
        Case{"0.95 m³/kg\u00a0da", FontFace::Italic}, Case{"RH 50 %\u2009(AV To)", FontFace::Bold},
        Case{"−10 ±2 µm", FontFace::BoldItalic}}) {
    SCOPED_TRACE(c.text);
    const std::vector<PlacedGlyph> glyphs = placed_glyphs(c.text, c.face);
    EXPECT_EQ(characters_of(glyphs), code_points(c.text));
    for (const PlacedGlyph& glyph : glyphs) EXPECT_TRUE(glyph.outline.empty());
    // Glyphs advance left to right and the last ends where the layout's advance does.
    for (std::size_t i = 1; i < glyphs.size(); ++i) {
      EXPECT_GT(glyphs[i].position.x, glyphs[i - 1].position.x);
      EXPECT_EQ(glyphs[i].position.y, 0.0);
    }
    EXPECT_LT(glyphs.back().position.x, program_text_engine().advance(c.text, c.face, 1.0));
  }
}

TEST(FontGlyphsTest, LigaturesAndContextualFormsKeepTheCharactersTheFontGivesThem) {
  // From the Unicode charts: the "fi" and "ffi" ligatures (Alphabetic Presentation Forms), and
  // for "تشغيل" the initial teh, medial sheen, medial ghain, medial yeh and final lam (Arabic
  // Presentation Forms-B), in reading order, laid out from right to left.
  EXPECT_EQ(characters_of(placed_glyphs("fi ffi", FontFace::Regular)),
            (std::vector<char32_t>{0xFB01, 0x20, 0xFB03}));
  const std::vector<PlacedGlyph> arabic = placed_glyphs("تشغيل", FontFace::Regular);
  EXPECT_EQ(characters_of(arabic), (std::vector<char32_t>{0xFE97, 0xFEB8, 0xFED0, 0xFEF4, 0xFEDE}));
  for (std::size_t i = 1; i < arabic.size(); ++i) {
    EXPECT_LT(arabic[i].position.x, arabic[i - 1].position.x);
  }
}

TEST(FontGlyphsTest, AGlyphWithoutACharacterComesAsItsOutline) {
  // DejaVu Sans has no Han characters; without font merging the missing-glyph box is drawn.
  const std::vector<PlacedGlyph> glyphs = placed_glyphs("中", FontFace::Regular);
  ASSERT_EQ(glyphs.size(), 1U);
  EXPECT_EQ(glyphs[0].character, 0U);
  const Bbox box = glyphs[0].outline.bounds();
  // About half an em wide and most of one high, standing up from the baseline (y up).
  EXPECT_GT(box.width(), 0.3);
  EXPECT_LT(box.width(), 1.0);
  EXPECT_GT(box.height(), 0.5);
  EXPECT_GT(box.y1(), 0.5);
}

TEST(FontGlyphsTest, EachFaceComesFromItsDejaVuFile) {
  const std::pair<FontFace, const char*> faces[] = {
      {FontFace::Regular, "DejaVuSans.ttf"},
      {FontFace::Italic, "DejaVuSans-Oblique.ttf"},
      {FontFace::Bold, "DejaVuSans-Bold.ttf"},
      {FontFace::BoldItalic, "DejaVuSans-BoldOblique.ttf"}};
  for (const auto& [face, file] : faces) {
    const std::filesystem::path path = font_file(face);
    EXPECT_EQ(path.filename(), file);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
  }
}

}  // namespace
}  // namespace plotting
