#pragma once

// The one shortest round-trip number text of the project: chart ids and log lines, the
// property table, the energy label and the report all write numbers with it.

#include <string>

namespace plotting {

// The shortest text that reads back as the same double, with ".0" on whole values and the
// exponent form below 1e-4 and from 1e16 up in magnitude: "25.0", "0.5", "1e-05", "1e+16",
// "nan", "inf", "-inf".
std::string format_shortest(double value);

}  // namespace plotting
