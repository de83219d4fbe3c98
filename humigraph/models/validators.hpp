#pragma once

// Validators shared by the style and curve records.

#include "humigraph/models/base.hpp"

namespace humigraph {

// A text becomes four numbers through the colour-name conversion; a list of numbers is kept
// as given, whatever its length. Anything else fails with std::invalid_argument.
Color parse_color(const Json& raw);

// Replaces the short style keys by their full names, in the order "c" (parsed as a colour),
// "ls", "lw"; a short key wins over a full key of the same mapping. Returns `values`.
Json& reduce_field_abrs(Json& values);

// Checks the sample arrays of a curve or series before its fields are read: both lengths
// must be equal and non-zero, else "Invalid shape: (n_x, n_y)". Returns `values`.
Json& parse_curve_arrays(Json& values, std::string_view record);

namespace detail {

// "Invalid shape: (3, 2)" for unequal or empty sample arrays.
void check_curve_shape(std::string_view record, std::size_t n_x, std::size_t n_y);

// Parses a colour assigned to a field, naming the record and the field on failure.
Color parse_color_field(std::string_view record, std::string_view field, const Json& raw);

}  // namespace detail
}  // namespace humigraph
