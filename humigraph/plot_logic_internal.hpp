#pragma once

// Helpers of the chart drawing, for plot_logic and its tests only: not installed.

#include <cstddef>
#include <memory>
#include <string>

#include "humigraph/models/curves.hpp"
#include "plotting/axes.hpp"

namespace humigraph {

struct Tilt {
  double rotation;  // degrees, -180 … 180, in chart coordinates
  double slope;     // dy / dx, 1e12 for a vertical segment
};

// The tilt of the segment from sample i to sample j of a curve.
Tilt _tilt_params(const PsychroCurve& curve, std::size_t i, std::size_t j);

// A text at a chart point; a rotation in chart coordinates is turned to the screen's and the
// text then turns about its anchor.
std::shared_ptr<plotting::Text> _annotate_label(plotting::Axes& ax, const std::string& text,
                                                double x, double y, double rotation,
                                                Json text_options);

// Applies a style mapping to the axis line at `location` ("right", "bottom", "left", "top");
// a property the line refuses is logged and skipped.
void _apply_spines_style(plotting::Axes& ax, const Json& style,
                         const std::string& location = "right");

}  // namespace humigraph
