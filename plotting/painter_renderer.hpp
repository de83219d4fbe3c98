#pragma once

#include <QPainter>
#include <QRawFont>

#include <array>
#include <optional>

#include "plotting/renderer.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {

// Draws on any QPainter device (an image for PNG, a widget for the screen), antialiased.
// Page points are scaled to device pixels; page_origin is the page point drawn at the top-left.
// Texts are painted with the glyphs the engine that laid them out shaped. A renderer belongs to
// the thread that made it.
class PainterRenderer : public Renderer {
 public:
  PainterRenderer(QPainter& painter, const TextEngine& text, double pixels_per_point,
                  Point page_origin = {});
  void open_group(std::string_view id) override;
  void close_group() override;
  void draw_path(const Path& path, const GraphicsStyle& style) override;
  void draw_markers(const Path& marker, const std::vector<Point>& positions,
                    const GraphicsStyle& style) override;
  void draw_text(const TextLayout& layout, Point origin, double degrees,
                 const Color& color) override;

 private:
  void apply_style(const GraphicsStyle& style);
  void stroke_in_pieces(const std::vector<QPointF>& line, QPen pen);
  const QRawFont& raw_font(FontFace face);
  QPainter& painter_;
  const TextEngine& text_;
  std::array<std::optional<QRawFont>, 4> raw_fonts_;  // made on this renderer's thread
  double pixels_per_point_;
  bool rasterised_;  // pixels rather than a vector page: long curves are stroked in pieces
};

}  // namespace plotting
