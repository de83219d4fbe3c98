/*
 * Turns the text of a weather file into hours and, separately, picks the state that one hour can
 * give. parse_weather_file walks the text line by line: the first eight lines must match the
 * header keywords in order, the first also gives the elevation, and each later line that is not
 * blank becomes one hour through read_hour. The helpers below it report bad input through a
 * LineError made for the current line, so the first bad line ends the whole read. weather_state
 * works on an hour already read and throws std::invalid_argument instead.
 */
#include "app/weather_file.hpp"

#include <array>
#include <charconv>

namespace kelvora {

namespace {

// The header lines in their order, each with the keyword it starts with.
constexpr std::array<std::string_view, 8> kHeaderKeywords{"LOCATION",
                                                          "DESIGN CONDITIONS",
                                                          "TYPICAL/EXTREME PERIODS",
                                                          "GROUND TEMPERATURES",
                                                          "HOLIDAYS/DAYLIGHT SAVINGS",
                                                          "COMMENTS 1",
                                                          "COMMENTS 2",
                                                          "DATA PERIODS"};

// A data record has 35 fields; the LOCATION line's tenth is the elevation.
constexpr std::size_t kRecordFields = 35;
constexpr std::size_t kLocationElevation = 9;

constexpr double kMissingTemperature = 99.9;
constexpr double kMissingRelHum = 999;
constexpr double kMissingPressure = 999999;

class LineError {
 public:
  LineError(std::string_view name, std::size_t line)
      : prefix_(std::string(name) + ":" + std::to_string(line) + ": ") {}
  [[noreturn]] void fail(const std::string& message) const {
    throw WeatherFileError(prefix_ + message);
  }

 private:
  std::string prefix_;
};

// The fields are views into the line, so its text must outlive them. Empty fields count: "a,,b"
// gives three, "a," gives two and an empty line gives one. Quotes have no special meaning.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

template <class Number>
Number read_number(std::string_view text, std::string_view field, const LineError& where) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole field: "12x" is refused, and so is "12.0" when an int is read.
  // std::from_chars skips no leading blanks and takes no plus sign.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
    where.fail(std::string(field) + " \"" + std::string(text) + "\" is not a number");
  }
  return value;
}

int read_in_range(std::string_view text, std::string_view field, int low, int high,
                  const LineError& where) {
  const int value = read_number<int>(text, field, where);
  if (value < low || value > high) {
    where.fail(std::string(field) + " " + std::to_string(value) + " is outside " +
               std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

int days_in_month(int month) {
  // February always allows 29, as the year is not consulted. The month must already be within 1 to
  // 12, or the index leaves the table.
  constexpr std::array<int, 12> kDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[static_cast<std::size_t>(month - 1)];
}

std::optional<double> unless_missing(double value, double marker) {
  if (value >= marker) return std::nullopt;
  return value;
}

WeatherHour read_hour(std::string_view line, const LineError& where) {
  const auto fields = split_fields(line);
  if (fields.size() != kRecordFields) {
    where.fail("a data record has " + std::to_string(kRecordFields) + " fields, this one " +
               std::to_string(fields.size()));
  }
  WeatherHour hour;
  hour.year = read_number<int>(fields[0], "year", where);
  hour.month = read_in_range(fields[1], "month", 1, 12, where);
  // The month has to be checked before this line, since it picks the day's upper limit.
  hour.day = read_in_range(fields[2], "day", 1, days_in_month(hour.month), where);
  hour.hour = read_in_range(fields[3], "hour", 1, 24, where);
  hour.minute = read_in_range(fields[4], "minute", 0, 60, where);
  // fields[5] and everything after fields[9] are counted but not read, so their content cannot
  // fail a record.
  hour.dry_bulb =
      unless_missing(read_number<double>(fields[6], "dry bulb", where), kMissingTemperature);
  hour.dew_point =
      unless_missing(read_number<double>(fields[7], "dew point", where), kMissingTemperature);
  hour.rel_hum =
      unless_missing(read_number<double>(fields[8], "relative humidity", where), kMissingRelHum);
  hour.pressure =
      unless_missing(read_number<double>(fields[9], "station pressure", where), kMissingPressure);
  return hour;
}

double read_elevation(std::string_view line, const LineError& where) {
  const auto fields = split_fields(line);
  if (fields.size() <= kLocationElevation) {
    where.fail("the LOCATION line has no elevation (its tenth field)");
  }
  return read_number<double>(fields[kLocationElevation], "elevation", where);
}

}  // namespace

WeatherFile parse_weather_file(std::string_view text, std::string_view name) {
  // A UTF-8 byte order mark would otherwise keep the first line from starting with LOCATION.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  WeatherFile file;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Without this, a blank line ending in CR LF would not be empty and would fail as a record of
    // one field.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const LineError where(name, ++number);
    if (number <= kHeaderKeywords.size()) {
      const std::string_view keyword = kHeaderKeywords[number - 1];
      // The keyword must end at a comma or the line's end, so "COMMENTS 10" does not pass for
      // "COMMENTS 1".
      const bool named = line.starts_with(keyword) &&
                         (line.size() == keyword.size() || line[keyword.size()] == ',');
      if (!named) {
        where.fail("expected the header line " + std::string(keyword));
      }
      if (number == 1) file.elevation = read_elevation(line, where);
      continue;
    }
    // Blank lines are skipped only after the header, yet they still count in the line numbers of
    // messages.
    if (line.empty()) continue;
    file.hours.push_back(read_hour(line, where));
  }
  if (number < kHeaderKeywords.size()) {
    LineError(name, number + 1).fail("the file ends inside its header");
  }
  return file;
}

WeatherState weather_state(const WeatherHour& hour) {
  if (!hour.dry_bulb) throw std::invalid_argument("dry bulb missing");
  // Starts as a dew point state; the 0 is replaced below or the function throws.
  WeatherState state{*hour.dry_bulb, true, 0, hour.pressure, ""};
  if (hour.dew_point) {
    state.value = *hour.dew_point;
  } else if (hour.rel_hum) {
    state.from_dew_point = false;
    state.value = *hour.rel_hum;
    state.note = "dew point missing: from the relative humidity";
  } else {
    throw std::invalid_argument("dew point and relative humidity missing");
  }
  if (!hour.pressure) {
    state.note += state.note.empty() ? "" : "; ";
    state.note += "station pressure missing: from the elevation";
  }
  return state;
}

}  // namespace kelvora
