#include "humigraph/family_ranges.hpp"

#include <algorithm>
#include <cmath>

#include "humigraph/chartdata.hpp"
#include "humigraph/models/config.hpp"

namespace humigraph {
namespace {

namespace hc = hygrocalc;

// A value of the family at a dry bulb and a humidity ratio in library units, in chart units.
double family_value(DerivedFamily family, hc::UnitSystem units, double temperature, double w,
                    double pressure) {
  switch (family) {
    case DerivedFamily::volume:
      return hc::GetMoistAirVolume(units, temperature, w, pressure);
    case DerivedFamily::enthalpy:
      return hc::GetMoistAirEnthalpy(units, temperature, w) / _factor_out_h(units);
    case DerivedFamily::wet_bulb:
      return hc::GetTWetBulbFromHumRatio(units, temperature, w, pressure);
  }
  return 0.0;
}

double family_step(DerivedFamily family, const ChartParams& params) {
  switch (family) {
    case DerivedFamily::volume:
      return params.constant_v_step();
    case DerivedFamily::enthalpy:
      return params.constant_h_step();
    case DerivedFamily::wet_bulb:
      return params.constant_wet_temp_step();
  }
  return 1.0;
}

const Pair& configured_range(DerivedFamily family, const ChartParams& params) {
  switch (family) {
    case DerivedFamily::volume:
      return params.range_vol_m3_kg();
    case DerivedFamily::enthalpy:
      return params.range_h();
    case DerivedFamily::wet_bulb:
      return params.range_wet_temp();
  }
  return params.range_h();
}

}  // namespace

Pair visible_family_range(DerivedFamily family, hc::UnitSystem units, const ChartConfig& config,
                          double pressure) {
  // Every family grows with dry bulb and humidity ratio: the lowest value sits at the lower
  // left corner, the highest at the right edge where it meets saturation or the top.
  const double factor = _factor_out_w(units);
  const auto humidity_below_saturation = [&](double temperature, double w_chart) {
    return std::min(w_chart / factor, hc::GetSatHumRatio(units, temperature, pressure));
  };
  const double lowest =
      family_value(family, units, config.dbt_min(),
                   humidity_below_saturation(config.dbt_min(), config.w_min()), pressure);
  const double highest =
      family_value(family, units, config.dbt_max(),
                   humidity_below_saturation(config.dbt_max(), config.w_max()), pressure);
  const double step = family_step(family, config.chart_params());
  // A value within a millionth of a step of a multiple counts as that multiple.
  const double first = std::floor(lowest / step + 1e-6) * step;
  const double last = std::floor(highest / step + 1e-6) * step;
  return {first, last + step / 2};
}

Pair family_range(DerivedFamily family, hc::UnitSystem units, const ChartConfig& config,
                  double pressure) {
  const ChartParams& params = config.chart_params();
  if (params.family_ranges() == Derivation::automatic && family_step(family, params) > 0) {
    return visible_family_range(family, units, config, pressure);
  }
  return configured_range(family, params);
}

}  // namespace humigraph
