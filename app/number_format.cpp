#include "app/number_format.hpp"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace kelvora {

namespace {

// Python-style limits of the plain-digit form.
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

double round_to(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Fixed notation of a double can need 309 integer digits plus the requested decimals.
  char text[400];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc{}) return value;
  double rounded = value;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

std::string format_number(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char text[64];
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

std::string format_plain_number(double value) {
  std::string text = format_number(value);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::string format_value(const TableValue& value) {
  struct Writer {
    std::string operator()(double number) const { return format_number(number); }
    std::string operator()(long long number) const { return std::to_string(number); }
    std::string operator()(const std::string& text) const { return text; }
  };
  return std::visit(Writer{}, value);
}

}  // namespace kelvora
