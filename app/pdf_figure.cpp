// A figure drawn into the PDF document as paths and text, through the plotting facility's
// renderer calls, with the figure's own fonts embedded: the page shows what the layout decided,
// at any zoom, and its texts can be searched and copied.

#include <hpdf_objects.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/pdf_library.hpp"
#include "plotting/figure.hpp"
#include "plotting/font_glyphs.hpp"

namespace kelvora {
namespace {

using plotting::GraphicsStyle;
using plotting::Path;
using plotting::Point;

// A glyph whose pen position differs from where the previous glyph's width leaves it by more than
// this (in font sizes: kerning, a contextual form) starts a new piece of text.
constexpr double kGlyphPlacementTolerance = 0.002;
// Qt's default, which the raster snapshot is drawn with.
constexpr double kMiterLimit = 2.0;

HPDF_REAL real(double value) {
  return static_cast<HPDF_REAL>(value);
}

HPDF_LineCap pdf_cap(plotting::CapStyle cap) {
  switch (cap) {
    case plotting::CapStyle::Butt:
      return HPDF_BUTT_END;
    case plotting::CapStyle::Round:
      return HPDF_ROUND_END;
    case plotting::CapStyle::Projecting:
      return HPDF_PROJECTING_SCUARE_END;
  }
  return HPDF_BUTT_END;
}

HPDF_LineJoin pdf_join(plotting::JoinStyle join) {
  switch (join) {
    case plotting::JoinStyle::Miter:
      return HPDF_MITER_JOIN;
    case plotting::JoinStyle::Round:
      return HPDF_ROUND_JOIN;
    case plotting::JoinStyle::Bevel:
      return HPDF_BEVEL_JOIN;
  }
  return HPDF_ROUND_JOIN;
}

bool strokes(const GraphicsStyle& style) {
  return style.stroke && style.linewidth > 0.0;
}

void append_utf8(std::string& text, char32_t code) {
  std::array<char, U8_MAX_LENGTH> bytes{};
  std::size_t length = 0;
  U8_APPEND_UNSAFE(bytes.data(), length, code);
  text.append(bytes.data(), length);
}

// Keeps the page's graphics state saved for the lifetime of the scope, also when drawing fails:
// the writer loses a state saved and not restored.
class SavedState {
 public:
  SavedState(PdfDocument::Library& lib, HPDF_Page page) : page_(page) {
    lib.check(HPDF_Page_GSave(page_), "save the graphics state");
  }
  ~SavedState() {
    // A failure may have left a text or a path open, in which the state cannot be restored.
    const HPDF_UINT16 mode = HPDF_Page_GetGMode(page_);
    if (mode == HPDF_GMODE_TEXT_OBJECT) HPDF_Page_EndText(page_);
    if (mode == HPDF_GMODE_PATH_OBJECT || mode == HPDF_GMODE_CLIPPING_PATH) {
      HPDF_Page_EndPath(page_);
    }
    HPDF_Page_GRestore(page_);
  }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  HPDF_Page page_;
};

// Draws in the figure's page points (origin top left, y down) on a page whose transformation the
// caller has set to place them.
class PdfFigureRenderer final : public plotting::Renderer {
 public:
  PdfFigureRenderer(PdfDocument::Library& lib, HPDF_Page page) : lib_(lib), page_(page) {}

  void open_group(std::string_view) override {}
  void close_group() override {}

  void draw_path(const Path& path, const GraphicsStyle& style) override {
    draw_markers(path, {Point{}}, style);
  }

  void draw_markers(const Path& marker, const std::vector<Point>& positions,
                    const GraphicsStyle& style) override {
    if (marker.empty() || (!style.fill && !strokes(style))) return;
    const SavedState saved(lib_, page_);
    apply(style);
    for (const Point& at : positions) {
      trace(marker.translated(at));
      paint(style);
    }
  }

