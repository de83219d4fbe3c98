#pragma once

// Keeps a chart model's curves in step with its configuration: the pressure (only when the
// limits changed), the saturation line, the six interior families and the zone outlines, then
// commits the configuration's changes. Also selects the property library's unit system, a
// process-wide setting shared by every chart and every other caller of the library.

#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"

namespace humigraph {

// Selects SI or IP in the property library when it is not already selected, logging
// "[SI units mode] ENABLED" or "[IP units mode] ENABLED" at info level when it switches.
void set_unit_system(bool use_unit_system_si = true);

// The chart's pressure in library units (Pa in SI, psi in IP), after selecting the unit
// system: `pressure_kpa` when given, else the standard atmosphere at `altitude_m`. The fields
// are kPa and metres in both systems; an IP chart converts them to psi and feet, so that one
// configuration stands for the same physical pressure in either system.
double get_pressure_pa(const ChartLimits& limits, bool unit_system_si = true);

// Regenerates `current_chart` from `config`. The pressure and altitude are taken anew only
// when the limits changed; everything else is rebuilt on every call. On success the
// configuration is committed (has_changed() becomes false); on failure the error passes
// through, nothing is committed, and the model keeps what was assigned before the failure.
void update_humigraph_data(HumigraphModel& current_chart, ChartConfig& config);

// The two stages of the update. The interior stage fails when the chart box lies wholly above
// the saturation line; families switched off, or wholly outside the limits, become absent.
void _gen_interior_lines(ChartConfig& config, HumigraphModel& chart);
// With `with_zones` set and no zones listed, the built-in zones are assigned to the
// configuration first; every listed zone is built whatever the flag says.
void _gen_chart_zones(ChartConfig& config, HumigraphModel& chart);

}  // namespace humigraph
