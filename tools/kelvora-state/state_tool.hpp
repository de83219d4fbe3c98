// The kelvora-state command: one state from options, or a batch of states from CSV or from an
// EPW weather file.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "tools/kelvora-state/byte_io.hpp"

namespace kelvora {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;       // a usage, input or output error
inline constexpr int kExitRowsFailed = 3;  // a batch ran and some of its rows failed

// Runs the command with its arguments (without the program name); "--csv -" reads `in`.
// Closes `out` and reports a failed write like any error: one line on `err`, exit 1.
int run_state_tool(std::span<const std::string_view> args, ByteSource& in, ByteSink& out,
                   std::ostream& err);

}  // namespace kelvora