  void draw_text(const plotting::TextLayout& layout, Point origin, double degrees,
                 const plotting::Color& color) override {
    const SavedState saved(lib_, page_);
    set_graphics_state({.stroke_alpha = 1.0, .fill_alpha = color.alpha(), .dashes = {}});
    set_fill_color(color);
    const double radians = degrees * std::numbers::pi / 180.0;
    const TextFrame frame{origin, std::cos(radians), std::sin(radians)};
    std::vector<Path> outlines;
    check(HPDF_Page_BeginText(page_), "begin a text");
    for (const plotting::GlyphRun& run : layout.runs) write_run(run, frame, outlines);
    check(HPDF_Page_EndText(page_), "end a text");
    for (const Path& outline : outlines) {
      trace(outline);
      check(HPDF_Page_Fill(page_), "fill a glyph");
    }
  }

 private:
  // A text's own frame (x right, y up, turned counter-clockwise) on the page (y down).
  struct TextFrame {
    Point origin;
    double cos;
    double sin;
    Point to_page(Point p) const {
      return {origin.x + p.x * cos - p.y * sin, origin.y - p.x * sin - p.y * cos};
    }
  };

  void check(HPDF_STATUS status, std::string_view action) { lib_.check(status, action); }

  void set_graphics_state(const GraphicsStateKey& key) {
    if (key.stroke_alpha >= 1.0 && key.fill_alpha >= 1.0 && key.dashes.empty()) return;
    check(HPDF_Page_SetExtGState(page_, lib_.graphics_state(key)), "set the graphics state");
  }

  void set_fill_color(const plotting::Color& color) {
    check(HPDF_Page_SetRGBFill(page_, real(color.red()), real(color.green()), real(color.blue())),
          "set the fill colour");
  }

  void apply(const GraphicsStyle& style) {
    if (style.clip) {
      const plotting::Bbox& clip = *style.clip;
      check(HPDF_Page_Rectangle(page_, real(clip.x0()), real(clip.y0()), real(clip.width()),
                                real(clip.height())),
            "set a clip");
      check(HPDF_Page_Clip(page_), "set a clip");
      check(HPDF_Page_EndPath(page_), "set a clip");
    }
    GraphicsStateKey state;
    if (style.fill) {
      set_fill_color(*style.fill);
      state.fill_alpha = style.fill->alpha();
    }
    if (strokes(style)) {
      const plotting::Color& color = *style.stroke;
      check(
          HPDF_Page_SetRGBStroke(page_, real(color.red()), real(color.green()), real(color.blue())),
          "set the stroke colour");
      check(HPDF_Page_SetLineWidth(page_, real(style.linewidth)), "set the line width");
      check(HPDF_Page_SetLineCap(page_, pdf_cap(style.cap)), "set the line cap");
      check(HPDF_Page_SetLineJoin(page_, pdf_join(style.join)), "set the line join");
      check(HPDF_Page_SetMiterLimit(page_, real(kMiterLimit)), "set the miter limit");
      state.stroke_alpha = color.alpha();
      state.dashes = style.dashes;
    }
    set_graphics_state(state);
  }

  void trace(const Path& path) {
    for (const Path::Element& element : path.elements()) {
      const Point* p = element.points;
      switch (element.verb) {
        case Path::Verb::MoveTo:
          check(HPDF_Page_MoveTo(page_, real(p[0].x), real(p[0].y)), "draw a path");
          break;
        case Path::Verb::LineTo:
          check(HPDF_Page_LineTo(page_, real(p[0].x), real(p[0].y)), "draw a path");
          break;
        case Path::Verb::CubicTo:
          check(HPDF_Page_CurveTo(page_, real(p[0].x), real(p[0].y), real(p[1].x), real(p[1].y),
                                  real(p[2].x), real(p[2].y)),
                "draw a path");
          break;
        case Path::Verb::Close:
          check(HPDF_Page_ClosePath(page_), "draw a path");
          break;
      }
    }
  }

  // Fills with the even-odd rule, as the raster output does.
  void paint(const GraphicsStyle& style) {
    HPDF_STATUS status = HPDF_OK;
    if (style.fill && strokes(style)) {
      status = HPDF_Page_EofillStroke(page_);
    } else if (style.fill) {
      status = HPDF_Page_Eofill(page_);
    } else {
      status = HPDF_Page_Stroke(page_);
    }
    check(status, "paint a path");
  }

