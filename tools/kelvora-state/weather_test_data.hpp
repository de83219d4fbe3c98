// Weather files made up for the tests and the benchmarks.
#pragma once

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::test_data {

// An EPW file as the weather services write it, with the given elevation and records; each
// record gives the fields from the dry bulb on: dry bulb, dew point, relative humidity, station
// pressure. The other fields of a record are zeros.
inline std::string epw_text(std::string_view elevation, const std::vector<std::string>& records) {
  std::string text = "LOCATION,Here,,,test,000000,47.5,8.5,1.0," + std::string(elevation) +
                     "\nDESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\nGROUND TEMPERATURES,0\n"
                     "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,\nCOMMENTS 2,\n"
                     "DATA PERIODS,1,1,Data,Sunday,1/1,12/31\n";
  for (const std::string& record : records) {
    text += "2023,7,1,1,60,?9?9?9?9E0?9?9?9," + record;
    for (int field = 11; field <= 35; ++field) text += ",0";
    text += '\n';
  }
  return text;
}

// A year of 8760 hours: a yearly and a daily swing of the dry bulb from -10 to 35 °C, the dew
// point 2 to 8 K below it, the station pressure around 95 kPa.
inline std::vector<std::string> synthetic_year_records() {
  std::vector<std::string> records;
  for (int hour = 0; hour < 8760; ++hour) {
    const double year = std::sin(hour * 2 * std::numbers::pi / 8760);
    const double day = std::sin(hour * 2 * std::numbers::pi / 24);
    const double dry_bulb = 12.5 + 17.5 * year + 5 * day;
    const double dew_point = dry_bulb - 2 - 6 * (1 + day) / 2;
    char record[64];
    std::snprintf(record, sizeof record, "%.1f,%.1f,60,%d", dry_bulb, dew_point,
                  95000 + hour % 1000);
    records.emplace_back(record);
  }
  return records;
}

}  // namespace kelvora::test_data
