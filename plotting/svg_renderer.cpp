/*
 * Turns drawing calls into the text of an SVG document. render_svg lets a figure draw into an
 * SvgRenderer, whose calls append elements to body_ in paint order; document() then puts the
 * header and definitions in front of that body. Clip rectangles are collected in clip_defs_ on the
 * side, so an element can name a clip id at once while its definition still ends up ahead of it.
 * Coordinates, sizes and opacities are formatted by svg_number, ids and texts by xml_escape. A
 * caller closes its groups before document(), which adds no closing tags for them.
 */
#include "plotting/svg_renderer.hpp"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "plotting/output.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

// Channels are clamped to 0 to 1 and rounded to the nearest of 256 steps, so 0.5 becomes 127.5,
// then 128, written 80. Alpha is not in the result; callers write it as a separate opacity
// attribute.
std::string hex_color(const Color& color) {
  // Holds the number sign, six hex digits and the terminating null; the clamp below keeps each
  // channel to two digits.
  char buffer[8];
  const auto channel = [](double value) {
    return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
  };
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(color.red()),
                channel(color.green()), channel(color.blue()));
  return buffer;
}

std::string path_data(const Path& path) {
  std::string data;
  const auto point = [&](Point p) {
    data += svg_number(p.x);
    data += ' ';
    data += svg_number(p.y);
  };
  for (const Path::Element& element : path.elements()) {
    // The separator goes before each element but the first: a move to 1, 2 and a line to 3, 4 give
    // "M1 2 L3 4".
    if (!data.empty()) data += ' ';
    switch (element.verb) {
      case Path::Verb::MoveTo:
        data += 'M';
        point(element.points[0]);
        break;
      case Path::Verb::LineTo:
        data += 'L';
        point(element.points[0]);
        break;
      case Path::Verb::CubicTo:
        data += 'C';
        point(element.points[0]);
        data += ' ';
        point(element.points[1]);
        data += ' ';
        point(element.points[2]);
        break;
      case Path::Verb::Close:
        data += 'Z';
        break;
    }
  }
  return data;
}

const char* cap_name(CapStyle cap) {
  switch (cap) {
    case CapStyle::Butt:
      return "butt";
    case CapStyle::Round:
      return "round";
    case CapStyle::Projecting:
      return "square";
  }
  return "butt";
}

const char* join_name(JoinStyle join) {
  switch (join) {
    case JoinStyle::Miter:
      return "miter";
    case JoinStyle::Round:
      return "round";
    case JoinStyle::Bevel:
      return "bevel";
  }
  return "round";
}

// The paint of a path as presentation attributes, which an injected style sheet can override
// (an inline style attribute would win over the sheet). Defaults of SVG are left out.
std::string paint_attributes(const GraphicsStyle& style) {
  std::string attributes;
  const auto add = [&](const char* name, const std::string& value) {
    attributes += ' ';
    attributes += name;
    attributes += "=\"" + value + "\"";
  };
  if (style.fill) {
    add("fill", hex_color(*style.fill));
    if (style.fill->alpha() < 1.0) add("fill-opacity", svg_number(style.fill->alpha()));
  } else {
    // SVG fills with black by default, so an unfilled path has to say so.
    add("fill", "none");
  }
  // SVG strokes nothing by default, so leaving the attributes out is enough; a width of zero or
  // less counts as no stroke.
  if (!style.stroke || style.linewidth <= 0.0) return attributes;
  add("stroke", hex_color(*style.stroke));
  if (style.stroke->alpha() < 1.0) add("stroke-opacity", svg_number(style.stroke->alpha()));
  add("stroke-width", svg_number(style.linewidth));
  if (style.cap != CapStyle::Butt) add("stroke-linecap", cap_name(style.cap));
  // SVG starts from miter but GraphicsStyle from round, so a stroked path with the default join
  // does carry this attribute.
  if (style.join != JoinStyle::Miter) add("stroke-linejoin", join_name(style.join));
  if (!style.dashes.empty()) {
    std::string dashes;
    for (std::size_t i = 0; i < style.dashes.size(); ++i) {
      if (i > 0) dashes += ',';
      dashes += svg_number(style.dashes[i]);
    }
    add("stroke-dasharray", dashes);
  }
  return attributes;
}

const char* font_style(FontFace face) {
  return face == FontFace::Italic || face == FontFace::BoldItalic ? "italic" : "normal";
}