  // Writes a run as pieces of text, each starting where the layout put its first glyph; glyphs
  // without a character of their own are kept as outlines, filled after the text.
  void write_run(const plotting::GlyphRun& run, const TextFrame& frame,
                 std::vector<Path>& outlines) {
    if (run.text.empty()) return;
    const HPDF_Font font = lib_.embedded_font(run.face);
    check(HPDF_Page_SetFontAndSize(page_, font, real(run.size)), "set the font");
    std::string piece;
    Point piece_start;
    Point pen;  // where the writer's glyph widths leave the pen
    const auto flush = [&] {
      if (piece.empty()) return;
      const Point at = frame.to_page(piece_start);
      check(HPDF_Page_SetTextMatrix(page_, real(frame.cos), real(-frame.sin), real(-frame.sin),
                                    real(-frame.cos), real(at.x), real(at.y)),
            "place a text");
      check(HPDF_Page_ShowText(page_, piece.c_str()), "write a text");
      piece.clear();
    };
    for (const plotting::PlacedGlyph& glyph : plotting::placed_glyphs(run.text, run.face)) {
      const Point at{run.offset.x + glyph.position.x * run.size,
                     run.offset.y + glyph.position.y * run.size};
      if (glyph.character == 0) {
        flush();
        outlines.push_back(glyph.outline.mapped([&](Point p) {
          return frame.to_page({at.x + p.x * run.size, at.y + p.y * run.size});
        }));
        continue;
      }
      const double tolerance = kGlyphPlacementTolerance * run.size;
      if (piece.empty() || std::abs(at.x - pen.x) > tolerance ||
          std::abs(at.y - pen.y) > tolerance) {
        flush();
        piece_start = at;
      }
      append_utf8(piece, glyph.character);
      const double width =
          HPDF_Font_GetUnicodeWidth(font, static_cast<HPDF_UNICODE>(glyph.character));
      pen = {at.x + width / 1000.0 * run.size, at.y};
    }
    flush();
  }

