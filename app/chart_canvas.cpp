/*
 * Converts between canvas pixels and chart units, and paints the finished picture with the overlay
 * on top. transform() is computed afresh from the first axes and the present widget size, so a
 * stored result goes stale after a resize or a change of limits. paintEvent() needs only the
 * picture, offset_ and overlay_.
 */
#include "app/chart_canvas.hpp"

#include <QPaintEvent>
#include <QPainter>

namespace kelvora {

QPointF ChartTransform::to_pixel(const ProcessPoint& chart) const {
  const double x = box_.left() + (chart.first - limits_.dry_bulb_min) / dry_bulb_per_pixel();
  // Pixels count downwards and humidity upwards, hence the measure from the bottom edge.
  const double y = box_.bottom() - (chart.second - limits_.hum_ratio_min) / hum_ratio_per_pixel();
  return {x, y};
}

ProcessPoint ChartTransform::to_chart(QPointF pixel) const {
  return {limits_.dry_bulb_min + (pixel.x() - box_.left()) * dry_bulb_per_pixel(),
          limits_.hum_ratio_min + (box_.bottom() - pixel.y()) * hum_ratio_per_pixel()};
}

bool ChartTransform::inside(QPointF pixel) const {
  return pixel.x() >= box_.left() && pixel.x() <= box_.right() && pixel.y() >= box_.top() &&
         pixel.y() <= box_.bottom();
}

ChartCanvas::ChartCanvas(std::shared_ptr<const plotting::Figure> figure, QWidget* parent)
    : plotting::FigureView(std::move(figure), parent) {
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent() must cover each exposed pixel itself; the
  // shifted picture therefore needs the white fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartCanvas::set_picture_offset(QPoint offset) {
  offset_ = offset;
  update();
}

std::optional<ChartTransform> ChartCanvas::transform() const {
  if (!figure() || figure()->axes().empty()) return std::nullopt;
  const plotting::Axes& axes = *figure()->axes().front();
  const plotting::Canvas on = page();
  const plotting::Bbox box = axes.box_pt(on);
  // Points are 1/72 inch: at 144 dpi the scale is 2. The figure's y runs upwards, so the top edge
  // is height() minus the scaled y1.
  const double scale = on.dpi / 72.0;
  const QRectF pixels(box.x0() * scale, height() - box.y1() * scale, box.width() * scale,
                      box.height() * scale);
  const auto [left, right] = axes.xlim();
  const auto [bottom, top] = axes.ylim();
  return ChartTransform(pixels, {left, right, bottom, top});
}

void ChartCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = picture();
  if (offset_.isNull()) {
    // Rectangle by rectangle: the thin strips of a moving crosshair are plain copies, where one
    // draw clipped to their region would walk the whole picture.
    const qreal ratio = image.devicePixelRatio();
    // The source rectangle is in image pixels: at ratio 2, a strip 5 wide at x 100 reads 10 pixels
    // from x 200.
    for (const QRect& rect : event->region()) {
      painter.drawImage(QRectF(rect), image,
                        QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    }
  } else {
    painter.fillRect(event->rect(), Qt::white);
    painter.drawImage(offset_, image);
  }
  if (overlay_) overlay_(painter);
}

}  // namespace kelvora
