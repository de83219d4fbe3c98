#pragma once
// The widget that shows the chart: the picture of the figure, kept until the figure or the
// widget's size changes, and over it whatever follows the pointer, painted on every move without
// drawing the chart again.

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "plotting/figure_view.hpp"

class QPainter;

namespace kelvora {

// One point of a chart: (dry-bulb temperature °C, humidity ratio g/kg), unrounded.
using ProcessPoint = std::pair<double, double>;

// The part of the chart in view: dry bulb across, humidity ratio up, in chart units.
struct ViewLimits {
  double dry_bulb_min, dry_bulb_max;
  double hum_ratio_min, hum_ratio_max;
  bool operator==(const ViewLimits&) const = default;
};

// Between the canvas's pixels (from its top-left corner) and the chart's coordinates, at the
// size the canvas has now; the axes are linear.
class ChartTransform {
 public:
  ChartTransform(QRectF axes_box, ViewLimits limits) : box_(axes_box), limits_(limits) {}

  QPointF to_pixel(const ProcessPoint& chart) const;
  ProcessPoint to_chart(QPointF pixel) const;
  // Whether the pixel lies within the axes box, its edges included.
  bool inside(QPointF pixel) const;
  // Chart units per pixel across and up.
  double dry_bulb_per_pixel() const {
    return (limits_.dry_bulb_max - limits_.dry_bulb_min) / box_.width();
  }
  double hum_ratio_per_pixel() const {
    return (limits_.hum_ratio_max - limits_.hum_ratio_min) / box_.height();
  }
  const QRectF& axes_box() const { return box_; }
  const ViewLimits& limits() const { return limits_; }

 private:
  QRectF box_;
  ViewLimits limits_;
};

class ChartCanvas : public plotting::FigureView {
 public:
  using OverlayPainter = std::function<void(QPainter&)>;

  explicit ChartCanvas(std::shared_ptr<const plotting::Figure> figure, QWidget* parent = nullptr);

  // Painted over the picture on every paint.
  void set_overlay(OverlayPainter overlay) { overlay_ = std::move(overlay); }
  // Shows the picture shifted, while the chart is dragged; (0, 0) puts it back.
  void set_picture_offset(QPoint offset);
  QPoint picture_offset() const { return offset_; }
  // The transform of the figure's first axes; none while the figure has no axes.
  std::optional<ChartTransform> transform() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  OverlayPainter overlay_;
  QPoint offset_;
};

}  // namespace kelvora