  PdfDocument::Library& lib_;
  HPDF_Page page_;
};

// The f-ligatures of Alphabetic Presentation Forms, which the layout uses, read as their letters:
// copying "Specific" from the chart gives those eight letters.
constexpr std::array<std::pair<unsigned, std::string_view>, 7> kLigatureLetters{{
    {0xFB00, "00660066"},
    {0xFB01, "00660069"},
    {0xFB02, "0066006C"},
    {0xFB03, "006600660069"},
    {0xFB04, "00660066006C"},
    {0xFB05, "017F0074"},
    {0xFB06, "00730074"},
}};

std::string hex_code(unsigned code) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04X", code);
  return text.data();
}

// Codes are the characters themselves (the writer's UTF-8 fonts use Unicode values as character
// ids), written as ranges within one high byte each, as the format requires; surrogates are left
// out, ligatures spelt out.
std::string identity_to_unicode_map() {
  std::vector<std::string> ranges;
  for (unsigned high = 0; high <= 0xFF; ++high) {
    if (high >= 0xD8 && high <= 0xDF) continue;
    const unsigned first = high == 0xFB ? 0xFB07 : high << 8;
    ranges.push_back("<" + hex_code(first) + "> <" + hex_code(high << 8 | 0xFF) + "> <" +
                     hex_code(first) + ">\n");
  }
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  constexpr std::size_t kEntriesPerBlock = 100;  // the most one block may hold
  for (std::size_t first = 0; first < ranges.size(); first += kEntriesPerBlock) {
    const std::size_t count = std::min(kEntriesPerBlock, ranges.size() - first);
    map += std::to_string(count) + " beginbfrange\n";
    for (std::size_t i = first; i < first + count; ++i) map += ranges[i];
    map += "endbfrange\n";
  }
  map += std::to_string(kLigatureLetters.size()) + " beginbfchar\n";
  for (const auto& [code, letters] : kLigatureLetters) {
    map += "<" + hex_code(code) + "> <" + std::string(letters) + ">\n";
  }
  return map + "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

HPDF_Font PdfDocument::Library::embedded_font(plotting::FontFace face) {
  if (const auto found = embedded_fonts.find(face); found != embedded_fonts.end()) {
    return found->second;
  }
  const std::string file = plotting::font_file(face).string();
  const char* name =
      checked_handle(HPDF_LoadTTFontFromFile(doc(), file.c_str(), HPDF_TRUE), "embed " + file);
  const HPDF_Font font = checked_handle(HPDF_GetFont(doc(), name, "UTF-8"), "load " + file);
  replace_to_unicode_map(font);
  embedded_fonts.emplace(face, font);
  return font;
}

void PdfDocument::Library::replace_to_unicode_map(HPDF_Font font) {
  if (to_unicode_map == nullptr) {
    to_unicode_map =
        checked_handle(HPDF_DictStream_New(font->mmgr, doc()->xref), "make a character map");
    to_unicode_map->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    check(HPDF_Stream_WriteStr(to_unicode_map->stream, identity_to_unicode_map().c_str()),
          "write a character map");
  }
  check(HPDF_Dict_Add(font, "ToUnicode", to_unicode_map), "set a character map");
}

HPDF_ExtGState PdfDocument::Library::graphics_state(const GraphicsStateKey& key) {
  if (const auto found = graphics_states.find(key); found != graphics_states.end()) {
    return found->second;
  }
  const HPDF_ExtGState state = checked_handle(HPDF_CreateExtGState(doc()), "make a graphics state");
  if (key.stroke_alpha < 1.0) {
    check(HPDF_ExtGState_SetAlphaStroke(state, real(key.stroke_alpha)), "set an opacity");
  }
  if (key.fill_alpha < 1.0) {
    check(HPDF_ExtGState_SetAlphaFill(state, real(key.fill_alpha)), "set an opacity");
  }
  if (!key.dashes.empty()) {
    // The writer's own dash call takes whole numbers of at most 100 units, too coarse for dots a
    // third of a point long; the pattern goes into the state's dictionary instead, as /D.
    const HPDF_Array lengths = checked_handle(HPDF_Array_New(state->mmgr), "make a dash pattern");
    for (const double length : key.dashes) {
      check(HPDF_Array_AddReal(lengths, real(length)), "make a dash pattern");
    }
    const HPDF_Array pattern = checked_handle(HPDF_Array_New(state->mmgr), "make a dash pattern");
    check(HPDF_Array_Add(pattern, lengths), "make a dash pattern");
    check(HPDF_Array_AddReal(pattern, 0), "make a dash pattern");
    check(HPDF_Dict_Add(state, "D", pattern), "make a dash pattern");
  }
  graphics_states.emplace(key, state);
  return state;
}

void PdfDocument::figure(const plotting::Figure& figure, const plotting::Bbox& region, double x,
                         double y, double width) {
  if (!(region.width() > 0.0 && region.height() > 0.0 && width > 0.0)) {
    throw std::invalid_argument("A figure needs a region and a width greater than zero");
  }
  auto& lib = *library_;
  const HPDF_Page page = lib.open_page();
  const plotting::Canvas canvas = figure.canvas();
  // The region's top left corner in the figure's page points, which run down from its top.
  const Point corner{region.x0(), canvas.height_pt - region.y1()};
  const double scale = to_points(width) / region.width();
  const SavedState saved(lib, page);
  lib.check(
      HPDF_Page_Concat(page, real(scale), 0, 0, real(-scale), real(to_points(x) - scale * corner.x),
                       real(to_page_y(y) + scale * corner.y)),
      "place the figure");
  lib.check(HPDF_Page_Rectangle(page, real(corner.x), real(corner.y), real(region.width()),
                                real(region.height())),
            "clip the figure");
  lib.check(HPDF_Page_Clip(page), "clip the figure");
  lib.check(HPDF_Page_EndPath(page), "clip the figure");
  PdfFigureRenderer renderer(lib, page);
  figure.draw(renderer, canvas, true);
}

}  // namespace kelvora
