#include "plotting/number_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace plotting {
namespace {

// The limits of the plain-digit form, as in Python's repr.
constexpr int kMinPlainExponent = -4;
constexpr int kMaxPlainExponent = 15;

// Decimal exponent of the shortest scientific text, e.g. "1.5e-05" -> -5.
int exponent_of(std::string_view scientific) {
  int exponent = 0;
  const auto mark = scientific.find('e');
  const char* first = scientific.data() + mark + 1;
  if (*first == '+') ++first;
  std::from_chars(first, scientific.data() + scientific.size(), exponent);
  return exponent;
}

}  // namespace

std::string format_shortest(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
  // Well inside the plain-digit range the exponent need not be looked at: one conversion.
  const double magnitude = std::abs(value);
  if (magnitude >= 1e-3 && magnitude < 1e15) {
    const auto plain = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string result(text, plain.ptr);
    if (result.find('.') == std::string::npos) result += ".0";
    return result;
  }
  auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const int exponent = value == 0 ? 0 : exponent_of({text, written.ptr});
  if (exponent < kMinPlainExponent || exponent > kMaxPlainExponent) {
    return {text, written.ptr};
  }
  written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::string plain(text, written.ptr);
  if (plain.find('.') == std::string::npos) plain += ".0";
  return plain;
}

}  // namespace plotting
