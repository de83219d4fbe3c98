#include "app/chart_view.hpp"

#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

namespace kelvora {
namespace {

constexpr int kDotsPerMeterAt300Dpi = 11811;

QLabel* placeholder_canvas(const QString& text) {
  auto* canvas = new QLabel(text);
  canvas->setAlignment(Qt::AlignCenter);
  canvas->setAutoFillBackground(true);
  QPalette palette = canvas->palette();
  palette.setColor(QPalette::Window, Qt::white);
  canvas->setPalette(palette);
  canvas->setMinimumSize(640, 480);
  return canvas;
}

}  // namespace

ChartView::ChartView(QWidget* frame_chart) : frame_chart_(frame_chart) {
  auto* layout = new QVBoxLayout(frame_chart_);
  layout->setContentsMargins(0, 0, 0, 0);
  replace_canvas(placeholder_canvas(QString()));
}

ChartView::~ChartView() = default;

void ChartView::show_point(double dry_bulb, double rel_hum_percent) {
  replace_canvas(
      placeholder_canvas(QStringLiteral("Point %1 °C, %2 %").arg(dry_bulb).arg(rel_hum_percent)));
}

void ChartView::show_process(const std::vector<ProcessPoint>& points) {
  QString text;
  for (std::size_t i = 0; i < points.size(); ++i) {
    text += QStringLiteral("P%1 %2 °C, %3 g/kg\n")
                .arg(i + 1)
                .arg(points[i].first)
                .arg(points[i].second);
  }
  replace_canvas(placeholder_canvas(text));
}

void ChartView::write_snapshot(const std::filesystem::path& destination) const {
  QImage image = canvas_->grab().toImage();
  image.setDotsPerMeterX(kDotsPerMeterAt300Dpi);
  image.setDotsPerMeterY(kDotsPerMeterAt300Dpi);
  if (!image.save(QString::fromStdString(destination.string()), "PNG")) {
    throw std::runtime_error("Cannot write the chart snapshot " + destination.string());
  }
}

void ChartView::release_figure() {}

void ChartView::replace_canvas(QWidget* canvas) {
  if (canvas_) {
    frame_chart_->layout()->removeWidget(canvas_);
    canvas_->deleteLater();
  }
  canvas_ = canvas;
  frame_chart_->layout()->addWidget(canvas_);
}

}  // namespace kelvora
