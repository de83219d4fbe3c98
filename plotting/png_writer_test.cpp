#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "plotting/output.hpp"

namespace plotting {
namespace {

// Long flat runs beside noisy rows, so that both the run and the literal paths of the compressor
// are taken, and a width whose RGB rows are not a multiple of four bytes.
QImage patterned(QImage::Format format) {
  QImage image(1203, 301, format);
  std::uint32_t noise = 12345;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      const bool flat = y % 50 < 30;
      const int alpha = format == QImage::Format_RGB32 ? 255 : static_cast<int>(noise >> 24);
      const QColor color =
          flat ? QColor(255, 255, 255, alpha)
               : QColor(static_cast<int>(noise >> 8) & 0xff, x % 256, y % 256, alpha);
      image.setPixelColor(x, y, color);
    }
  }
  return image;
}

TEST(PngWriter, DecodesToTheSamePixelsAndResolution) {
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    const QImage source = patterned(format);
    const std::string bytes = encode_png(source, 300);
    const QImage decoded = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
    ASSERT_FALSE(decoded.isNull()) << format;
    EXPECT_EQ(decoded.hasAlphaChannel(), format != QImage::Format_RGB32) << format;
    EXPECT_EQ(decoded.dotsPerMeterX(), 11811) << format;
    const QImage expected = source.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32), expected) << format;
  }
}

}  // namespace
}  // namespace plotting
