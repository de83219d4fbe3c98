/*
 * Draws a figure through QPainter, either into a raster image or into a one-page PDF held in
 * memory. Both entry points choose the page region, prepare a device of that size, start a painter
 * on it, build a PainterRenderer and pass that to the figure, then end the painter before
 * returning the result. The renderer's constructor scales and shifts the painter once, so paths,
 * markers and text origins are given in page points. The painter must already be active at that
 * moment, because its paint engine is asked for its type. Every drawing call saves and restores
 * the painter, so pens, clips and transforms do not leak into the next one.
 */
#include "plotting/painter_renderer.hpp"

#include <QBuffer>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "plotting/output.hpp"
#include "plotting/qt_fonts.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

QColor qt_color(const Color& color) {
  return QColor::fromRgbF(color.red(), color.green(), color.blue(), color.alpha());
}

// How many entries of points are read depends on the verb: one for a move or a line, three for a
// cubic (two controls, then the end), none for a close.
QPainterPath qt_path(const Path& path) {
  QPainterPath result;
  for (const Path::Element& element : path.elements()) {
    const Point* p = element.points;
    switch (element.verb) {
      case Path::Verb::MoveTo:
        result.moveTo(p[0].x, p[0].y);
        break;
      case Path::Verb::LineTo:
        result.lineTo(p[0].x, p[0].y);
        break;
      case Path::Verb::CubicTo:
        result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        break;
      case Path::Verb::Close:
        result.closeSubpath();
        break;
    }
  }
  return result;
}

Qt::PenCapStyle qt_cap(CapStyle cap) {
  switch (cap) {
    case CapStyle::Butt:
      return Qt::FlatCap;
    case CapStyle::Round:
      return Qt::RoundCap;
    case CapStyle::Projecting:
      return Qt::SquareCap;
  }
  // Reached only by a value outside the enumerators.
  return Qt::FlatCap;
}

Qt::PenJoinStyle qt_join(JoinStyle join) {
  switch (join) {
    case JoinStyle::Miter:
      return Qt::MiterJoin;
    case JoinStyle::Round:
      return Qt::RoundJoin;
    case JoinStyle::Bevel:
      return Qt::BevelJoin;
  }
  return Qt::RoundJoin;
}

// The polylines of a path made only of straight segments, or none when it has curves or closes.
std::optional<std::vector<std::vector<QPointF>>> open_polylines(const Path& path) {
  std::vector<std::vector<QPointF>> lines;
  for (const Path::Element& element : path.elements()) {
    if (element.verb == Path::Verb::MoveTo) {
      lines.emplace_back();
    } else if (element.verb != Path::Verb::LineTo || lines.empty()) {
      // A line before any move has no polyline to extend, and lines.back() on an empty vector
      // would be undefined.
      return std::nullopt;
    }
    // Moves arrive here too, so the point of a move becomes the first vertex of its new polyline.
    lines.back().emplace_back(element.points[0].x, element.points[0].y);
  }
  return lines;
}

// The rasteriser's cost grows with the area a stroked path spans, so a long curve is stroked
// segment by segment (about four times faster for a chart's curves). Pieces end only where the
// line runs nearly straight, so the joints between them cannot be seen; sharp corners stay inside
// one piece with their proper join, and the dash pattern carries on across pieces.
constexpr std::size_t kSegmentsPerPiece = 1;
constexpr double kMaxTurnAtJoint = 0.05;  // sine of the turning angle, about 3 degrees

// The cross product over the lengths is the sine of the turn. From (10, 0) to (10, 0.4) it is 4 /
// 100.1 = 0.04, nearly straight; to (10, 1) it is 0.0995, a corner. A full reversal also has sine
// 0, so the dot product must be positive.
bool nearly_straight(const QPointF& before, const QPointF& at, const QPointF& after) {
  const QPointF in = at - before;
  const QPointF out = after - at;
  const double lengths = std::hypot(in.x(), in.y()) * std::hypot(out.x(), out.y());
  // A zero-length segment has no direction; calling it a corner keeps it inside a piece and avoids
  // dividing by zero.
  if (lengths == 0.0) return false;
  const double cross = in.x() * out.y() - in.y() * out.x();
  const double dot = in.x() * out.x() + in.y() * out.y();
  return dot > 0.0 && std::abs(cross) / lengths < kMaxTurnAtJoint;
}

}  // namespace

