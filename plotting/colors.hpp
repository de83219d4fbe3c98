#pragma once

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plotting {

// Red, green, blue, alpha, each in [0, 1].
using Rgba = std::array<double, 4>;

// Raised for a colour text or number list that names no colour; the message quotes the input.
class ColorError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Parses a CSS name, "grey"/"gray" spelling, "#rgb", "#rrggbb", "#rrggbbaa", a single-letter
// colour, a grey level such as "0.8", or "none" (fully transparent).
Rgba color_from_text(std::string_view text);

// Takes three or four numbers in [0, 1]; alpha is 1 when only three are given.
Rgba color_from_numbers(std::span<const double> values);

// The named colours known to color_from_text, in alphabetical order.
std::vector<std::string_view> color_names();

}  // namespace plotting
