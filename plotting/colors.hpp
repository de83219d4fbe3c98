#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plotting {

// A colour: red, green, blue and optional alpha, each in [0, 1]. It keeps the components it
// was given, so a style hands a colour list back exactly as written (three numbers stay
// three); rgba() is the checked four-component form that drawing works with.
class Color {
 public:
  using value_type = double;
  using const_iterator = std::vector<double>::const_iterator;

  Color() = default;
  Color(std::initializer_list<double> components) : components_(components) {}
  explicit Color(std::vector<double> components) : components_(std::move(components)) {}

  std::size_t size() const { return components_.size(); }
  double operator[](std::size_t index) const { return components_[index]; }
  const_iterator begin() const { return components_.begin(); }
  const_iterator end() const { return components_.end(); }

  // Three or four components in [0, 1], alpha 1 when three are given; anything else throws
  // ColorError quoting the components.
  Color rgba() const;
  // The components of a colour in rgba() form.
  double red() const { return components_.at(0); }
  double green() const { return components_.at(1); }
  double blue() const { return components_.at(2); }
  double alpha() const { return components_.size() > 3 ? components_[3] : 1.0; }
  // The colour in rgba() form with another alpha.
  Color with_alpha(double alpha) const;

  friend bool operator==(const Color&, const Color&) = default;

 private:
  std::vector<double> components_;
};

// A colour in JSON is the list of its components.
template <typename JsonValue>
void to_json(JsonValue& json, const Color& color) {
  json = JsonValue::array();
  for (const double component : color) json.push_back(component);
}

// Raised for a colour text or number list that names no colour; the message quotes the input.
class ColorError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Parses a CSS name, "grey"/"gray" spelling, "#rgb", "#rrggbb", "#rrggbbaa", a single-letter
// colour, a grey level such as "0.8", or "none" (fully transparent). Always four components.
Color color_from_text(std::string_view text);

// The named colours known to color_from_text, in alphabetical order.
std::vector<std::string_view> color_names();

}  // namespace plotting
