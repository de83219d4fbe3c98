// The kelvora-state command: one state from options, or a batch of states from CSV.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kelvora {

// Runs the command with its arguments (without the program name); "--csv -" reads `in`.
// Returns the exit status: 0, or 1 after a one-line message on `err`.
int run_state_tool(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                   std::ostream& err);

}  // namespace kelvora
