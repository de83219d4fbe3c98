/*
 * Renders small figures to SVG, PNG and PDF and checks the results as text, as header bytes and as
 * decoded pixels. The fixtures build on one another: ScratchDir supplies a temporary directory,
 * while SampleFigure and RedLine add a figure with known geometry, so expected positions can be
 * worked out by hand. Some tests run rsvg-convert, xmllint or pdftoppm through the shell and fail
 * if the tool is absent. The last part covers number formatting, XML character cleaning and failed
 * or oversized output.
 */
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "plotting/figure.hpp"
#include "plotting/svg_renderer.hpp"

namespace plotting {
namespace {

namespace fs = std::filesystem;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search resumes one character after the last match, so overlapping occurrences are counted
  // too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A fresh directory per test and per run, so that parallel or repeated runs never share one.
struct ScratchDir : ::testing::Test {
  static fs::path make_dir() {
    // mkdtemp overwrites the six trailing X characters in place, so the pattern must be a
    // modifiable string and must end with them.
    std::string pattern = (fs::temp_directory_path() / "plotting_output_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }
  // Runs while the fixture is constructed, so the directory exists before SetUp of a derived
  // fixture.
  fs::path dir = make_dir();
  void TearDown() override { fs::remove_all(dir); }
};

// A small figure with one item of each kind, ids on some of them.
struct SampleFigure : ScratchDir {
  // 4 x 3 inches at 100 dpi: 400 x 300 pixels as PNG, 288 x 216 points as SVG or PDF.
  Figure figure{4.0, 3.0, 100.0};
  // Refers to axes obtained from figure, so it has to be declared after it: members are
  // initialised in declaration order.
  Axes& axes = figure.add_axes();
  void SetUp() override {
    ScratchDir::SetUp();
    figure.set_gid("figure_sample");
    axes.set_gid("sample_axes");
    axes.background().set_gid("sample_background");
    axes.set_xlim(0, 10);
    axes.set_ylim(0, 10);
    axes.plot({1, 9}, {1, 9}, {{"label", "rising"}, {"ls", "--"}})->set_gid("line_rising");
    axes.plot({1, 9}, {9, 1});  // no id
    axes.fill({2, 4, 3}, {2, 2, 4}, {{"fc", "green"}, {"alpha", 0.3}})->set_gid("zone_a");
    axes.text(5, 5, "a < b & \"c\"")->set_gid("label_escaped");
    axes.annotate("", {8, 2}, {6, 4}, {}, {{"arrowstyle", "wedge"}})->set_gid("arrow_1");
    axes.set_ylabel("$kJ/kg_{da}$");
    axes.yaxis().set_gid("y_axis");
    const auto legend = axes.legend({{"loc", "upper left"}});
    legend->set_gid("legend");
    legend->frame().set_gid("legend_background");
  }
};

TEST_F(SampleFigure, SvgHasDefsFirstAndOneGroupPerId) {
  const std::string svg = figure.to_svg();
  const std::size_t defs = svg.find("<defs>");
  ASSERT_NE(defs, std::string::npos);
  // Definitions have to precede the groups, and the two checks below place the style sheet and the
  // clip path inside them.
  EXPECT_LT(defs, svg.find("<g "));
  EXPECT_LT(svg.find("<style type=\"text/css\">"), svg.find("</defs>"));
  EXPECT_LT(svg.find("<clipPath id=\"clip1\">"), svg.find("</defs>"));
  for (const char* id :
       {"figure_sample", "sample_axes", "sample_background", "line_rising", "zone_a",
        "label_escaped", "arrow_1", "y_axis", "legend", "legend_background"}) {
    // The closing quote and bracket are part of the search text, so "legend" does not also match
    // "legend_background".
    EXPECT_EQ(count_of(svg, std::string("<g id=\"") + id + "\">"), 1u) << id;
  }
  // Ten ids were set, so the second line, which has none, must not add a group with an id. The
  // next check then shows that no group without an id is opened either.
  EXPECT_EQ(count_of(svg, "<g id="), 10u);
  EXPECT_EQ(count_of(svg, "<g id="), count_of(svg, "</g>"));
  // The page size is in points: 4 x 72 = 288 and 3 x 72 = 216.
  EXPECT_NE(svg.find("width=\"288pt\" height=\"216pt\" viewBox=\"0 0 288 216\""),
            std::string::npos);
}

TEST_F(SampleFigure, SvgDashesAreScaledByTheLineWidth) {
  const std::string svg = figure.to_svg();
  const std::size_t line = svg.find("<g id=\"line_rising\">");
  ASSERT_NE(line, std::string::npos);
  // Cuts out the text up to the group's end, so that attributes of other items cannot satisfy the
  // check.
  const std::string group = svg.substr(line, svg.find("</g>", line) - line);
  // The line keeps the default width of 1.5, so the dashes are 3.7 x 1.5 = 5.55 and 1.6 x 1.5 =
  // 2.4.
  EXPECT_NE(
      group.find("stroke-width=\"1.5\" stroke-linejoin=\"round\" stroke-dasharray=\"5.55,2.4\""),
      std::string::npos)
      << group;
}

TEST_F(SampleFigure, SvgEscapesTextAndKeepsItAsTextElements) {
  const std::string svg = figure.to_svg();
  EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos);
  EXPECT_EQ(svg.find("a < b"), std::string::npos);
  // The subscript of the axis label becomes a run of its own, without the braces of the source
  // text.
  EXPECT_NE(svg.find(">da</tspan>"), std::string::npos);
  EXPECT_NE(svg.find("font-style=\"italic\""), std::string::npos);
  // A style attribute would outrank the rules of a sheet, while presentation attributes give way
  // to them. The leading space keeps "font-style" from matching.
  EXPECT_EQ(svg.find(" style=\""), std::string::npos)
      << "paint must stay overridable by style sheets";
}

// The width of the ink on a white image.
int ink_width(const QImage& image) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      // The alpha test is needed because a fully transparent pixel can have a grey value of 0 and
      // would otherwise count as ink.
      if (qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128) {
        if (first < 0) first = x;
        last = x;
        // One dark pixel is enough to mark the column, so the rest of it is skipped.
        break;
      }
    }
  }
  // Both ends are columns with ink, hence the + 1; a blank image gives 0.
  return first < 0 ? 0 : last - first + 1;
}

