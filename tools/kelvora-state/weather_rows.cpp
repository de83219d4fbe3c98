/*
 * Turns the hours of a weather file into CSV, one line per hour, in the unit system the settings
 * ask for. The input is read to its end and parsed before the header goes out. Index ranges over
 * the parsed hours are then handed to the block runner, which gets a text buffer and a count of
 * rows and failures for each range. An hour that yields no state still gets its line, so output
 * lines match input hours.
 */
#include "tools/kelvora-state/weather_rows.hpp"

#include <string>
#include <utility>

#include "app/number_format.hpp"
#include "app/weather_file.hpp"

namespace kelvora {

namespace {

// Far above a year of hours (about 1.6 MB); a bigger input is no weather file of ours.
constexpr std::size_t kMaxFileSize = std::size_t{256} << 20;

constexpr double kFeetPerMetre = 1 / 0.3048;
constexpr double kPaPerPsi = 6894.757293168361;

std::string read_all(ByteSource& source, std::string_view name) {
  std::string text;
  std::size_t size = 0;
  for (;;) {
    // Grow by 64 KiB and read into the new tail. A short read is fine, since the next pass resumes
    // at size; only a count of zero ends the loop.
    text.resize(size + (1 << 16));
    const std::size_t count = source.read(text.data() + size, text.size() - size);
    size += count;
    if (count == 0) break;
    if (size > kMaxFileSize) {
      throw WeatherFileError(std::string(name) + ": larger than " +
                             std::to_string(kMaxFileSize >> 20) + " MiB, not a weather file");
    }
  }
  // Drops the unfilled tail, which would otherwise reach the parser as zero bytes.
  text.resize(size);
  return text;
}

// The hour's state in the output's units: the file is in SI.
RowState to_units(const WeatherState& state, double elevation, hygrocalc::UnitSystem units) {
  RowState row;
  row.kind = state.from_dew_point ? SecondProperty::DewPoint : SecondProperty::RelHum;
  const bool ip = units == hygrocalc::IP;
  const auto temperature = [ip](double celsius) { return ip ? celsius * 1.8 + 32 : celsius; };
  row.altitude = ip ? elevation * kFeetPerMetre : elevation;
  if (state.pressure) {
    row.pressure = ip ? *state.pressure / kPaPerPsi : *state.pressure;
  } else {
    // Without a measured pressure, one is derived from the altitude, already converted above to
    // match units. row.pressure stays empty, so its CSV column is blank.
    const EntryField elevation_field{"elevation", ip ? "ft" : "m", true};
    row.altitude_pressure = standard_pressure(units, elevation_field, row.altitude);
  }
  row.dry_bulb = temperature(state.dry_bulb);
  // The value is a temperature only for a dew point: 10 °C becomes 50 in IP, while a relative
  // humidity passes unchanged.
  row.value = state.from_dew_point ? temperature(state.value) : state.value;
  return row;
}

// Returns false when the hour failed.
bool append_hour(const WeatherHour& hour, double elevation, const BatchSettings& settings,
                 std::string& out) {
  for (const int field : {hour.year, hour.month, hour.day, hour.hour, hour.minute}) {
    out += std::to_string(field);
    out += ',';
  }
  std::optional<WeatherState> state;
  std::optional<RowState> row;
  std::string missing;
  try {
    state = weather_state(hour);
    row = to_units(*state, elevation, settings.units);
  } catch (const std::invalid_argument& error) {
    missing = error.what();
  }
  // Tests row, not state: state is already set if to_units is what threw.
  if (!row) {
    const double altitude = settings.units == hygrocalc::IP ? elevation * kFeetPerMetre : elevation;
    // Four commas leave tdb, kind, value and pressure empty, ending where a good row ends after
    // its pressure.
    out += format_number(altitude) + ",,,,";
    append_failure(missing, "", out);
    out += '\n';
    return false;
  }
  out += format_number(row->altitude) + ',' + format_number(row->dry_bulb) + ',';
  out += state->from_dew_point ? "tdp," : "rh,";
  out += format_number(row->value) + ',';
  if (row->pressure) out += format_number(*row->pressure);
  const bool evaluated = append_evaluation(*row, settings, state->note, out);
  out += '\n';
  return evaluated;
}

}  // namespace

BatchSummary run_weather_file(ByteSource& source, std::string_view name, ByteSink& sink,
                              const BatchSettings& settings) {
  const WeatherFile file = parse_weather_file(read_all(source, name), name);
  // These columns must keep the order in which append_hour writes them.
  std::string header = "year,month,day,hour,minute,altitude,tdb,kind,value,pressure";
  for (const auto key : value_keys(settings.units)) {
    header += ',';
    header += key;
  }
  sink.write(header + ",error,note\n");
  using Range = std::pair<std::size_t, std::size_t>;
  std::size_t next = 0;
  // Hands out consecutive half-open ranges, the last one cut at the end; an empty range means no
  // more. Calls share next without a lock, so they must not overlap.
  const std::function<bool(Range&)> fill = [&](Range& range) {
    range = {next, std::min(next + kBlockRows, file.hours.size())};
    next = range.second;
    return range.first < range.second;
  };
  const std::function<BatchSummary(const Range&, std::string&)> evaluate =
      [&file, &settings](const Range& range, std::string& out) {
        BatchSummary summary;
        for (std::size_t i = range.first; i < range.second; ++i) {
          ++summary.rows;
          if (!append_hour(file.hours[i], file.elevation, settings, out)) ++summary.failed;
        }
        return summary;
      };
  return run_in_blocks(fill, evaluate, settings.jobs, sink);
}

}  // namespace kelvora
