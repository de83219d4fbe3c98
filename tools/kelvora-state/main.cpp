#include <iostream>
#include <string_view>
#include <vector>

#include "tools/kelvora-state/state_tool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return kelvora::run_state_tool(args, std::cin, std::cout, std::cerr);
}
