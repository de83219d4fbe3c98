#include <libdeflate.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "plotting/output.hpp"

namespace plotting {
namespace {

// Measured on a 300-dpi chart: level 3 without row filters gives a smaller file than zlib's
// default with filters, in a quarter of the time; higher levels cost more than they save.
constexpr int kCompressionLevel = 3;

void put_u32(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

void put_chunk(std::string& out, const char type[5], const std::uint8_t* data, std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  const std::size_t type_start = out.size();
  out.append(type, 4);
  out.append(reinterpret_cast<const char*>(data), size);
  const std::uint32_t crc =
      libdeflate_crc32(0, reinterpret_cast<const std::uint8_t*>(out.data()) + type_start, size + 4);
  put_u32(out, crc);
}

// Rows as PNG wants them: a filter byte (0, none: flat chart areas compress best unfiltered)
// followed by RGB or RGBA bytes. The buffer is left uninitialised: every byte is written here,
// and zeroing megabytes first costs as much as the packing itself.
template <int Channels>
std::unique_ptr<std::uint8_t[]> png_rows(const QImage& image, std::size_t& size) {
  const auto width = static_cast<std::size_t>(image.width());
  const std::size_t stride = width * Channels + 1;
  size = stride * static_cast<std::size_t>(image.height());
  auto rows = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  for (int y = 0; y < image.height(); ++y) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    std::uint8_t* out = &rows[stride * static_cast<std::size_t>(y)];
    *out++ = 0;
    for (std::size_t x = 0; x < width; ++x, out += Channels) {
      const std::uint32_t argb = pixels[x];
      out[0] = static_cast<std::uint8_t>(argb >> 16);
      out[1] = static_cast<std::uint8_t>(argb >> 8);
      out[2] = static_cast<std::uint8_t>(argb);
      if constexpr (Channels == 4) out[3] = static_cast<std::uint8_t>(argb >> 24);
    }
  }
  return rows;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const {
    libdeflate_free_compressor(compressor);
  }
};

}  // namespace

std::string encode_png(const QImage& source, double dpi) {
  const bool opaque = source.format() == QImage::Format_RGB32;
  const QImage image = opaque ? source : source.convertToFormat(QImage::Format_ARGB32);
  std::size_t rows_size = 0;
  const std::unique_ptr<std::uint8_t[]> rows =
      opaque ? png_rows<3>(image, rows_size) : png_rows<4>(image, rows_size);

  static const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(kCompressionLevel));
  if (!compressor) throw OutputError("Cannot set up PNG compression");
  // Only the pages the compressed stream reaches get touched, a tenth of the bound.
  const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows_size);
  const auto compressed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
  const std::size_t compressed_size =
      libdeflate_zlib_compress(compressor.get(), rows.get(), rows_size, compressed.get(), bound);
  if (compressed_size == 0) throw OutputError("PNG compression failed");

  constexpr std::size_t kSignatureAndSmallChunks = 8 + 25 + 21 + 12;
  std::string out;
  out.reserve(kSignatureAndSmallChunks + 12 + compressed_size);
  out.append("\x89PNG\r\n\x1a\n", 8);
  std::array<std::uint8_t, 13> header{};
  const auto width = static_cast<std::uint32_t>(image.width());
  const auto height = static_cast<std::uint32_t>(image.height());
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  header[8] = 8;               // bits per channel
  header[9] = opaque ? 2 : 6;  // RGB or RGBA
  put_chunk(out, "IHDR", header.data(), header.size());
  std::array<std::uint8_t, 9> physical{};
  const auto dots_per_meter = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  for (int i = 0; i < 4; ++i) {
    physical[i] = static_cast<std::uint8_t>(dots_per_meter >> (24 - 8 * i));
    physical[4 + i] = physical[i];
  }
  physical[8] = 1;  // metres
  put_chunk(out, "pHYs", physical.data(), physical.size());
  put_chunk(out, "IDAT", compressed.get(), compressed_size);
  put_chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace plotting
