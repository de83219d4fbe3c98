#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "plotting/figure.hpp"

namespace plotting {

// Shows a figure, filling the space its parent gives it and redrawing at its own size on resize.
// The figure is laid out afresh for the widget's size at the figure's resolution; the figure
// itself is not changed, so a file written from it keeps its own size.
class FigureView : public QWidget {
 public:
  explicit FigureView(std::shared_ptr<const Figure> figure, QWidget* parent = nullptr);

  const std::shared_ptr<const Figure>& figure() const { return figure_; }
  // Shows another figure.
  void set_figure(std::shared_ptr<const Figure> figure);
  // Draws the figure again (after it was changed).
  void refresh();
  // The figure's own size at its resolution.
  QSize sizeHint() const override;
  // The picture currently shown (drawn on demand), for snapshots and tests.
  const QImage& picture();
  // The page the figure is laid out on at the widget's size, in points at the figure's
  // resolution; widget pixels are its points × dpi / 72, measured from the top.
  Canvas page() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::shared_ptr<const Figure> figure_;
  QImage picture_;
};

}  // namespace plotting
