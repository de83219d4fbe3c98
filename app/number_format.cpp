#include "app/number_format.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "plotting/number_text.hpp"

namespace kelvora {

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
  return plotting::format_shortest(value);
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
