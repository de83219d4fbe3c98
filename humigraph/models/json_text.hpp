#pragma once

// Parsing of every JSON text the chart library and its programs read.
//
// The records copy and compare JSON values recursively, so a value nested thousands deep would
// overflow the stack. The text is therefore scanned for its nesting depth before any value is
// built, and anything deeper than MAX_JSON_DEPTH is refused.

#include <cstddef>
#include <string_view>

#include "humigraph/models/base.hpp"

namespace humigraph {

// Arrays and objects inside one another; the presets need fewer than 10.
inline constexpr std::size_t MAX_JSON_DEPTH = 64;

// The value of a JSON text. Nesting deeper than MAX_JSON_DEPTH throws a ValidationError of
// `record` naming the path of the first value too deep (such as `A.style[0][0]`); text that is
// not JSON throws Json::parse_error as Json::parse does (Json::out_of_range for a number too
// large for a double, such as 1e999).
Json parse_json_text(std::string_view text, std::string_view record);

}  // namespace humigraph
