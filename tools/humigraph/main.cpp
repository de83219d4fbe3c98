#include <iostream>
#include <string_view>
#include <vector>

#include "tools/humigraph/chart_tool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return humigraph::run_chart_tool(args, std::cout, std::cerr);
}
