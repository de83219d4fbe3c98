#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "plotting/font_files.hpp"
#include "plotting/options.hpp"
#include "plotting/renderer.hpp"

class QFont;
class QRawFont;

namespace plotting {

// Raised when the fonts every output depends on cannot be loaded.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A font family in four faces, indexed by FontFace (regular, italic, bold, bold italic). The
// names are literals: a choice is a constant of the program.
struct FontChoice {
  std::string_view family;     // as the font configuration names it
  std::string_view directory;  // of the files under XDG_DATA_DIRS/fonts/truetype, the fallback
  std::array<FontStyleFile, 4> faces;
};

// The fonts every figure uses unless given others: DejaVu Sans, as the Debian package ships it.
inline constexpr FontChoice kDejaVuSans{"DejaVu Sans",
                                        "dejavu",
                                        {{{"Book", "DejaVuSans.ttf"},
                                          {"Oblique", "DejaVuSans-Oblique.ttf"},
                                          {"Bold", "DejaVuSans-Bold.ttf"},
                                          {"Bold Oblique", "DejaVuSans-BoldOblique.ttf"}}}};

// Vertical extent of a face per point of size: above and below the baseline (both positive).
struct LineMetrics {
  double ascent = 0.0;
  double descent = 0.0;
};

struct ShapedText;

// Measures and shapes text in one font family: what layout, the SVG writer and the painter all
// place text by. Shaped texts are kept, so each is measured once. Every call is safe from any
// thread, so that figures can be laid out and drawn on several at once.
class TextEngine {
 public:
  // Loads the faces through the font configuration, else from the choice's files; a
  // QGuiApplication must exist. Throws FontError naming the files found nowhere.
  explicit TextEngine(const FontChoice& fonts = kDejaVuSans);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // The family and its files.
  const FontChoice& fonts() const;
  // The vertical extent of a face.
  LineMetrics line_metrics(FontFace face) const;
  // The advance width in points of a plain text in one face and size.
  double advance(std::string_view text, FontFace face, double size) const;
  // Lays out a text of possibly several lines; parts between "$" signs are math text (italic
  // letters, upright digits and signs, "_" subscripts and "^" superscripts). Lines are aligned
  // horizontally among themselves by ha; the origin is the left end of the first line's baseline.
  TextLayout layout(std::string_view text, double size, FontWeight weight,
                    HAlign ha = HAlign::Left) const;

  // The Qt font of a face at a point size, unhinted so that widths scale with the size exactly
  // as they were measured.
  QFont qt_font(FontFace face, double point_size) const;
  // The text shaped in one face (kerning applied); the reference stays valid as long as the
  // engine does.
  const ShapedText& shaped(std::string_view text, FontFace face) const;
  // The face as a raw font for painting shaped glyphs. Qt ties a raw font to the thread that
  // made it: use it on the calling thread only.
  QRawFont raw_font(FontFace face) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The program's text engine (kDejaVuSans), which a figure uses unless it was given another; made
// on first use. Throws FontError when the program has no QGuiApplication yet or the fonts are
// missing.
const TextEngine& program_text_engine();

// The one place where the drawing code makes a Qt application. A program without one of its own
// (the command-line tools, the Python module, tests and benchmarks) calls it once, on its main
// thread, before it lays out or draws any text: it makes a QGuiApplication on Qt's offscreen
// platform (unless QT_QPA_PLATFORM names another), so that text is measured and drawn without a
// display, and loads the program's fonts. A program with its own QGuiApplication or QApplication
// (the window) need not call it. Answers the program's text engine; throws FontError.
const TextEngine& start_text_support();

}  // namespace plotting
