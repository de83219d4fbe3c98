#include "plotting/figure_view.hpp"

#include <QPainter>
#include <QResizeEvent>

#include "plotting/painter_renderer.hpp"
#include "plotting/text_layout.hpp"

namespace plotting {

FigureView::FigureView(std::shared_ptr<const Figure> figure, QWidget* parent)
    : QWidget(parent), figure_(std::move(figure)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(50, 50);
}

void FigureView::set_figure(std::shared_ptr<const Figure> figure) {
  figure_ = std::move(figure);
  refresh();
}

void FigureView::refresh() {
  picture_ = QImage();
  update();
}

QSize FigureView::sizeHint() const {
  if (!figure_) return {640, 480};
  return {static_cast<int>(figure_->width_in() * figure_->dpi()),
          static_cast<int>(figure_->height_in() * figure_->dpi())};
}

const QImage& FigureView::picture() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (!picture_.isNull() && picture_.size() == pixels) return picture_;
  // The page covers the whole widget: an opaque face is drawn as the picture's fill, and the
  // picture then needs no alpha, so that showing it is a plain copy.
  const Color* face = figure_ && figure_->facecolor() ? &*figure_->facecolor() : nullptr;
  const bool opaque_face = face != nullptr && face->alpha() >= 1.0;
  picture_ = QImage(pixels, QImage::Format_RGB32);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(opaque_face ? QColor::fromRgbF(face->red(), face->green(), face->blue())
                            : palette().color(QPalette::Window));
  if (figure_) {
    QPainter painter(&picture_);
    PainterRenderer renderer(painter, program_text_engine(), figure_->dpi() / 72.0);
    figure_->draw(renderer, page(), !opaque_face);
  }
  return picture_;
}

Canvas FigureView::page() const {
  const double dpi = figure_ ? figure_->dpi() : 100.0;
  return {width() * 72.0 / dpi, height() * 72.0 / dpi, dpi};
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
