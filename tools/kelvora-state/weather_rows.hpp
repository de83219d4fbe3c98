// The --epw mode: one CSV row per hour of a weather file.
#pragma once

#include <string_view>

#include "tools/kelvora-state/byte_io.hpp"
#include "tools/kelvora-state/state_rows.hpp"

namespace kelvora {

// Reads the whole file first, so that a malformed one is refused before anything is written.
// Throws WeatherFileError or IoError.
BatchSummary run_weather_file(ByteSource& source, std::string_view name, ByteSink& sink,
                              const BatchSettings& settings);

}  // namespace kelvora