// Neighbouring pieces share their end point. With (0,0), (10,0), (20,0), (20,10) the first segment
// is drawn alone, as the line runs straight on at (10,0); the second piece grows past the right
// angle at (20,0) and takes the last three points as one polyline. The pen is a copy because its
// dash offset changes on the way.
void PainterRenderer::stroke_in_pieces(const std::vector<QPointF>& line, QPen pen) {
  const bool dashed = pen.style() == Qt::CustomDashLine;
  painter_.setPen(pen);
  // Starts at zero for each polyline, so each begins its dash pattern afresh.
  double travelled = 0.0;
  std::size_t start = 0;
  // Written as a sum because size() - 1 would wrap around for an empty line; a line of one point
  // draws nothing.
  while (start + 1 < line.size()) {
    std::size_t end = std::min(start + kSegmentsPerPiece, line.size() - 1);
    while (end < line.size() - 1 && !nearly_straight(line[end - 1], line[end], line[end + 1]))
      ++end;
    if (dashed) {
      // The offset counts in pen widths, like the pattern: 12 points travelled with a 2-point pen
      // give 6. It is set before this piece's length is added, since it must describe the piece's
      // start.
      pen.setDashOffset(travelled / pen.widthF());
      painter_.setPen(pen);
      for (std::size_t i = start; i < end; ++i) {
        travelled += std::hypot(line[i + 1].x() - line[i].x(), line[i + 1].y() - line[i].y());
      }
    }
    if (end == start + 1) {
      painter_.drawLine(line[start], line[end]);
    } else {
      painter_.drawPolyline(line.data() + start, static_cast<int>(end - start + 1));
    }
    start = end;
  }
}

PainterRenderer::PainterRenderer(QPainter& painter, const TextEngine& text, double pixels_per_point,
                                 Point page_origin)
    : painter_(painter), text_(text), pixels_per_point_(pixels_per_point) {
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  // The later transform acts on points first, so the origin is subtracted in page points and the
  // result is then scaled. At 300 dpi with origin (10, 20), page point (82, 20) lands on pixel
  // (300, 0).
  painter_.scale(pixels_per_point, pixels_per_point);
  painter_.translate(-page_origin.x, -page_origin.y);
  rasterised_ = painter_.paintEngine()->type() != QPaintEngine::Pdf;
}

void PainterRenderer::open_group(std::string_view) {}
void PainterRenderer::close_group() {}

// Overwrites pen, brush and clip of the current painter state, so callers save before it and
// restore afterwards.
void PainterRenderer::apply_style(const GraphicsStyle& style) {
  // Qt draws a pen of width 0 as a one-pixel line, so zero width must mean no pen; the dash
  // division below also relies on a positive width.
  if (style.stroke && style.linewidth > 0.0) {
    QPen pen(qt_color(*style.stroke));
    pen.setWidthF(style.linewidth);
    pen.setCapStyle(qt_cap(style.cap));
    pen.setJoinStyle(qt_join(style.join));
    if (!style.dashes.empty()) {
      // Qt counts dash lengths in pen widths.
      QList<qreal> pattern;
      for (const double length : style.dashes) pattern.append(length / style.linewidth);
      // This also switches the pen's style to CustomDashLine, which is how stroke_in_pieces
      // recognises a dashed line.
      pen.setDashPattern(pattern);
    }
    painter_.setPen(pen);
  } else {
    painter_.setPen(Qt::NoPen);
  }
  painter_.setBrush(style.fill ? QBrush(qt_color(*style.fill)) : QBrush(Qt::NoBrush));
  if (style.clip) {
    painter_.setClipRect(
        QRectF(style.clip->x0(), style.clip->y0(), style.clip->width(), style.clip->height()));
  } else {
    painter_.setClipping(false);
  }
}

