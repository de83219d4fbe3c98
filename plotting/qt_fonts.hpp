#pragma once

#include <QFont>

#include "plotting/renderer.hpp"

namespace plotting {

// The Qt font of a face at a point size, unhinted so that widths scale
// with the size exactly as the layout measured them.
QFont qt_font(FontFace face, double point_size);

}  // namespace plotting
