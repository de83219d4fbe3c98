#pragma once
// For output devices that embed the font files and address glyphs by character, as a PDF
// writer's Unicode fonts do: the file of each face, and the glyphs of a run as characters of
// that file, so that what such a device draws is what the layout shaped.

#include <filesystem>
#include <string_view>
#include <vector>

#include "plotting/renderer.hpp"

namespace plotting {

// One shaped glyph of a text.
struct PlacedGlyph {
  // A character that the face's file maps to this glyph; 0 when none does (a ligature or a
  // contextual form without a code of its own, or the missing-glyph box).
  char32_t character = 0;
  // The pen position per point of font size from the text's origin: x right, y up.
  Point position;
  // For character 0 only: the glyph's outline per point of font size around the pen position
  // (y up), to be filled with the nonzero rule.
  Path outline;
};

// The file a face is laid out with. Throws FontError when it cannot be found, or when the file
// found is not the font the text is shaped with.
std::filesystem::path font_file(FontFace face);

// The glyphs of a text in one face as the layout shapes it: kerned, with ligatures and contextual
// forms, in visual order. Characters are from the Basic Multilingual Plane.
std::vector<PlacedGlyph> placed_glyphs(std::string_view text, FontFace face);

}  // namespace plotting
