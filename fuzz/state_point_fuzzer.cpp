// Arbitrary entry texts through the number parser and the state-point evaluator. Only the
// parser's and the property library's std::invalid_argument may escape; an accepted state has
// no NaN in any field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace {

// A text the parser accepts reads as the C library reads it.
void check_parser(std::string_view text) {
  double value = 0;
  try {
    value = kelvora::parse_number(text);
  } catch (const std::invalid_argument&) {
    return;
  }
  const std::string copy(text);
  if (value < 0 || value != std::strtod(copy.c_str(), nullptr)) std::abort();
}

void check_state(const kelvora::StatePoint& state) {
  for (double field :
       {state.P, state.Tdb, state.Twb, state.RH, state.Tdp, state.w, state.h, state.v}) {
    if (std::isnan(field)) std::abort();
  }
  for (double value : kelvora::final_values(state)) {
    if (std::isnan(value)) std::abort();
  }
}

}  // namespace

// Input: one byte choosing the kind, then the altitude, dry-bulb and value texts separated by
// newlines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  const std::string_view kind = kelvora::kKinds[data[0] % kelvora::kKinds.size()];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view texts[3];
  for (auto& text : texts) {
    const auto end = rest.find('\n');
    text = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    check_parser(text);
  }
  double pressure = 0;
  try {
    pressure = kelvora::pressure_from_altitude_text(texts[0]);
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const std::domain_error&) {
    return 0;
  }
  try {
    check_state(kelvora::evaluate_state_point(kind, texts[1], texts[2], pressure));
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
