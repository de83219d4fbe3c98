#include "app/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "plotting/number_text.hpp"

namespace kelvora {

namespace {

// Powers of ten that doubles hold exactly.
constexpr std::array<double, 23> kPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The rounding without a decimal text, for |value| · 10^decimals below 2^52: the product p is
// rounded to a whole number n, and its exact error e = value · 10^decimals − p (one fma) moves n
// only where p is itself a tie; n / 10^decimals is then the double nearest that decimal.
std::optional<double> round_exactly(double value, int decimals) {
  if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size())) return std::nullopt;
  const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const double product = value * scale;
  if (!(std::abs(product) < 0x1p52)) return std::nullopt;
  const double error = std::fma(value, scale, -product);
  double whole = std::nearbyint(product);
  const double rest = product - whole;
  if (rest == 0.5 && error > 0) whole += 1;
  if (rest == -0.5 && error < 0) whole -= 1;
  return whole / scale;
}

}  // namespace

double round_to(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  if (const auto rounded = round_exactly(value, decimals)) return *rounded;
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
