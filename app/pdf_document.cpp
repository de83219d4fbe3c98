/*
 * Turns cells, lines and PNG images placed in millimetres from the top left corner into libharu
 * calls on the current page, and hands the finished PDF back as bytes. The setters only record
 * fonts and colours in style_; the drawing methods send them to the page when something is
 * painted. cell() is the centre: it encodes the text, starts a new page when needed, draws box and
 * text, and moves the cursor x_, y_. A page runs from begin_page(), which calls header(), to
 * end_page(), which calls footer(). output() closes the last page and serialises the document.
 */
#include "app/pdf_document.hpp"

#include <png.h>

#include "app/pdf_library.hpp"

namespace kelvora {
namespace {

constexpr double kBaselineFactor = 0.3;  // baseline sits 0.3 font sizes below a cell's middle

// Resolves a family by exact, case-sensitive name and uses the style's enum value as the index
// into names: "Times" with Italic (2) gives "Times-Italic". The order of FontStyle and of each
// names array must therefore stay the same.
std::string postscript_name(std::string_view family, FontStyle style) {
  struct CoreFamily {
    std::string_view family;
    std::array<std::string_view, 3> names;  // regular, bold, italic
  };
  static constexpr std::array<CoreFamily, 3> kCoreFonts{{
      {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique"}},
      {"Times", {"Times-Roman", "Times-Bold", "Times-Italic"}},
      {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique"}},
  }};
  for (const auto& core : kCoreFonts) {
    if (core.family == family) return std::string(core.names.at(static_cast<size_t>(style)));
  }
  throw std::invalid_argument("Unknown font family: " + std::string(family));
}

HPDF_REAL unit(double channel) {
  return static_cast<HPDF_REAL>(channel);
}

// An opaque 8-bit RGB raster; transparent pixels are laid over white, since an alpha mask would
// be embedded uncompressed.
struct RgbRaster {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> pixels;
};

RgbRaster read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const std::string name = file.string();
  if (png_image_begin_read_from_file(&image, name.c_str()) == 0) {
    throw std::runtime_error("Cannot read the image \"" + name + "\": " + image.message);
  }
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: three
  // bytes per pixel, so 300 by 200 pixels need 180,000 bytes.
  image.format = PNG_FORMAT_RGB;
  RgbRaster raster{image.width, image.height, std::vector<png_byte>(PNG_IMAGE_SIZE(image))};
  const png_color white{255, 255, 255};
  // The format has no alpha channel, so libpng blends transparent pixels with the background given
  // here. A row stride of 0 means rows without padding, the layout that image() embeds.
  if (png_image_finish_read(&image, &white, raster.pixels.data(), 0, nullptr) == 0) {
    const std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("Cannot read the image \"" + name + "\": " + message);
  }
  return raster;
}

}  // namespace

ConverterPtr open_windows_1252() {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open("windows-1252", &status));
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string("Cannot open the Windows-1252 converter: ") +
                             u_errorName(status));
  }
  // ICU's default callback would write a substitute for a character the code page lacks; the stop
  // callback ends the conversion with an error instead.
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  return converter;
}

// Opens no page: begin_page() calls the virtual header(), and during construction a subclass's
// override would not be reached.
PdfDocument::PdfDocument() : library_(std::make_unique<Library>()) {}

// Defined here because the unique_ptr needs the complete Library to delete it, and the header only
// declares that type.
PdfDocument::~PdfDocument() = default;

// Also the path of an automatic break in cell(). The old page's footer has to be drawn before
// begin_page() replaces lib.page.
void PdfDocument::add_page() {
  if (page_open_) end_page();
  begin_page();
}

void PdfDocument::begin_page() {
  auto& lib = *library_;
  lib.page = lib.checked_handle(HPDF_AddPage(lib.doc()), "add a page");
  lib.check(HPDF_Page_SetSize(lib.page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT), "size the page");
  // Each PDF page starts with a default graphics state, so the width is set again per page: 0.2 mm
  // is about 0.57 points.
  lib.check(HPDF_Page_SetLineWidth(lib.page, static_cast<HPDF_REAL>(to_points(kLineWidth))),
            "set the line width");
  page_open_ = true;
  // The cursor is reset before header() runs and not afterwards, so the body begins wherever the
  // header leaves it.
  x_ = kMargin;
  y_ = kMargin;
  // The header's fonts and colours are its own; the body continues with those it had before.
  const Style body_style = style_;
  in_header_or_footer_ = true;
  header();
  in_header_or_footer_ = false;
  style_ = body_style;
}

// The flag keeps footer cells from breaking the page. A footer usually lies below the break limit,
// and since page_open_ is still true here, a break would call end_page() and the footer again
// without end. lib.page keeps pointing to the ended page, which output() relies on.
void PdfDocument::end_page() {
  in_header_or_footer_ = true;
  footer();
  in_header_or_footer_ = false;
  page_open_ = false;
}

