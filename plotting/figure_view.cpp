/*
 * Paints a figure into a widget through a cached picture. paintEvent() asks picture(), which
 * redraws only when the cached image is missing or has the wrong pixel size, taking its figure
 * from figure(). That runs the layout function, if one is set, when the held figure does not fit
 * the widget. Resizing and refresh() only drop cached state and leave the work to the next
 * request.
 */
#include "plotting/figure_view.hpp"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <exception>

#include "plotting/painter_renderer.hpp"

namespace plotting {

FigureView::FigureView(std::shared_ptr<const Figure> figure, QWidget* parent)
    : QWidget(parent), figure_(std::move(figure)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(50, 50);
}

const std::shared_ptr<const Figure>& FigureView::figure() const {
  if (layout_ && !figure_fits_widget()) {
    try {
      figure_ = layout_(page());
    } catch (const std::exception& error) {
      // A repaint has no one to tell; the last figure stays, drawn on the new page.
      qWarning("The figure could not be laid out for %dx%d px: %s", width(), height(),
               error.what());
    }
  }
  return figure_;
}

void FigureView::set_figure(std::shared_ptr<const Figure> figure) {
  // Cleared before refresh(), which would otherwise drop the figure just set.
  layout_ = nullptr;
  figure_ = std::move(figure);
  refresh();
}

void FigureView::set_layout(Layout layout, double dpi) {
  // Runs before any member changes, so a throwing layout leaves the old figure, layout and picture
  // in place.
  std::shared_ptr<const Figure> first =
      layout(Canvas{width() * 72.0 / dpi, height() * 72.0 / dpi, dpi});
  layout_ = std::move(layout);
  layout_dpi_ = dpi;
  figure_ = std::move(first);
  picture_ = QImage();
  update();
}

void FigureView::refresh() {
  if (layout_) figure_.reset();
  picture_ = QImage();
  update();
}

QSize FigureView::sizeHint() const {
  // After refresh() with a layout set no figure is held, hence the fixed fallback.
  if (!figure_) return {640, 480};
  return {static_cast<int>(figure_->width_in() * figure_->dpi()),
          static_cast<int>(figure_->height_in() * figure_->dpi())};
}

Canvas FigureView::page() const {
  const double dpi = drawing_dpi();
  return {width() * 72.0 / dpi, height() * 72.0 / dpi, dpi};
}

double FigureView::drawing_dpi() const {
  if (layout_) return layout_dpi_;
  return figure_ ? figure_->dpi() : 100.0;
}

bool FigureView::figure_fits_widget() const {
  if (!figure_) return false;
  const auto fits = [this](double inches, int pixels) {
    // Pixels turned into inches and back can be off by rounding, so a difference under half a
    // pixel counts as equal.
    return std::abs(inches * layout_dpi_ - pixels) < 0.5;
  };
  return figure_->dpi() == layout_dpi_ && fits(figure_->width_in(), width()) &&
         fits(figure_->height_in(), height());
}

const QImage& FigureView::picture() {
  const qreal ratio = devicePixelRatioF();
  // Counted in device pixels: a 200x100 widget at ratio 1.5 needs 300x150, so a changed ratio also
  // makes the cached picture stale.
  const QSize pixels = size() * ratio;
  if (!picture_.isNull() && picture_.size() == pixels) return picture_;
  const std::shared_ptr<const Figure>& shown = figure();
  // The page covers the whole widget: an opaque face is drawn as the picture's fill, and the
  // picture then needs no alpha, so that showing it is a plain copy.
  const Color* face = shown && shown->facecolor() ? &*shown->facecolor() : nullptr;
  const bool opaque_face = face != nullptr && face->alpha() >= 1.0;
  picture_ = QImage(pixels, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(opaque_face ? QColor::fromRgbF(face->red(), face->green(), face->blue())
                            : palette().color(QPalette::Window));
  if (shown) {
    const Canvas on = page();
    QPainter painter(&picture_);
    // Drawing is in points, so at 144 dpi the scale is 2 widget pixels per point; the picture's
    // own ratio adds the device pixels.
    PainterRenderer renderer(painter, shown->text_engine(), on.dpi / 72.0);
    shown->draw(renderer, on, !opaque_face);
  }
  return picture_;
}

void FigureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture());
}

void FigureView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  picture_ = QImage();
}

}  // namespace plotting
