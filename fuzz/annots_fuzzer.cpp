// JSON text {"points": ..., "connectors": ..., "areas": ..., "scatter": ...} through
// load_points_dbt_rh, load_extra_annots and ChartAnnots, and the whole text through
// ChartAnnots::from_json. Only validation errors and the property library's errors may escape;
// loaded coordinates are never NaN and every kept connector and area names loaded points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "humigraph/models/annots.hpp"
#include "humigraph/models/json_text.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace {

using humigraph::Json;

// Copies the value out. An absent key, or a value that is not an object, gives no value, while a
// key holding null still gives one, so callers can tell the two apart.
std::optional<Json> member(const Json& json, const char* key) {
  if (!json.is_object() || !json.contains(key)) return std::nullopt;
  return json.at(key);
}

void check_annots(const humigraph::ChartAnnots& annots) {
  for (const auto& [name, point] : annots.points) {
    if (std::isnan(point.xy[0]) || std::isnan(point.xy[1])) std::abort();
  }
  for (const auto& [name, series] : annots.series) {
    // The x and y lists pair up by index, so three x values with two y values abort, as does a
    // series with no values.
    if (series.x_data.empty() || series.x_data.size() != series.y_data.size()) std::abort();
    for (double y : series.y_data) {
      if (std::isnan(y)) std::abort();
    }
  }
  for (const auto& connector : annots.connectors) {
    annots.get_point_by_name(connector.start);
    annots.get_point_by_name(connector.end);
  }
  for (const auto& area : annots.areas) {
    // An area is an outline, which needs at least three names.
    if (area.point_names.size() < 3) std::abort();
    for (const auto& name : area.point_names) annots.get_point_by_name(name);
  }
}

void load_and_check(const Json& json) {
  const auto scatter = member(json, "scatter");
  // Without a "points" key an empty object is loaded. value() throws on anything but an object, so
  // the caller checks that first. 101325.0 is standard sea-level pressure in pascals.
  auto [points, series] =
      humigraph::load_points_dbt_rh(json.value("points", Json::object()), 101325.0, scatter);
  auto [connectors, areas] =
      humigraph::load_extra_annots(member(json, "connectors"), member(json, "areas"));
  // The flag records only that the key was present, so "scatter": null also sets it.
  check_annots(humigraph::ChartAnnots(std::move(points), std::move(series), std::move(connectors),
                                      std::move(areas), scatter.has_value()));
}

// Runs one step and swallows the two expected refusals. Anything else thrown leaves the fuzz
// target and counts as a crash.
template <typename Step>
void allowing_input_errors(Step step) {
  try {
    step();
  } catch (const humigraph::ValidationError&) {
  } catch (const hygrocalc::InvalidValue&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json json;
  try {
    json = humigraph::parse_json_text(text, "annots");
  } catch (const Json::exception&) {
    return 0;
  } catch (const humigraph::ValidationError&) {
    return 0;  // nested too deep
  }
  if (!json.is_object()) return 0;
  // Set before either step, because load_and_check passes its pressure in SI units.
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  // Wrapped separately, so input refused by the loaders still reaches from_json.
  allowing_input_errors([&] { load_and_check(json); });
  allowing_input_errors([&] { check_annots(humigraph::ChartAnnots::from_json(json)); });
  return 0;
}
