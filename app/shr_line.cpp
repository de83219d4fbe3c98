/*
 * Turns a sensible heat ratio into a line on the chart. The ratio is checked before the slope is
 * worked out, so a bad one throws before any division; the line is then cut to the box by
 * narrowing its dry-bulb range.
 */
#include "app/shr_line.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/number_format.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

void check_sensible_heat_ratio(double shr) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(shr > 0 && shr <= 1)) {
    throw std::invalid_argument("Sensible heat ratio " + format_number(shr) +
                                " is outside (0, 1]: above 0 and at most 1");
  }
}

double shr_line_slope(double dry_bulb, double hum_ratio, double shr) {
  check_sensible_heat_ratio(shr);
  using namespace hygrocalc;
  const double w = hum_ratio / 1000;
  const double latent_per_kelvin = CP_DRY_AIR_SI / shr - CP_DRY_AIR_SI - CP_VAPOUR_SI * w;
  return 1000 * latent_per_kelvin / (H_VAPOUR_AT_ZERO_SI + CP_VAPOUR_SI * dry_bulb);
}

ChartLineEnds shr_line(double dry_bulb, double hum_ratio, double shr, const ChartBox& box) {
  const double slope = shr_line_slope(dry_bulb, hum_ratio, shr);
  const auto w_at = [&](double t) { return hum_ratio + slope * (t - dry_bulb); };
  const auto t_at = [&](double w) { return dry_bulb + (w - hum_ratio) / slope; };
  double t_low = box.t_min, t_high = box.t_max;
  // Where the line leaves the box through the bottom or the top instead of a side.
  if (slope != 0) {
    const double t_bottom = t_at(0), t_top = t_at(box.w_max);
    // The slope is slightly negative at a ratio of 1 and positive at small ones, so either
    // crossing may be the colder; min and max sort them.
    t_low = std::max(t_low, std::min(t_bottom, t_top));
    t_high = std::min(t_high, std::max(t_bottom, t_top));
  }
  if (t_low > t_high) return {{dry_bulb, hum_ratio}, {dry_bulb, hum_ratio}};
  return {{t_low, w_at(t_low)}, {t_high, w_at(t_high)}};
}

}  // namespace kelvora