void PainterRenderer::draw_path(const Path& path, const GraphicsStyle& style) {
  painter_.save();
  apply_style(style);
  // Caps drawn at every piece would overlap visibly on a translucent line.
  const QPen& pen = painter_.pen();
  // At alpha 0.5, two overlapping caps would cover 0.75 and show as dots along the line.
  const bool pieces_hidden = pen.capStyle() == Qt::FlatCap || pen.color().alphaF() >= 1.0;
  // A fill needs the whole outline at once, so filled paths, like vector pages, go to drawPath in
  // one go.
  const auto polylines =
      style.fill || !pieces_hidden || !rasterised_ ? std::nullopt : open_polylines(path);
  if (polylines && pen.style() != Qt::NoPen) {
    for (const auto& line : *polylines) stroke_in_pieces(line, painter_.pen());
  } else {
    painter_.drawPath(qt_path(path));
  }
  painter_.restore();
}

void PainterRenderer::draw_markers(const Path& marker, const std::vector<Point>& positions,
                                   const GraphicsStyle& style) {
  if (marker.empty() || positions.empty()) return;
  painter_.save();
  apply_style(style);
  // Converted once and then only shifted, so the marker's own (0, 0) lands on each position.
  const QPainterPath shape = qt_path(marker);
  for (const Point& p : positions) painter_.drawPath(shape.translated(p.x, p.y));
  painter_.restore();
}

// Fetches a face's font from the engine on first use and keeps it. The face is the array index, so
// its value must stay below the array's size of 4.
const QRawFont& PainterRenderer::raw_font(FontFace face) {
  std::optional<QRawFont>& font = raw_fonts_[static_cast<std::size_t>(face)];
  if (!font) font = text_.raw_font(face);
  return *font;
}

void PainterRenderer::draw_text(const TextLayout& layout, Point origin, double degrees,
                                const Color& color) {
  painter_.save();
  // Text ignores any clip; the restore at the end brings the earlier one back.
  painter_.setClipping(false);
  painter_.translate(origin.x, origin.y);
  // QPainter turns clockwise for positive angles, so the sign is flipped to make degrees count
  // anticlockwise.
  painter_.rotate(-degrees);
  // Glyphs are placed one by one at the layout's positions, in device pixels: a font drawn at
  // its point size under a scaled painter advances by its own rounded widths instead.
  painter_.scale(1.0 / pixels_per_point_, 1.0 / pixels_per_point_);
  painter_.setPen(qt_color(color));
  for (const GlyphRun& run : layout.runs) {
    const ShapedText& shaped = text_.shaped(run.text, run.face);
    if (shaped.glyphs.isEmpty()) continue;
    const double pixels_per_size = run.size * pixels_per_point_;
    // A copy, so that setting the pixel size leaves the cached font as it was.
    QRawFont font = raw_font(run.face);
    font.setPixelSize(pixels_per_size);
    QList<QPointF> positions;
    positions.reserve(shaped.positions.size());
    for (const QPointF& at : shaped.positions) {
      // Run offsets are in points with y up, glyph positions per point of font size with y down,
      // hence the single minus. At 300 dpi and size 10, offset (12, 3) and glyph (0.5, 0) give (50
      // + 20.83, -12.5).
      positions.append(QPointF(run.offset.x * pixels_per_point_ + at.x() * pixels_per_size,
                               -run.offset.y * pixels_per_point_ + at.y() * pixels_per_size));
    }
    QGlyphRun glyphs;
    glyphs.setRawFont(font);
    glyphs.setGlyphIndexes(shaped.glyphs);
    glyphs.setPositions(positions);
    painter_.drawGlyphRun(QPointF(0, 0), glyphs);
  }
  painter_.restore();
}

