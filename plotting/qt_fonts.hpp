#pragma once

#include <QList>
#include <QPointF>

namespace plotting {

// A text shaped in one face (kerning applied): its glyphs, their pen positions and its advance,
// all per point of font size (positions from the origin on the baseline, y down). Layout widths
// and painted glyphs both come from here, so what is drawn advances exactly as it was measured.
// Plain data, so that any thread may paint it with a raw font of its own.
struct ShapedText {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  double advance = 0.0;
};

}  // namespace plotting
