#pragma once

#include <stdexcept>
#include <string_view>

#include "plotting/options.hpp"
#include "plotting/renderer.hpp"

namespace plotting {

// Raised when the fonts every output depends on cannot be loaded.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes text measurable and drawable: creates an offscreen GUI application when the program has
// none, and loads DejaVu Sans (regular, oblique, bold, bold oblique) once. Throws FontError.
void ensure_text_support();

// Vertical extent of a face per point of size: above and below the baseline (both positive).
struct LineMetrics {
  double ascent = 0.0;
  double descent = 0.0;
};
LineMetrics line_metrics(FontFace face);

// The advance width in points of a plain text in one face and size.
double text_advance(std::string_view text, FontFace face, double size);

// Lays out a text of possibly several lines; parts between "$" signs are math text (italic
// letters, upright digits and signs, "_" subscripts and "^" superscripts). Lines are aligned
// horizontally among themselves by ha; the origin is the left end of the first line's baseline.
TextLayout layout_text(std::string_view text, double size, FontWeight weight,
                       HAlign ha = HAlign::Left);

}  // namespace plotting