void PdfDocument::set_auto_page_break(bool enabled, double bottom_margin) {
  auto_page_break_ = enabled;
  bottom_margin_ = bottom_margin;
}

// The negated comparison also refuses NaN. An unknown family throws before the assignment, so the
// previous font stays in force.
void PdfDocument::set_font(std::string_view family, FontStyle style, double size_pt) {
  if (!(size_pt > 0.0)) throw std::invalid_argument("Font size must be positive");
  style_.font = Font{postscript_name(family, style), size_pt};
}

// Like the other setters this touches no page, so it may be called before the first add_page().
void PdfDocument::set_text_color(const plotting::Color& color) {
  style_.text_color = color.rgba();
}

// Refuses levels out of range rather than clamping them; 51 becomes 51 / 255 = 0.2 in all three
// channels.
void PdfDocument::set_text_color(int grey) {
  if (grey < 0 || grey > 255) {
    throw std::invalid_argument("Grey level outside 0 to 255: " + std::to_string(grey));
  }
  const double level = grey / 255.0;
  set_text_color(plotting::Color{level, level, level});
}

void PdfDocument::set_fill_color(const plotting::Color& color) {
  style_.fill_color = color.rgba();
}

void PdfDocument::set_draw_color(const plotting::Color& color) {
  style_.draw_color = color.rgba();
}

// Reached only when a cell has text to draw, so empty cells work without a font. The reference
// points into style_ and lasts until the font is replaced.
const PdfDocument::Font& PdfDocument::current_font() const {
  if (!style_.font) throw std::logic_error("No font has been set before writing text");
  return *style_.font;
}

void PdfDocument::cell(double width, double height, std::string_view text, const CellStyle& style) {
  // Encoding comes first so that a text that cannot be written throws before a page is added or a
  // box drawn.
  const std::string encoded = library_->encode(text);
  // Touching the limit is allowed: with a bottom margin of 15 the limit is 282 mm, so a 5 mm cell
  // at 277 stays and one at 280 moves to the next page.
  const bool below_break = y_ + height > kPageHeight - bottom_margin_;
  if (auto_page_break_ && below_break && !in_header_or_footer_) {
    // add_page() moves the cursor to the left margin; restoring x lets a row of cells go on in its
    // column, at the height where the new page's body begins.
    const double x = x_;
    add_page();
    x_ = x;
  }
  // Resolved after a possible break, from the restored x: at x = 60 the cell becomes 210 - 10 - 60
  // = 140 mm wide.
  if (width == 0.0) width = kPageWidth - kMargin - x_;
  // The box goes first, since its fill would cover text already drawn.
  draw_cell_box(width, height, style);
  if (!encoded.empty()) draw_cell_text(width, height, encoded, style.align);
  last_cell_height_ = height;
  if (style.cursor_after == CursorAfter::NextLine) {
    x_ = kMargin;
    y_ += height;
  } else {
    x_ += width;
  }
}

void PdfDocument::draw_cell_box(double width, double height, const CellStyle& style) {
  if (!style.border && !style.fill) return;
  auto& lib = *library_;
  const HPDF_Page page = lib.open_page();
  const plotting::Color& fill = style_.fill_color;
  const plotting::Color& draw = style_.draw_color;
  // Both colours are set before the rectangle because libharu accepts no colour change while a
  // path is open.
  lib.check(HPDF_Page_SetRGBFill(page, unit(fill.red()), unit(fill.green()), unit(fill.blue())),
            "set the fill colour");
  lib.check(HPDF_Page_SetRGBStroke(page, unit(draw.red()), unit(draw.green()), unit(draw.blue())),
            "set the draw colour");
  // PDF measures y upwards and places a rectangle by its lower left corner, hence the cell's
  // bottom edge y_ + height.
  lib.check(HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(to_points(x_)),
                                static_cast<HPDF_REAL>(to_page_y(y_ + height)),
                                static_cast<HPDF_REAL>(to_points(width)),
                                static_cast<HPDF_REAL>(to_points(height))),
            "draw a cell");
  HPDF_STATUS status = HPDF_OK;
  // Painting ends the path, so fill and border need one combined operator; it strokes after
  // filling, which keeps the border on top.
  if (style.border && style.fill) {
    status = HPDF_Page_FillStroke(page);
  } else if (style.fill) {
    status = HPDF_Page_Fill(page);
  } else {
    status = HPDF_Page_Stroke(page);
  }
  lib.check(status, "paint a cell");
}

