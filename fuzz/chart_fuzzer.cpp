// A preset mutated field by field (limits, steps, family switches, label lists and positions)
// through Humigraph::create and make_svg. Only refusals of the input escape: validation errors,
// the property library's errors and a chart box above saturation (all std::invalid_argument),
// and the standard atmosphere's domain error. No drawn coordinate is NaN or infinite. Inputs
// whose families would hold more than a bounded number of lines are passed over, which bounds
// the time per input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "humigraph/chart.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "plotting/text_engine.hpp"

namespace {

using humigraph::Json;

// Numbers: where, and the span the fuzzer draws values from.
struct NumberField {
  const char* pointer;
  double low, high;
};
const NumberField kNumbers[] = {
    {"/limits/range_temp_c/0", -120, 220},
    {"/limits/range_temp_c/1", -120, 220},
    {"/limits/range_humidity_g_kg/0", -5, 300},
    {"/limits/range_humidity_g_kg/1", -5, 300},
    {"/limits/altitude_m", -1000, 50000},
    {"/limits/pressure_kpa", 0, 200},
    {"/limits/step_temp", -1, 20},
    {"/chart_params/constant_v_step", -0.01, 0.2},
    {"/chart_params/range_vol_m3_kg/0", 0, 3},
    {"/chart_params/range_vol_m3_kg/1", 0, 3},
    {"/chart_params/constant_h_step", -1, 100},
    {"/chart_params/range_h/0", -100, 1000},
    {"/chart_params/range_h/1", -100, 1000},
    {"/chart_params/constant_wet_temp_step", -1, 50},
    {"/chart_params/range_wet_temp/0", -120, 220},
    {"/chart_params/range_wet_temp/1", -120, 220},
    {"/chart_params/constant_temp_step", -1, 50},
    {"/chart_params/constant_temp_label_step", -1, 50},
    {"/chart_params/constant_humid_step", -1, 50},
    {"/chart_params/constant_humid_label_step", -1, 50},
    {"/chart_params/constant_rh_labels_loc", -2, 3},
    {"/chart_params/constant_v_labels_loc", -2, 3},
    {"/chart_params/constant_h_labels_loc", -2, 3},
    {"/chart_params/constant_wet_temp_labels_loc", -2, 3},
};
const char* const kSwitches[] = {
    "/chart_params/with_constant_rh",
    "/chart_params/with_constant_v",
    "/chart_params/with_constant_h",
    "/chart_params/with_constant_wet_temp",
    "/chart_params/with_constant_dry_temp",
    "/chart_params/with_constant_humidity",
    "/chart_params/with_zones",
    "/chart_params/constant_temp_label_include_limits",
    "/chart_params/constant_humid_label_include_limits",
    "/figure/partial_axis",
};
const NumberField kLists[] = {
    {"/chart_params/constant_rh_curves", -10, 120},
    {"/chart_params/constant_rh_labels", -10, 120},
    {"/chart_params/constant_v_labels", 0, 2},
    {"/chart_params/constant_h_labels", -100, 500},
    {"/chart_params/constant_wet_temp_labels", -50, 100},
};

constexpr double kMaxLinesPerFamily = 400;

const std::vector<Json>& presets() {
  static const std::vector<Json> loaded = [] {
    std::vector<Json> jsons;
    for (const auto& [name, file] : humigraph::STYLES) {
      jsons.push_back(humigraph::read_json_file(humigraph::PATH_STYLES() / file, "ChartConfig"));
    }
    return jsons;
  }();
  return loaded;
}

void mutate(FuzzedDataProvider& input, Json& config) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: {
      const NumberField& field = input.PickValueInArray(kNumbers);
      config[Json::json_pointer(field.pointer)] =
          input.ConsumeFloatingPointInRange(field.low, field.high);
      break;
    }
    case 1:
      config[Json::json_pointer(input.PickValueInArray(kSwitches))] = input.ConsumeBool();
      break;
    case 2: {
      const NumberField& field = input.PickValueInArray(kLists);
      Json values = Json::array();
      for (int n = input.ConsumeIntegralInRange(0, 8); n > 0; --n) {
        values.push_back(input.ConsumeFloatingPointInRange(field.low, field.high));
      }
      config[Json::json_pointer(field.pointer)] = values;
      break;
    }
    default:
      config[Json::json_pointer("/limits/pressure_kpa")] = nullptr;
      break;
  }
}

// Number of values of a stepped range, as the families generate them.
double count(const Json& config, const char* range, const char* step) {
  const Json& low_high = config.at(Json::json_pointer(range));
  const double span = low_high.at(1).get<double>() - low_high.at(0).get<double>();
  const double by = config.at(Json::json_pointer(step)).get<double>();
  return by > 0 ? span / by : 0;
}

bool too_many_lines(const Json& config) {
  try {
    return count(config, "/limits/range_temp_c", "/limits/step_temp") > kMaxLinesPerFamily ||
           count(config, "/limits/range_temp_c", "/chart_params/constant_temp_step") >
               kMaxLinesPerFamily ||
           count(config, "/limits/range_humidity_g_kg", "/chart_params/constant_humid_step") >
               kMaxLinesPerFamily ||
           count(config, "/chart_params/range_vol_m3_kg", "/chart_params/constant_v_step") >
               kMaxLinesPerFamily ||
           count(config, "/chart_params/range_h", "/chart_params/constant_h_step") >
               kMaxLinesPerFamily ||
           count(config, "/chart_params/range_wet_temp", "/chart_params/constant_wet_temp_step") >
               kMaxLinesPerFamily;
  } catch (const Json::exception&) {
    return false;  // a field the preset does not have: validation decides
  }
}

// Any number the writer prints as not-a-number or infinite.
void check_coordinates(const std::string& svg) {
  static const std::regex not_finite(R"((^|[^A-Za-z])(nan|inf)([^A-Za-z]|$))", std::regex::icase);
  if (std::regex_search(svg, not_finite)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  plotting::start_text_support();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Json config = presets()[input.ConsumeIntegralInRange<std::size_t>(0, presets().size() - 1)];
  for (int n = input.ConsumeIntegralInRange(0, 8); n > 0; --n) mutate(input, config);
  if (too_many_lines(config)) return 0;
  try {
    humigraph::Humigraph chart = humigraph::Humigraph::create(config);
    check_coordinates(chart.make_svg());
  } catch (const std::invalid_argument&) {
    // validation errors, the property library's errors, a chart box above saturation
  } catch (const std::domain_error&) {
    // an altitude above the standard atmosphere
  }
  return 0;
}