const char* font_weight(FontFace face) {
  return face == FontFace::Bold || face == FontFace::BoldItalic ? "bold" : "normal";
}

// The font attributes of a run, leaving out those it shares with the given base run.
std::string font_attributes(const GlyphRun& run, const GlyphRun* base) {
  std::string attributes;
  // Sizes are compared as they would be written, so two that round to the same three decimals
  // count as equal.
  if (base == nullptr || svg_number(base->size) != svg_number(run.size)) {
    attributes += " font-size=\"" + svg_number(run.size) + "\"";
  }
  // The string_view makes this compare characters rather than pointers.
  if (base == nullptr || std::string_view(font_style(base->face)) != font_style(run.face)) {
    attributes += std::string(" font-style=\"") + font_style(run.face) + "\"";
  }
  if (base == nullptr || std::string_view(font_weight(base->face)) != font_weight(run.face)) {
    attributes += std::string(" font-weight=\"") + font_weight(run.face) + "\"";
  }
  return attributes;
}

}  // namespace

std::string svg_number(double value) {
  // SVG numbers have no notation for infinity or NaN.
  if (!std::isfinite(value)) return "0";
  char buffer[400];  // room for the largest double in fixed notation
  const auto result =
      std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed, 3);
  // Three decimals guarantee a decimal point, which stops the trimming below: 100.0 goes from
  // "100.000" to "100." and then "100", keeping its own zeros.
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  while (text.back() == '0') text.remove_suffix(1);
  if (text.back() == '.') text.remove_suffix(1);
  // A small negative value such as -0.0001 is rounded to "-0.000" and trimmed to this.
  if (text == "-0") return "0";
  return std::string(text);
}

std::string xml_characters(std::string_view text) {
  // Bytes of 0x80 and above fail this test whether char is signed or not, so multi-byte text takes
  // the decoding path.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n' || c == '\r';
  });
  if (plain) return std::string(text);
  // Qt's decoder already turns each malformed sequence into U+FFFD.
  QList<uint> code_points =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
  for (uint& code : code_points) {
    const bool allowed = code >= 0x20 ? code != 0xfffe && code != 0xffff
                                      : code == '\t' || code == '\n' || code == '\r';
    if (!allowed) code = 0xfffd;
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(code_points.constData()),
                           code_points.size())
      .toStdString();
}