void PdfDocument::draw_cell_text(double width, double height, const std::string& encoded,
                                 Align align) {
  auto& lib = *library_;
  const HPDF_Page page = lib.open_page();
  const Font& font = current_font();
  const HPDF_Font handle = lib.font(font.postscript_name);
  const HPDF_TextWidth advance =
      HPDF_Font_TextWidth(handle, reinterpret_cast<const HPDF_BYTE*>(encoded.data()),
                          static_cast<HPDF_UINT>(encoded.size()));
  // Widths come in thousandths of the font size: "Abc" in 10 pt Helvetica is 1723 units, or 17.23
  // points, about 6.08 mm. In a 50 mm cell it starts at 21.96 mm when centred and at 42.92 mm when
  // right-aligned. Text wider than the cell is neither wrapped nor clipped.
  const double text_width = advance.width / 1000.0 * font.size_pt / kPointsPerMm;
  double offset = kCellMargin;
  if (align == Align::Center) offset = (width - text_width) / 2.0;
  if (align == Align::Right) offset = width - kCellMargin - text_width;
  const double font_size_mm = font.size_pt / kPointsPerMm;
  // For a 5 mm cell and an 11 pt font (3.88 mm) this is 2.5 + 1.16 = 3.66 mm below the cell's top.
  const double baseline = y_ + 0.5 * height + kBaselineFactor * font_size_mm;
  const plotting::Color& color = style_.text_color;

  lib.check(HPDF_Page_BeginText(page), "begin a text");
  lib.check(HPDF_Page_SetFontAndSize(page, handle, static_cast<HPDF_REAL>(font.size_pt)),
            "set the font");
  // Glyphs are painted with the fill colour, the same page setting the box uses, so each of the
  // two sets it anew.
  lib.check(HPDF_Page_SetRGBFill(page, unit(color.red()), unit(color.green()), unit(color.blue())),
            "set the text colour");
  lib.check(HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(to_points(x_ + offset)),
                              static_cast<HPDF_REAL>(to_page_y(baseline)), encoded.c_str()),
            "write a text");
  lib.check(HPDF_Page_EndText(page), "end a text");
}

// Independent of the cursor; the thickness is the one begin_page() set.
void PdfDocument::line(double x1, double y1, double x2, double y2) {
  auto& lib = *library_;
  const HPDF_Page page = lib.open_page();
  const plotting::Color& draw = style_.draw_color;
  lib.check(HPDF_Page_SetRGBStroke(page, unit(draw.red()), unit(draw.green()), unit(draw.blue())),
            "set the draw colour");
  lib.check(HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(to_points(x1)),
                             static_cast<HPDF_REAL>(to_page_y(y1))),
            "draw a line");
  lib.check(HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(to_points(x2)),
                             static_cast<HPDF_REAL>(to_page_y(y2))),
            "draw a line");
  lib.check(HPDF_Page_Stroke(page), "draw a line");
}

// Reads and embeds the file on every call, so an image repeated on several pages is stored once
// per call. The cursor does not move.
void PdfDocument::image(const std::filesystem::path& png_file, double x, double y, double width) {
  auto& lib = *library_;
  const HPDF_Page page = lib.open_page();
  const RgbRaster raster = read_png(png_file);
  const HPDF_Image image =
      lib.checked_handle(HPDF_LoadRawImageFromMem(lib.doc(), raster.pixels.data(), raster.width,
                                                  raster.height, HPDF_CS_DEVICE_RGB, 8),
                         "embed the image " + png_file.string());
  // The double width is multiplied first, so no integer division occurs: 90 mm for 300 by 200
  // pixels gives 60 mm.
  const double height = width * raster.height / raster.width;
  lib.check(HPDF_Page_DrawImage(page, image, static_cast<HPDF_REAL>(to_points(x)),
                                static_cast<HPDF_REAL>(to_page_y(y + height)),
                                static_cast<HPDF_REAL>(to_points(width)),
                                static_cast<HPDF_REAL>(to_points(height))),
            "place the image " + png_file.string());
}

// A y of -15 becomes 297 - 15 = 282 mm.
void PdfDocument::set_y(double y) {
  x_ = kMargin;
  y_ = y >= 0.0 ? y : kPageHeight + y;
}

void PdfDocument::line_break() {
  line_break(last_cell_height_);
}

// Never starts a page itself; the next cell() checks the limit.
void PdfDocument::line_break(double height) {
  x_ = kMargin;
  y_ += height;
}

// Adds a page, with header and footer, only if none was ever begun. On a later call page_open_ is
// false and lib.page is set, so no second footer is drawn.
std::string PdfDocument::output() {
  if (!page_open_ && library_->page == nullptr) add_page();
  if (page_open_) end_page();
  auto& lib = *library_;
  lib.check(HPDF_SaveToStream(lib.doc()), "assemble the document");
  std::string bytes(HPDF_GetStreamSize(lib.doc()), '\0');
  auto size = static_cast<HPDF_UINT32>(bytes.size());
  const HPDF_STATUS status =
      HPDF_ReadFromStream(lib.doc(), reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
  // Reaching the end of the stream is the expected outcome of reading everything, so it is cleared
  // as an error; size then holds the number of bytes actually read.
  if (status == HPDF_STREAM_EOF) lib.error = HPDF_OK;
  lib.check(status == HPDF_STREAM_EOF ? HPDF_OK : status, "read the document back");
  bytes.resize(size);
  return bytes;
}

}  // namespace kelvora
