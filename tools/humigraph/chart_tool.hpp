#pragma once

// The "humigraph" command: charts from the command line.
//
//   humigraph render [inputs] [--dpi N] [--css FILE --defs TEXT] -o OUT.svg|OUT.png
//   humigraph ids [inputs]        the ids of every drawn item, by registry group
//   humigraph curves [--config PRESET|FILE] [--zones FILE] [--ip]
//                                 the processed chart model as JSON
//
// inputs: --config PRESET|FILE, --zones FILE, --points JSON|FILE, --connectors JSON|FILE,
// --areas JSON|FILE, --arrows JSON|FILE, --vline TEMP[:LABEL] (repeatable), --over-saturated,
// --legend, --ip.

#include <ostream>
#include <string_view>
#include <vector>

namespace humigraph {

// Runs one command; 0 on success, 1 with one line on `err` on any failure (no output file
// is left behind then).
int run_chart_tool(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace humigraph