// A style sheet that sets the size and weight of text restyles every text: the font is stated
// on the text element, and a run repeats only what differs from it (a script's smaller size).
TEST_F(ScratchDir, SvgTextFontCanBeRestyledByASheet) {
  Figure figure(4.0, 1.0, 100.0);
  Axes& axes = figure.add_axes({0, 0, 1, 1});
  axes.set_xlim(0, 1);
  axes.set_ylim(0, 1);
  // Spines and ticks would add ink of their own, and ink_width must measure the text alone.
  for (const char* side : {"left", "right", "bottom", "top"})
    axes.spine(side).set("visible", false);
  axes.xaxis().clear_ticks();
  axes.yaxis().clear_ticks();
  axes.text(0.05, 0.3, "Dry bulb $t_{db}$", {{"fontsize", 10}});
  const std::string svg = figure.to_svg();
  // The axes fill the page of 288 x 72 points, so x is 0.05 x 288 = 14.4. SVG counts y downwards,
  // which makes it (1 - 0.3) x 72 = 50.4.
  EXPECT_NE(svg.find("<text x=\"14.4\" y=\"50.4\" fill=\"#000000\" font-size=\"10\" "
                     "font-style=\"normal\" font-weight=\"normal\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("font-style=\"italic\">t</tspan>"), std::string::npos) << svg;
  // The subscript is 0.7 of the text size, so this run states its size, while the "t" above
  // differs in style alone.
  EXPECT_NE(svg.find("font-size=\"7\" font-style=\"italic\">db</tspan>"), std::string::npos);

  std::string styled = svg;
  // The rule goes at the end of the definitions, after the style sheet the document already has.
  styled.insert(styled.find("</defs>"),
                "<style type=\"text/css\">text{font-size:20px;font-weight:bold}</style>");
  const auto rendered_width = [&](const std::string& document, const std::string& name) {
    const fs::path file = dir / (name + ".svg");
    std::ofstream(file) << document;
    const fs::path png = dir / (name + ".png");
    EXPECT_EQ(
        std::system(("rsvg-convert -o '" + png.string() + "' '" + file.string() + "'").c_str()), 0);
    return ink_width(QImage(QString::fromStdString(png.string())));
  };
  const int plain = rendered_width(svg, "plain");
  const int restyled = rendered_width(styled, "restyled");
  EXPECT_GT(plain, 0);
  // Going from 10 to 20 roughly doubles the width, so a factor of one and a half separates the
  // cases without depending on exact glyph widths.
  EXPECT_GT(restyled, plain * 3 / 2) << "the sheet's size wins over the text's own";
}

