#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "plotting/output.hpp"

namespace plotting {
namespace {

// Measured on a 300-dpi chart: the stateless fast levels compress its 5 MB of rows in about a
// quarter of the time of a hash-chain deflate at level 1 to 3 (whose cost is set by the long white
// runs), for a file about a tenth larger; level 2 is as fast as 1 and a little smaller.
constexpr std::uint32_t kCompressionLevel = 2;
constexpr std::uint32_t kLevelBufferSize = ISAL_DEF_LVL2_DEFAULT;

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
      crc32_gzip_refl(0, reinterpret_cast<const std::uint8_t*>(out.data()) + type_start, size + 4);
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

// A zlib stream of the rows. Stored blocks bound the output: 5 bytes per 64 KiB block, the
// stream's header and trailer, and the block header the compressor may begin before falling back.
std::pair<std::unique_ptr<std::uint8_t[]>, std::size_t> zlib_compress(std::uint8_t* data,
                                                                      std::size_t size) {
  const std::size_t bound = size + 5 * (size / 65535 + 1) + ISAL_DEF_MAX_HDR_SIZE + 64;
  if (bound > std::numeric_limits<std::uint32_t>::max()) {
    throw OutputError("Image too large for PNG output");
  }
  // Only the pages the compressed stream reaches get touched, a tenth of the bound.
  auto compressed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
  std::vector<std::uint8_t> level_buffer(kLevelBufferSize);
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.level = kCompressionLevel;
  stream.level_buf = level_buffer.data();
  stream.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
  stream.gzip_flag = IGZIP_ZLIB;
  stream.end_of_stream = 1;
  stream.flush = NO_FLUSH;
  stream.next_in = data;
  stream.avail_in = static_cast<std::uint32_t>(size);
  stream.next_out = compressed.get();
  stream.avail_out = static_cast<std::uint32_t>(bound);
  if (isal_deflate_stateless(&stream) != COMP_OK) throw OutputError("PNG compression failed");
  return {std::move(compressed), stream.total_out};
}

}  // namespace

std::string encode_png(const QImage& source, double dpi) {
  const bool opaque = source.format() == QImage::Format_RGB32;
  const QImage image = opaque ? source : source.convertToFormat(QImage::Format_ARGB32);
  std::size_t rows_size = 0;
  const std::unique_ptr<std::uint8_t[]> rows =
      opaque ? png_rows<3>(image, rows_size) : png_rows<4>(image, rows_size);

  const auto [compressed, compressed_size] = zlib_compress(rows.get(), rows_size);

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
