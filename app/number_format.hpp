// Number texts and rounding of the property table, the energy label and the report.
#pragma once

#include <string>
#include <variant>

namespace kelvora {

// Rounds the exact binary value to the nearest decimal with `decimals` places (0 or more),
// an exact tie going to the even digit, and returns the double nearest that decimal:
// 50.625 -> 50.62, 2.675 (stored just below) -> 2.67.
double round_to(double value, int decimals);

// A table cell or an energy figure: a floating-point number, an integer or a text such as "-".
using TableValue = std::variant<double, long long, std::string>;

// Shortest text that reads back as the same double; ".0" on whole values ("25.0"); exponent
// form below 1e-4 and from 1e16 up in magnitude ("1e-05", "1e+16").
std::string format_number(double value);

// A number in a sentence: as format_number without the ".0" of whole values ("25", "100.5").
std::string format_plain_number(double value);

// Doubles as format_number, integers without a point ("0"), texts unchanged.
std::string format_value(const TableValue& value);

}  // namespace kelvora
