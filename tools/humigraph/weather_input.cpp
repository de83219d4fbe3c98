/*
 * Reads an EPW weather file or a states CSV and returns its rows as pairs of dry bulb and humidity
 * ratio for the chart. Both readers first load the whole file as text through the same helper,
 * work in SI, and convert to the chart's units as the last step. Rows without a usable state are
 * left out: the weather reader counts them, while the CSV reader passes over them. A file that
 * cannot be opened or a missing column ends the read with an exception.
 */
#include "tools/humigraph/weather_input.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/state_point.hpp"
#include "app/weather_file.hpp"
#include "tools/kelvora-state/state_rows.hpp"

namespace humigraph {

namespace {

std::string read_file(const std::filesystem::path& path) {
  // Checked before opening, because on Linux a file stream can open a directory and fail only when
  // it is read.
  if (std::filesystem::is_directory(path)) {
    throw std::runtime_error(path.string() + " is a directory, not a file");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path.string());
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error("cannot read " + path.string());
  return text.str();
}

// An SI point in the chart's units: °F and grains per pound in IP.
Pair in_chart_units(double dry_bulb_c, double hum_ratio_g_kg, hygrocalc::UnitSystem units) {
  if (units == hygrocalc::SI) return {dry_bulb_c, hum_ratio_g_kg};
  // 25 °C and 10 g/kg become 77 °F and 70 grains per pound; the 7 is 7000 grains in a pound over
  // 1000 g in a kilogram.
  return {dry_bulb_c * 1.8 + 32, hum_ratio_g_kg * 7};
}

std::size_t column(const std::vector<std::string>& header, std::string_view name,
                   const std::filesystem::path& path) {
  const auto found = std::find(header.begin(), header.end(), name);
  if (found == header.end()) {
    throw std::runtime_error(path.string() + ": the states CSV has no column " + std::string(name));
  }
  return static_cast<std::size_t>(found - header.begin());
}

bool read_double(const std::string& text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole field, so "12x" and an empty field are both refused.
  return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

}  // namespace

WeatherPoints read_weather_points(const std::filesystem::path& path,
                                  hygrocalc::UnitSystem chart_units) {
  const kelvora::WeatherFile file = kelvora::parse_weather_file(read_file(path), path.string());
  WeatherPoints result{file.elevation, {}, 0};
  // Stands in for the hours that carry no pressure of their own.
  const double elevation_pressure =
      hygrocalc::GetStandardAtmPressure(hygrocalc::SI, file.elevation);
  for (const kelvora::WeatherHour& hour : file.hours) {
    try {
      const kelvora::WeatherState state = kelvora::weather_state(hour);
      const auto kind = state.from_dew_point ? kelvora::SecondProperty::DewPoint
                                             : kelvora::SecondProperty::RelHum;
      const kelvora::StatePoint point =
          kelvora::evaluate_state(hygrocalc::SI, kind, state.dry_bulb, state.value,
                                  state.pressure.value_or(elevation_pressure));
      // The evaluated ratio is in kg/kg and the chart conversion takes g/kg: 0.01 goes in as 10.
      result.points.push_back(in_chart_units(point.Tdb, point.w * 1000, chart_units));
    } catch (const std::invalid_argument&) {
      // A refused hour costs one point and the loop goes on, so points and skipped together add up
      // to the hours of the file.
      ++result.skipped;
    }
  }
  return result;
}

std::vector<Pair> read_states_points(const std::filesystem::path& path,
                                     hygrocalc::UnitSystem chart_units) {
  std::istringstream lines(read_file(path));
  std::string line;
  std::vector<std::string> fields;
  if (!std::getline(lines, line)) throw std::runtime_error(path.string() + " is empty");
  if (line.ends_with('\r')) line.pop_back();
  kelvora::split_csv_record(line, fields);
  // A copy, because each row below overwrites fields.
  const std::vector<std::string> header = fields;
  const std::size_t dry_bulb = column(header, "dry_bulb", path);
  const std::size_t hum_ratio = column(header, "humidity_ratio", path);
  const bool written_in_ip =
      std::find(header.begin(), header.end(), "pressure_psi") != header.end();
  std::vector<Pair> points;
  while (std::getline(lines, line)) {
    if (line.ends_with('\r')) line.pop_back();
    if (line.empty()) continue;
    kelvora::split_csv_record(line, fields);
    double t = 0, w = 0;
    // The field count is compared first, so both column indexes lie within the row when they are
    // used.
    if (fields.size() != header.size() || !read_double(fields[dry_bulb], t) ||
        !read_double(fields[hum_ratio], w)) {
      continue;  // a row that failed in kelvora-state has no values
    }
    // Back to SI first: a chart in either system can show rows written in either.
    if (written_in_ip) {
      // Undoes the IP units: 77 °F and 70 grains per pound return to 25 °C and 10 g/kg.
      t = (t - 32) / 1.8;
      w /= 7;
    }
    points.push_back(in_chart_units(t, w, chart_units));
  }
  return points;
}

}  // namespace humigraph
