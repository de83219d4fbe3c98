#pragma once

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "plotting/figure.hpp"

namespace plotting {

// The part of a page to output, in display points (origin bottom-left); absent: the whole page.
using Crop = std::optional<Bbox>;

// Renders a figure into an image at a resolution: RGB32 when the face is drawn and opaque,
// premultiplied ARGB32 otherwise.
QImage render_image(const Figure& figure, double dpi, const Crop& crop, bool draw_face);

// Encodes an RGB32 image as 8-bit RGB and an ARGB32 image as 8-bit RGBA PNG, with the resolution
// recorded; compression uses a fast deflate.
std::string encode_png(const QImage& source, double dpi);

// The SVG document of a figure.
std::string render_svg(const Figure& figure, const Crop& crop, bool draw_face);

// A one-page vector PDF of a figure, the page as big as the region, its fonts embedded.
std::string render_pdf(const Figure& figure, const Crop& crop, bool draw_face);

}  // namespace plotting
