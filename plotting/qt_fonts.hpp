#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <string_view>

#include "plotting/renderer.hpp"

namespace plotting {

// The Qt font of a face at a point size, unhinted so that widths scale
// with the size exactly as the layout measured them.
QFont qt_font(FontFace face, double point_size);

// A text shaped in one face (kerning applied): its glyphs, their pen positions and its advance,
// all per point of font size (positions from the origin on the baseline, y down). Layout widths
// and painted glyphs both come from here, so what is drawn advances exactly as it was measured.
struct ShapedText {
  QRawFont font;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  double advance = 0.0;
};
// Shaped once per text and face, then kept; safe to call from any thread.
const ShapedText& shaped_text(std::string_view text, FontFace face);

}  // namespace plotting
