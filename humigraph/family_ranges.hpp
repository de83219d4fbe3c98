#pragma once

// Value ranges of curve families derived from what a chart shows, for configurations that ask
// for them instead of giving the ranges.

#include "humigraph/models/base.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

class ChartConfig;

// The families whose values are not read off an axis.
enum class DerivedFamily { volume, enthalpy, wet_bulb };

// The range (first value, end excluded) of a family that covers every value inside the chart's
// box below saturation at the pressure: from the lowest value rounded down to the family's step
// to half a step past the highest rounded down, so that the stepped range ends on that multiple.
// Chart units (kJ/kg or Btu/lb, m³/kg or ft³/lb, °C or °F).
Pair visible_family_range(DerivedFamily family, hygrocalc::UnitSystem units,
                          const ChartConfig& config, double pressure);

// The range of a family the chart uses: the configured one, or the visible one when the
// configuration asks for "auto" ranges.
Pair family_range(DerivedFamily family, hygrocalc::UnitSystem units, const ChartConfig& config,
                  double pressure);

}  // namespace humigraph