TEST_F(SampleFigure, SvgIsTheSameTextEveryTime) {
  const std::string first = figure.to_svg();
  // A second rendering of the same figure must not pick up a changed counter, time or random id.
  EXPECT_EQ(first, figure.to_svg());
  std::ostringstream stream;
  // A stream has no file extension, so the format is named in the options.
  figure.save(stream, {{"format", "svg"}});
  EXPECT_EQ(stream.str(), first);
}

TEST_F(SampleFigure, SvgIsAcceptedBySvgTools) {
  const fs::path svg = dir / "sample.svg";
  const fs::path png = dir / "sample.png";
  figure.save(svg);
  figure.save(dir / "tight.svg", {{"bbox_inches", "tight"}});
  for (const fs::path& file : {svg, dir / "tight.svg"}) {
    EXPECT_EQ(std::system(("xmllint --noout '" + file.string() + "'").c_str()), 0) << file;
  }
  // The image is read below, so a failed conversion ends the test here.
  ASSERT_EQ(std::system(("rsvg-convert -o '" + png.string() + "' '" + svg.string() + "'").c_str()),
            0);
  const QImage image(QString::fromStdString(png.string()));
  EXPECT_EQ(image.width(), 384);  // 288 pt at the tool's 96 px per inch
}

TEST_F(SampleFigure, TightOutputIsCroppedToTheDrawing) {
  const Bbox tight = figure.tight_bbox_inches();
  // The bytes are copied within the one expression in which the temporary vector is still alive;
  // keeping the data pointer for a later statement would leave it dangling.
  const QImage full = QImage::fromData(QByteArray::fromStdString(
      std::string(reinterpret_cast<const char*>(figure.to_png().data()), figure.to_png().size())));
  const std::vector<std::uint8_t> bytes = figure.to_png({{"bbox_inches", "tight"}, {"dpi", 200}});
  const QImage cropped = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(full.width(), 400);
  // The default padding of 0.1 inch applies on both sides, which adds 0.2 inch before the
  // conversion at 200 dpi. One pixel of tolerance allows for rounding to whole pixels.
  EXPECT_NEAR(cropped.width(), (tight.width() + 0.2) * 200, 1.0);
  EXPECT_NEAR(cropped.height(), (tight.height() + 0.2) * 200, 1.0);
  // PNG records the resolution in dots per metre, and an inch is 0.0254 m: 200 dpi is about 7874.
  EXPECT_NEAR(cropped.dotsPerMeterX(), 200 / 0.0254, 1.0);
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SampleFigure, EveryFormatIsChosenByItsExtensionOrItsName) {
  // The first bytes each file format starts with.
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"png", ".png", "\x89PNG\r\n"},
      {"svg", ".SVG", "<?xml"},
      {"pdf", ".pdf", "%PDF-"},
  };
  for (const auto& [name, extension, magic] : cases) {
    const fs::path file = dir / (std::string("sample") + extension);
    figure.save(file);
    EXPECT_EQ(read_bytes(file).substr(0, magic.size()), magic) << file;
    // The same format again, this time chosen by name alone.
    std::ostringstream stream;
    figure.save(stream, {{"format", name}});
    EXPECT_EQ(stream.str().substr(0, magic.size()), magic) << name;
  }
  EXPECT_THROW(figure.save(dir / "sample.out", {{"format", "jpeg"}}), OptionError);
}

TEST_F(SampleFigure, PdfIsOnePageOfTheFigureSizeWithItsFontsEmbedded) {
  std::ostringstream stream;
  figure.save(stream, {{"format", "pdf"}});
  const std::string pdf = stream.str();
  EXPECT_NE(pdf.find("/MediaBox [0 0 288"), std::string::npos);  // 4 × 3 in
  // The line end after "/Page" keeps the "/Pages" tree node from being counted; either kind of
  // line end is accepted.
  EXPECT_EQ(count_of(pdf, "/Type /Page\n") + count_of(pdf, "/Type /Page\r"), 1u);
  // "/FontFile2" is the PDF key under which an embedded TrueType font program is stored.
  EXPECT_GE(count_of(pdf, "/FontFile2"), 2u) << "regular and oblique faces embedded";
}

