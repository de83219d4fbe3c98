#pragma once

#include <string_view>

#include "plotting/options.hpp"
#include "plotting/renderer.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {

// The program's text engine (DejaVu Sans): creates an offscreen GUI application when the program
// has none, and loads the fonts once. Throws FontError.
const TextEngine& program_text_engine();
void ensure_text_support();

// The program's engine's line metrics, advances and layouts (see TextEngine).
LineMetrics line_metrics(FontFace face);
double text_advance(std::string_view text, FontFace face, double size);
TextLayout layout_text(std::string_view text, double size, FontWeight weight,
                       HAlign ha = HAlign::Left);

}  // namespace plotting
