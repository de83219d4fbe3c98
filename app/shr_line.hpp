// The sensible heat ratio line of the chart: the straight line through a state along which a
// process of a given share of sensible heat in its total heat runs.
#pragma once

#include <utility>

namespace kelvora {

// Two ends of a line on the chart, each (dry bulb °C, humidity ratio g/kg).
using ChartLineEnds = std::pair<std::pair<double, double>, std::pair<double, double>>;

// The box the line is drawn in: dry bulb from t_min to t_max °C, humidity ratio 0 to w_max g/kg.
struct ChartBox {
  double t_min, t_max, w_max;
};

// Throws std::invalid_argument naming the ratio unless 0 < shr <= 1.
void check_sensible_heat_ratio(double shr);

// Slope in g/kg per K of the line through (dry_bulb °C, hum_ratio g/kg) whose processes have the
// sensible heat ratio `shr`: a step Δt carries the sensible heat 1.006 Δt and, by h = 1.006 t +
// w (2501 + 1.86 t), the total 1.006 Δt / shr. Throws std::invalid_argument unless 0 < shr <= 1.
double shr_line_slope(double dry_bulb, double hum_ratio, double shr);

// The part of that line inside the box, or the point itself when the line only touches it.
ChartLineEnds shr_line(double dry_bulb, double hum_ratio, double shr, const ChartBox& box);

}  // namespace kelvora
