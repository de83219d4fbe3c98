#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

#include "plotting/figure.hpp"

namespace plotting {

// Shows a figure, filling the space its parent gives it and redrawing at its own size on resize.
// The picture is kept until the size or the figure changes, so a repaint is a plain copy.
//
// A view of a fixed figure lays it out afresh for the widget's size at the figure's resolution;
// the figure itself is not changed, so a file written from it keeps its own size. A view with a
// layout has its figure built for a page of the widget's size at the view's resolution, again
// after every resize: that figure's page is the widget, so its axes map data to widget pixels.
class FigureView : public QWidget {
 public:
  // Builds the figure for a page (in points at a resolution).
  using Layout = std::function<std::shared_ptr<const Figure>(const Canvas& page)>;

  explicit FigureView(std::shared_ptr<const Figure> figure, QWidget* parent = nullptr);

  // The figure shown; with a layout, the one built for the widget's current size (built now
  // when missing).
  const std::shared_ptr<const Figure>& figure() const;
  // Shows another figure (a view with a layout then keeps this one at every size).
  void set_figure(std::shared_ptr<const Figure> figure);
  // From now on has the figure built by `layout` for the widget's size at `dpi`, the first time
  // right now; throws what the layout throws, the view staying as it was.
  void set_layout(Layout layout, double dpi);
  // Draws the figure again (after it was changed; with a layout, builds it again).
  void refresh();
  // The figure's own size at its resolution.
  QSize sizeHint() const override;
  // The picture currently shown (drawn on demand), for snapshots and tests.
  const QImage& picture();
  // The page the figure is laid out on at the widget's size, in points at the resolution it is
  // drawn at; widget pixels are its points × dpi / 72, measured from the top.
  Canvas page() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double drawing_dpi() const;
  bool figure_fits_widget() const;

  Layout layout_;
  double layout_dpi_ = 0.0;
  mutable std::shared_ptr<const Figure> figure_;  // with a layout, built on demand
  QImage picture_;
};

}  // namespace plotting
