#pragma once

#include "plotting/options.hpp"
#include "plotting/renderer.hpp"

namespace plotting {

// The outline of a marker of a given full width in points, centred on 0, 0, in page orientation.
Path marker_path(MarkerKind kind, double size);
// False for the markers drawn only as strokes ("+", "x").
bool marker_filled(MarkerKind kind);

}  // namespace plotting
