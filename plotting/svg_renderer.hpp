#pragma once

#include <map>
#include <string>
#include <vector>

#include "plotting/renderer.hpp"

namespace plotting {

// Writes SVG: groups carry the ids, clip rectangles are shared through <defs>, texts stay
// <text> elements, paint is given as presentation attributes so that a style sheet can restyle
// any item, and numbers have a fixed format so the same drawing gives the same bytes.
class SvgRenderer : public Renderer {
 public:
  // A document showing the page region (page points, origin top-left) of the given size.
  explicit SvgRenderer(const Bbox& view_box);
  void open_group(std::string_view id) override;
  void close_group() override;
  void draw_path(const Path& path, const GraphicsStyle& style) override;
  void draw_markers(const Path& marker, const std::vector<Point>& positions,
                    const GraphicsStyle& style) override;
  void draw_text(const TextLayout& layout, Point origin, double degrees,
                 const Color& color) override;
  // The finished document.
  std::string document() const;

 private:
  std::string clip_reference(const GraphicsStyle& style);
  void indent();
  Bbox view_box_;
  std::string body_;
  std::string clip_defs_;
  std::map<std::string, std::string> clip_ids_;  // rectangle text → id
  std::vector<bool> open_groups_;                // whether each group wrote a <g>
  int depth_ = 0;
};

// Formats a number with at most three decimals and no trailing zeros ("-0" becomes "0").
std::string svg_number(double value);
// Escapes the five XML special characters, after xml_characters.
std::string xml_escape(std::string_view text);
// The text as XML 1.0 can carry it: each character it forbids (the controls other than tab, line
// feed and carriage return; U+FFFE, U+FFFF) and each byte that is not UTF-8 becomes U+FFFD.
std::string xml_characters(std::string_view text);
// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view text);

}  // namespace plotting