namespace {

// Above this an image is a typing error in the size or the dpi, not a chart; it would take
// 1.6 GB and more to draw.
constexpr double kMaxMegapixels = 400;

// Fixed notation matters: by default a stream would print 1234567 as 1.23457e+06.
std::string whole(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(0) << value;
  return text.str();
}

void require_drawable_size(double width_px, double height_px, double dpi) {
  const double megapixels = width_px * height_px / 1e6;
  // Negated so that NaN is refused as well. A 10 x 8 in figure has 7.2 megapixels at 300 dpi and
  // passes; at 3000 dpi it has 720 and throws.
  if (!(megapixels <= kMaxMegapixels)) {
    std::ostringstream text;
    text << "The image would be " << whole(width_px) << " x " << whole(height_px) << " pixels ("
         << whole(megapixels) << " megapixels: " << width_px / dpi << " x " << height_px / dpi
         << " in at " << dpi << " dpi); at most " << whole(kMaxMegapixels)
         << " megapixels are drawn, so lower the dpi or the figure size";
    throw OutputError(text.str());
  }
}

}  // namespace

QImage render_image(const Figure& figure, double dpi, const Crop& crop, bool draw_face) {
  const TextEngine& text = figure.text_engine();
  const Canvas page = figure.canvas(dpi);
  const Bbox region = crop.value_or(Bbox{0, 0, page.width_pt, page.height_pt});
  const double scale = dpi / 72.0;
  // Checked as doubles, before the sizes are narrowed to int.
  require_drawable_size(region.width() * scale, region.height() * scale, dpi);
  // A sliver that rounds to 0 pixels would make a null image, so each side is at least 1.
  const int width = std::max(1, static_cast<int>(std::lround(region.width() * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(region.height() * scale)));
  const auto& face = figure.facecolor();
  const bool opaque = draw_face && face && (*face)[3] >= 1.0;
  QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (image.isNull())
    throw OutputError("Cannot allocate an image of " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels");
  const int dots_per_meter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dots_per_meter);
  image.setDotsPerMeterY(dots_per_meter);
  // A new QImage holds uninitialised pixels, so it is filled even when transparent.
  image.fill(opaque ? qt_color(*face) : QColor(Qt::transparent));
  QPainter painter(&image);
  // The region counts y upwards from the page's bottom, the painter downwards from its top: on a
  // page 300 points high, a region whose top is at 200 starts 100 points down.
  PainterRenderer renderer(painter, text, scale, {region.x0(), page.height_pt - region.y1()});
  // An opaque face is already the image's fill; painting it again costs a full-image blend.
  figure.draw(renderer, page, draw_face && !opaque);
  // Ended explicitly, or the painter would still be active on the image while it is returned.
  painter.end();
  return image;
}

std::string render_pdf(const Figure& figure, const Crop& crop, bool draw_face) {
  const TextEngine& text = figure.text_engine();
  // Device units of a PDF page; fine enough that positions keep the layout's precision.
  constexpr int kPdfResolution = 7200;
  const Canvas page = figure.canvas(kPdfResolution);
  const Bbox region = crop.value_or(Bbox{0, 0, page.width_pt, page.height_pt});
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(kPdfResolution);
  writer.setCreator(QStringLiteral("Kelvora"));
  const QPageSize size(QSizeF(region.width(), region.height()), QPageSize::Point, QString(),
                       QPageSize::ExactMatch);
  // Set before the painter begins, so that the first page already has this size and no margins.
  writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&writer)) throw OutputError("Cannot start a PDF page");
  PainterRenderer renderer(painter, text, kPdfResolution / 72.0,
                           {region.x0(), page.height_pt - region.y1()});
  figure.draw(renderer, page, draw_face);
  // Ending the painter writes the rest of the document; until then bytes holds an incomplete PDF.
  painter.end();
  return bytes.toStdString();
}

}  // namespace plotting
