#pragma once
// The chart as the window shows it: a figure of the panel's own size and aspect, with text sized
// for the screen, instead of the report's 6 × 4 in page scaled into the panel.

#include <functional>
#include <memory>

#include "plotting/figure.hpp"

namespace kelvora {

// The resolution of the window's chart. DejaVu Sans digits are 0.729 em high, so at 168 dpi the
// chart's 5 pt curve labels have digits 8.5 px high and its 6 pt tick labels 10.2 px.
inline constexpr double kWindowChartDpi = 168.0;

// Room around the axes box on a page, in points.
struct PageMargins {
  double left = 12.0;
  double bottom = 30.0;
  double right = 40.0;
  double top = 20.0;
};

// Draws a chart on an axes of a figure.
using ChartDrawing = std::function<void(plotting::Figure&, plotting::Axes&)>;

// Whether the axes box is fitted to what its decorations need or kept where `margins` put it.
enum class AxesBox { Fitted, Kept };

// A figure of the page's size with one axes drawn by `draw`, placed so that the axes box fills
// the page but for its ticks, axis labels and title; tick labels that would touch each other are
// thinned out to round multiples. `margins` is the first guess (the room the last figure needed)
// and is updated, so that a later figure of the same chart is usually drawn only once. A kept box
// takes `margins` as they are: the chart drawn for other limits stays in the same place.
std::shared_ptr<plotting::Figure> lay_out_chart(const plotting::Canvas& page,
                                                const ChartDrawing& draw, PageMargins& margins,
                                                AxesBox box = AxesBox::Fitted);

}  // namespace kelvora
