/*
 * Connects the state tool to the process's standard input, output and error, and returns its
 * result as exit status.
 */
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "tools/kelvora-state/state_tool.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  kelvora::FdSource in(STDIN_FILENO, "standard input");
  kelvora::FdSink out(STDOUT_FILENO, "standard output");
  return kelvora::run_state_tool(args, in, out, std::cerr);
}
