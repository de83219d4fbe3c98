#pragma once

// The many-states inputs of humigraph render: the hours of an EPW weather file and the rows of
// a states CSV as kelvora-state writes it, as points in chart units.

#include <filesystem>
#include <vector>

#include "humigraph/models/base.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

struct WeatherPoints {
  double elevation_m = 0;
  std::vector<Pair> points;  // (dry bulb, humidity ratio) in chart units
  std::size_t skipped = 0;   // hours that could not be evaluated
};

// Each hour's dry bulb and humidity ratio, evaluated as kelvora-state --epw does.
WeatherPoints read_weather_points(const std::filesystem::path& path,
                                  hygrocalc::UnitSystem chart_units);

// The dry_bulb and humidity_ratio columns of the rows that were evaluated; the header's pressure
// column (pressure_kpa or pressure_psi) says in which units they were written.
std::vector<Pair> read_states_points(const std::filesystem::path& path,
                                     hygrocalc::UnitSystem chart_units);

}  // namespace humigraph
