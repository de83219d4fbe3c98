#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "plotting/painter_renderer.hpp"
#include "plotting/text_engine.hpp"

namespace plotting {
namespace {

constexpr double kDpi = 300.0;
constexpr double kScale = kDpi / 72.0;  // pixels per point

struct InkColumns {
  int first = -1;
  int last = -1;
};

// The leftmost and rightmost columns with ink on a white image.
InkColumns ink_columns(const QImage& image) {
  InkColumns ink;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 128) {
        if (ink.first < 0) ink.first = x;
        ink.last = x;
        break;
      }
    }
  }
  return ink;
}

// A 72-dpi device, on which a point is a pixel.
const QImage& point_device() {
  static const QImage image = [] {
    QImage surface(1, 1, QImage::Format_RGB32);
    surface.setDotsPerMeterX(2835);
    surface.setDotsPerMeterY(2835);
    return surface;
  }();
  return image;
}

// Paints one run of a layout, where the layout put it, as a 300-dpi PNG export would.
QImage paint_run(const TextLayout& layout, std::size_t index) {
  TextLayout single;
  single.runs.push_back(layout.runs[index]);
  QImage image(2400, 300, QImage::Format_RGB32);
  image.setDotsPerMeterX(11811);
  image.setDotsPerMeterY(11811);
  image.fill(Qt::white);
  QPainter painter(&image);
  PainterRenderer renderer(painter, program_text_engine(), kScale);
  renderer.draw_text(single, {10.0, 50.0}, 0.0, {0, 0, 0, 1});
  painter.end();
  return image;
}

// The ink of each run must start and end where the layout's glyph boxes say: the raster text
// advances exactly as the layout (and so the SVG) does, at every size.
TEST(PainterText, RunsAreInkedWhereTheLayoutPlacesThem) {
  for (const double size : {6.0, 7.2, 9.6, 10.8, 14.0}) {
    const TextLayout layout = program_text_engine().layout(
        "Humidity ratio $w, g_w / kg_{da}$ at 25 $°C$", size, FontWeight::Normal);
    for (std::size_t i = 0; i < layout.runs.size(); ++i) {
      const GlyphRun& run = layout.runs[i];
      if (run.text.find_first_not_of(' ') == std::string::npos) continue;
      // Qt's ink box of the run's visible part at a large size, scaled: independent of how the
      // painter draws. The box ignores blanks, so leading ones shift it by their advance.
      const QFontMetricsF metrics(program_text_engine().qt_font(run.face, 1000.0), &point_device());
      const std::size_t first = run.text.find_first_not_of(' ');
      const std::size_t last = run.text.find_last_not_of(' ');
      const QRectF box = metrics.tightBoundingRect(
          QString::fromStdString(run.text.substr(first, last - first + 1)));
      const double lead = metrics.horizontalAdvance(QString(static_cast<int>(first), ' '));
      const auto page_x = [&](double x) {
        return (10.0 + run.offset.x + (lead + x) * run.size / 1000.0) * kScale;
      };
      const double left = page_x(box.left());
      const double right = page_x(box.right());
      const InkColumns ink = ink_columns(paint_run(layout, i));
      SCOPED_TRACE("size " + std::to_string(size) + " run '" + run.text + "'");
      EXPECT_NEAR(ink.first, left, 2.0);
      EXPECT_NEAR(ink.last, right, 2.0);
    }
  }
}

}  // namespace
}  // namespace plotting
