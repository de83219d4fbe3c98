#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plotting/colors.hpp"
#include "plotting/geometry.hpp"

namespace plotting {
class Figure;
}

namespace kelvora {

enum class FontStyle { Regular, Bold, Italic };
enum class Align { Left, Center, Right };
// Where the cursor goes after a cell.
enum class CursorAfter { Right, NextLine };

struct CellStyle {
  bool border = false;
  bool fill = false;
  Align align = Align::Left;
  CursorAfter cursor_after = CursorAfter::Right;
};

// One A4 portrait document measured in millimetres from the top left corner, with a text cursor
// that flows from cell to cell. Texts are UTF-8; cells write them in the core fonts'
// Windows-1252 encoding, and a character outside it is an error rather than a wrong glyph.
// Every failure throws; nothing is written to disk here.
class PdfDocument {
 public:
  static constexpr double kPageWidth = 210.0;
  static constexpr double kPageHeight = 297.0;
  static constexpr double kMargin = 10.0;
  // Inner margin between a cell's edge and its text.
  static constexpr double kCellMargin = 1.0;
  static constexpr double kLineWidth = 0.2;

  PdfDocument();
  virtual ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Ends the open page (footer) and starts a new one (header); the cursor goes to the top left
  // margin corner.
  void add_page();
  // On by default with 20 mm. A cell that would reach below the bottom margin starts a new page,
  // except inside the header and footer.
  void set_auto_page_break(bool enabled, double bottom_margin);

  // Families "Helvetica", "Times" and "Courier".
  void set_font(std::string_view family, FontStyle style, double size_pt);
  // Colours of three or four components in [0, 1]; the alpha is not used.
  void set_text_color(const plotting::Color& color);
  // A grey level from 0 (black) to 255 (white).
  void set_text_color(int grey);
  void set_fill_color(const plotting::Color& color);
  void set_draw_color(const plotting::Color& color);

  // A width of 0 reaches to the right margin.
  void cell(double width, double height, std::string_view text, const CellStyle& style = {});
  void line(double x1, double y1, double x2, double y2);
  // A PNG file placed with its top left corner at (x, y); the height keeps its aspect ratio.
  void image(const std::filesystem::path& png_file, double x, double y, double width);
  // A region of a figure (display points, origin bottom left) drawn as paths and text with the
  // figure's fonts embedded, its top left corner at (x, y) and `width` wide; the height keeps
  // the region's aspect ratio.
  void figure(const plotting::Figure& figure, const plotting::Bbox& region, double x, double y,
              double width);

  double x() const { return x_; }
  double y() const { return y_; }
  // Moves the cursor to the left margin at y; a negative y counts from the bottom edge.
  void set_y(double y);
  // Moves the cursor to the left margin of the next line, by the height of the last cell.
  void line_break();
  void line_break(double height);

  // Ends the page (footer) and returns the finished document.
  std::string output();

  // The writer behind the document; complete only in this class's own sources (pdf_library.hpp).
  struct Library;

 protected:
  virtual void header() {}
  virtual void footer() {}

 private:
  struct Font {
    std::string postscript_name;
    double size_pt;
  };
  struct Style {
    std::optional<Font> font;
    plotting::Color text_color{0, 0, 0};
    plotting::Color fill_color{0, 0, 0};
    plotting::Color draw_color{0, 0, 0};
  };
  void begin_page();
  void end_page();
  void draw_cell_box(double width, double height, const CellStyle& style);
  void draw_cell_text(double width, double height, const std::string& encoded, Align align);
  const Font& current_font() const;

  std::unique_ptr<Library> library_;
  Style style_;
  double x_ = kMargin;
  double y_ = kMargin;
  double last_cell_height_ = 0.0;
  bool auto_page_break_ = true;
  double bottom_margin_ = 20.0;
  bool page_open_ = false;
  bool in_header_or_footer_ = false;
};

}  // namespace kelvora
