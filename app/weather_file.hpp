// EnergyPlus weather files (EPW): eight header lines, then one record per hour. Only what a
// state of moist air needs is read: the elevation, the time stamp, dry bulb, dew point,
// relative humidity and station pressure.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// A file that is not an EPW file; the text names the file and the line.
class WeatherFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One hour; a field holding its missing-value marker has no value.
struct WeatherHour {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::optional<double> dry_bulb;   // °C, missing at 99.9 and above
  std::optional<double> dew_point;  // °C, missing at 99.9 and above
  std::optional<double> rel_hum;    // %, missing at 999 and above
  std::optional<double> pressure;   // Pa, missing at 999999 and above
};

struct WeatherFile {
  double elevation = 0;  // m, from the LOCATION line
  std::vector<WeatherHour> hours;
};

// Reads a whole file's text; `name` is how messages call it. Throws WeatherFileError.
WeatherFile parse_weather_file(std::string_view text, std::string_view name);

// The second property of an hour and what the reader had to fall back to.
struct WeatherState {
  double dry_bulb;
  bool from_dew_point;             // else from the relative humidity
  double value;                    // dew point °C or relative humidity %
  std::optional<double> pressure;  // Pa; none: the standard atmosphere at the elevation
  std::string note;                // which fields were missing, empty when none
};

// The state an hour describes: dry bulb and dew point at the station pressure, the relative
// humidity when the dew point is missing, the elevation's pressure when the station pressure
// is. Throws std::invalid_argument when the dry bulb, or both humidity fields, are missing.
WeatherState weather_state(const WeatherHour& hour);

}  // namespace kelvora