TEST(SvgNumbers, HaveAtMostThreeDecimalsAndNoNegativeZero) {
  // Rounding to three decimals turns -0.0001 into a negative zero, which must lose its sign. Large
  // values stay out of exponent notation, and NaN becomes "0" so that the output still holds a
  // number.
  const std::pair<double, const char*> cases[] = {{1.5, "1.5"},
                                                  {100, "100"},
                                                  {-2.25, "-2.25"},
                                                  {12.34567, "12.346"},
                                                  {-0.0001, "0"},
                                                  {0, "0"},
                                                  {1e6 + 0.125, "1000000.125"},
                                                  {std::nan(""), "0"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(svg_number(value), text) << value;
  EXPECT_EQ(xml_escape("<a & 'b'>"), "&lt;a &amp; &apos;b&apos;&gt;");
}

// One case per class of code point that XML 1.0 forbids or allows; U+FFFD is EF BF BD.
TEST(XmlCharacters, ForbiddenCharactersAndMalformedBytesBecomeTheReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The first text has an explicit length because a plain literal would end at its zero byte. The
  // literal with \xFF is split because the hex escape would otherwise take the "b" as a further
  // digit.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string("a\0b", 3), "a" + fffd + "b"},                // U+0000
      {"\x01\x08", fffd + fffd},                                 // U+0001, U+0008
      {"\x0B\x0C", fffd + fffd},                                 // U+000B, U+000C
      {"\x0E\x1F", fffd + fffd},                                 // U+000E, U+001F
      {"\t\n\r", "\t\n\r"},                                      // allowed controls
      {"\x7F\xC2\x85\xC2\x9F", "\x7F\xC2\x85\xC2\x9F"},          // DEL and C1: allowed
      {"\xED\x9F\xBF\xEE\x80\x80", "\xED\x9F\xBF\xEE\x80\x80"},  // U+D7FF, U+E000
      {"\xEF\xBF\xBD", fffd},                                    // U+FFFD itself
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", fffd + "|" + fffd},          // U+FFFE, U+FFFF
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},  // U+10000, U+10FFFF
      {"a\xFF" "b", "a" + fffd + "b"},          // a byte that is never UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xml_characters(c.text), c.expected) << ::testing::PrintToString(c.text);
    // None of these texts contains a markup character, so escaping must give the same result as
    // cleaning alone.
    EXPECT_EQ(xml_escape(c.text), c.expected);
  }
  // Surrogates, overlong forms and cut sequences: no byte of them survives.
  for (const std::string bad : {"\xED\xA0\x80", "\xC0\xAF", "\xE2\x82", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(is_utf8(bad)) << ::testing::PrintToString(bad);
    // The brackets show that a cut sequence such as E2 82 does not swallow the character after it.
    // How many replacement characters stand between them is left open.
    const std::string cleaned = xml_characters("<" + bad + ">");
    EXPECT_TRUE(is_utf8(cleaned));
    EXPECT_TRUE(cleaned.starts_with("<" + fffd) && cleaned.ends_with(fffd + ">")) << cleaned;
  }
  EXPECT_TRUE(is_utf8("\xF0\x90\x80\x80 \xC2\x85"));
  // The control character is replaced and the markup around it is still escaped in the same call.
  EXPECT_EQ(xml_escape("\x01<&>"), fffd + "&lt;&amp;&gt;");
}

// A page of 200 x 100 pixels with a red line along its middle, from x = 50 to x = 150. The width
// of 4 points is about 5.6 pixels at 100 dpi, so the line covers roughly y = 47 to 53.
struct RedLine : ScratchDir {
  Figure figure{2.0, 1.0, 100.0};
  void SetUp() override {
    ScratchDir::SetUp();
    Axes& axes = figure.add_axes({0, 0, 1, 1});
    axes.set_xlim(0, 1);
    axes.set_ylim(0, 1);
    for (const char* side : {"left", "right", "bottom", "top"})
      axes.spine(side).set("visible", false);
    axes.xaxis().clear_ticks();
    axes.yaxis().clear_ticks();
    axes.plot({0.25, 0.75}, {0.5, 0.5}, {{"color", "red"}, {"linewidth", 4}});
  }
  static QImage decode(const std::vector<std::uint8_t>& bytes) {
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()));
  }
};

