// Any double's table text reads back as the same double, and rounding never moves a value by
// more than half a unit of its last kept decimal.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/number_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  double value = 0;
  if (size < sizeof value + 1) return 0;
  std::memcpy(&value, data, sizeof value);
  const int decimals = data[sizeof value] % 8;
  if (!std::isfinite(value)) return 0;

  const std::string text = kelvora::format_number(value);
  double back = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
  if (error != std::errc{} || end != text.data() + text.size() || back != value) std::abort();

  const double rounded = kelvora::round_to(value, decimals);
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  if (!std::isfinite(rounded)) std::abort();
  if (std::abs(rounded - value) > half_unit * (1 + 1e-9) + std::abs(value) * 1e-15) std::abort();
  return 0;
}
