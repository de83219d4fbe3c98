// JSON text through load_config and load_zones. Only validation errors and the property
// library's errors may escape; a record that loads writes JSON that loads into the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "humigraph/models/json_text.hpp"
#include "humigraph/models/parsers.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace {

template <typename Record, typename Load>
void check_loader(const humigraph::Json& json, Load load) {
  try {
    const auto record = load(json);
    const humigraph::Json written = record->to_json();
    if (Record::from_json(written).to_json() != written) std::abort();
  } catch (const humigraph::ValidationError&) {
  } catch (const hygrocalc::InvalidValue&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  humigraph::Json json;
  try {
    json = humigraph::parse_json_text(text, "config");
  } catch (const humigraph::Json::exception&) {
    return 0;
  } catch (const humigraph::ValidationError&) {
    return 0;  // nested too deep
  }
  check_loader<humigraph::ChartConfig>(
      json, [](const humigraph::Json& mapping) { return humigraph::load_config(mapping); });
  check_loader<humigraph::ChartZones>(
      json, [](const humigraph::Json& mapping) { return humigraph::load_zones(mapping); });
  return 0;
}