TEST_F(RedLine, PngShowsTheLineWhereItBelongsAndWhiteElsewhere) {
  const std::vector<std::uint8_t> bytes = figure.to_png();
  // The signature takes 8 bytes and the header chunk 25, so more than 33 bytes means that the
  // header is complete and byte 25 can be read.
  ASSERT_GT(bytes.size(), 33u);
  // Byte 25 of a PNG is the colour type: 2 is RGB and 6 is RGB with alpha.
  EXPECT_EQ(bytes[25], 2) << "opaque faces give 8-bit RGB";
  const QImage image = decode(bytes);
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(60, 50), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(100, 20), QColor(255, 255, 255));
  // Left of the line's start at x = 50; the next probe lies 6 pixels below its middle, past the
  // half width of about 2.8.
  EXPECT_EQ(image.pixelColor(30, 50), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(100, 56), QColor(255, 255, 255));
}

TEST_F(RedLine, PdfDrawsTheLineAsVectorsWhereThePngDoes) {
  const fs::path pdf = dir / "line.pdf";
  figure.save(pdf);
  const std::string bytes = read_bytes(pdf);
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos) << "no raster inside";
  // With -singlefile the tool adds ".png" but no page number, so the result is line.png. At 100
  // dpi it has the size of the figure's own PNG, and the same pixels can be probed.
  ASSERT_EQ(std::system(("pdftoppm -r 100 -png -singlefile '" + pdf.string() + "' '" +
                         (dir / "line").string() + "'")
                            .c_str()),
            0);
  const QImage image(QString::fromStdString((dir / "line.png").string()));
  ASSERT_EQ(image.size(), QSize(200, 100));
  EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(100, 20), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(30, 50), QColor(255, 255, 255));
}

TEST_F(RedLine, TransparentFacesGiveRgba) {
  figure.set_facecolor(std::nullopt);
  // The axes cover the whole page, so their background has to go as well as the figure's face;
  // otherwise the page would stay opaque.
  figure.axes().front()->background().set_visible(false);
  const std::vector<std::uint8_t> bytes = figure.to_png();
  EXPECT_EQ(bytes[25], 6);
  const QImage image = decode(bytes);
  EXPECT_EQ(image.pixelColor(100, 20).alpha(), 0);
  EXPECT_EQ(image.pixelColor(100, 50), QColor(255, 0, 0));
  EXPECT_EQ(decode(figure.to_png({{"transparent", true}})).pixelColor(5, 5).alpha(), 0);
}

TEST_F(RedLine, FilesAppearWholeOrNotAtAll) {
  const fs::path png = dir / "chart.png";
  // The option overrides the figure's 100 dpi: 2 inches at 50 dpi give 100 pixels.
  figure.save(png, {{"dpi", 50}});
  EXPECT_EQ(QImage(QString::fromStdString(png.string())).width(), 100);

  // A directory in the way: the write fails and nothing is left beside it.
  fs::create_directory(dir / "taken.png");
  EXPECT_THROW(figure.save(dir / "taken.png"), OutputError);
  EXPECT_THROW(figure.save(dir / "missing" / "chart.png"), OutputError);
  // An unknown extension is an error of the options, not of writing, and so has a different type.
  EXPECT_THROW(figure.save(dir / "chart.jpeg"), OptionError);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no set order, so the names are sorted before the comparison. A
  // leftover temporary file would appear here as an extra name.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"chart.png", "taken.png"}));
}

// 300 × 200 in at 100 dpi: 30,000 × 20,000 px, 2.4 GB to draw. Output options stop at 2400 dpi,
// the figure's size and own dpi did not.
TEST_F(RedLine, ImagesAbove400MegapixelsAreRefused) {
  figure.set_size_inches(300, 200);
  EXPECT_THAT([&] { figure.to_png(); },
              ::testing::ThrowsMessage<OutputError>(::testing::StartsWith(
                  "The image would be 30000 x 20000 pixels (600 megapixels: 300 x 200 in at 100 "
                  "dpi); at most 400 megapixels are drawn")));
  // Back to a small page, so that the resolution alone is out of range. The pixel count, 2e300 x
  // 1e300, overflows a double to infinity and must still be refused.
  figure.set_size_inches(2, 1);
  figure.set_dpi(1e300);
  EXPECT_THROW(figure.save(dir / "huge.png"), OutputError);
  EXPECT_FALSE(fs::exists(dir / "huge.png"));
}

}  // namespace
}  // namespace plotting