bool is_utf8(std::string_view text) {
  return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

std::string xml_escape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Escaping is a single pass over the input, so the ampersand of an entity just written is not
  // escaped again. Bytes of multi-byte UTF-8 characters are 0x80 or above and cannot match a case.
  for (const char c : xml_characters(text)) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

SvgRenderer::SvgRenderer(const Bbox& view_box) : view_box_(view_box) {}

void SvgRenderer::indent() {
  // depth_ counts only groups that wrote an element: two spaces outside them, four inside one.
  body_.append(2 * depth_ + 2, ' ');
}

void SvgRenderer::open_group(std::string_view id) {
  // A group without an id is recorded too, although it writes nothing, so that close_group pairs
  // each close with its own open.
  open_groups_.push_back(!id.empty());
  if (id.empty()) return;
  indent();
  body_ += "<g id=\"" + xml_escape(id) + "\">\n";
  ++depth_;
}

void SvgRenderer::close_group() {
  // A close without an open group is ignored, which keeps depth_ from going negative.
  if (open_groups_.empty()) return;
  const bool wrote = open_groups_.back();
  open_groups_.pop_back();
  if (!wrote) return;
  // Lowered before indenting, so that the closing tag lines up with its opening tag.
  --depth_;
  indent();
  body_ += "</g>\n";
}

// Returns the attribute with its leading space, or nothing for an unclipped style. The written
// rectangle is the map key, so boxes equal to three decimals share one definition.
std::string SvgRenderer::clip_reference(const GraphicsStyle& style) {
  if (!style.clip) return {};
  const Bbox& box = *style.clip;
  const std::string rect = "x=\"" + svg_number(box.x0()) + "\" y=\"" + svg_number(box.y0()) +
                           "\" width=\"" + svg_number(box.width()) + "\" height=\"" +
                           svg_number(box.height()) + "\"";
  auto found = clip_ids_.find(rect);
  if (found == clip_ids_.end()) {
    // Numbered from the map's size before the insertion, so the first id is clip1; entries are
    // never removed, so no number comes twice.
    const std::string id = "clip" + std::to_string(clip_ids_.size() + 1);
    clip_defs_ += "  <clipPath id=\"" + id + "\">\n   <rect " + rect + "/>\n  </clipPath>\n";
    found = clip_ids_.emplace(rect, id).first;
  }
  return " clip-path=\"url(#" + found->second + ")\"";
}

void SvgRenderer::draw_path(const Path& path, const GraphicsStyle& style) {
  if (path.empty()) return;
  const std::string clip = clip_reference(style);
  indent();
  body_ += "<path d=\"" + path_data(path) + "\"" + paint_attributes(style) + clip + "/>\n";
}

void SvgRenderer::draw_markers(const Path& marker, const std::vector<Point>& positions,
                               const GraphicsStyle& style) {
  if (marker.empty() || positions.empty()) return;
  const std::string clip = clip_reference(style);
  const std::string paint = paint_attributes(style);
  for (const Point& p : positions) {
    // Positions outside the clip box padded by the marker's width are left out; a marker near the
    // edge is still written and the clip cuts it.
    if (style.clip && !style.clip->padded(marker.bounds().width()).contains(p)) continue;
    indent();
    body_.append("<path d=\"").append(path_data(marker.translated(p))).append("\"");
    body_.append(paint).append(clip).append("/>\n");
  }
}

void SvgRenderer::draw_text(const TextLayout& layout, Point origin, double degrees,
                            const Color& color) {
  indent();
  body_ += "<text x=\"" + svg_number(origin.x) + "\" y=\"" + svg_number(origin.y) + "\"";
  // Degrees count counter-clockwise, but with y down a positive SVG rotation turns clockwise,
  // hence the minus: 90 gives rotate(-90 x y). An angle that rounds to 0 writes no transform.
  if (svg_number(degrees) != "0") {
    body_ += " transform=\"rotate(" + svg_number(-degrees) + " " + svg_number(origin.x) + " " +
             svg_number(origin.y) + ")\"";
  }
  body_ += " fill=\"" + hex_color(color) + "\"";
  if (color.alpha() < 1.0) body_ += " fill-opacity=\"" + svg_number(color.alpha()) + "\"";
  // The text element carries the font of its first run, so a style sheet addressing text
  // restyles it; a run states only what differs from that.
  const GlyphRun* base = layout.runs.empty() ? nullptr : &layout.runs.front();
  if (base != nullptr) body_ += font_attributes(*base, nullptr);
  // Without this, spaces at the ends of a run or in a row could be dropped, and the text would no
  // longer fit its measured width.
  body_ += " xml:space=\"preserve\">";
  for (const GlyphRun& run : layout.runs) {
    // Offsets have y up and the page has y down: with the origin at y 100, a superscript raised by
    // 3.8 is written at 96.2. Positions are unrotated, as the transform on the text element turns
    // the runs together.
    body_ += "<tspan x=\"" + svg_number(origin.x + run.offset.x) + "\" y=\"" +
             svg_number(origin.y - run.offset.y) + "\"" + font_attributes(run, base) + ">" +
             xml_escape(run.text) + "</tspan>";
  }
  body_ += "</text>\n";
}

std::string SvgRenderer::document() const {
  // The same numbers serve as the size in pt and as the view box, so one user unit is one point.
  const std::string width = svg_number(view_box_.width());
  const std::string height = svg_number(view_box_.height());
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
      "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      width + "pt\" height=\"" + height + "pt\" viewBox=\"" + svg_number(view_box_.x0()) + " " +
      svg_number(view_box_.y0()) + " " + width + " " + height +
      "\" version=\"1.1\">\n"
      " <defs>\n"
      "  <style type=\"text/css\">text{font-family:'DejaVu Sans',sans-serif}</style>\n" +
      clip_defs_ + " </defs>\n" + body_ + "</svg>\n";
  return svg;
}

std::string render_svg(const Figure& figure, const Crop& crop, bool draw_face) {
  const Canvas page = figure.canvas(72.0);
  const Bbox region = crop.value_or(Bbox{0, 0, page.width_pt, page.height_pt});
  // The crop counts y from the bottom and the view box from the top, so the edges swap: on a page
  // 300 high, a crop from 50 to 120 becomes 180 to 250.
  SvgRenderer renderer(
      {region.x0(), page.height_pt - region.y1(), region.x1(), page.height_pt - region.y0()});
  // The drawing is not told of the crop; only the view box limits what is shown.
  figure.draw(renderer, page, draw_face);
  return renderer.document();
}

}  // namespace plotting
