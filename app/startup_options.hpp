#pragma once
// The options the window program answers on standard output without opening a window, so
// that they work without a display (help2man reads them at build time).

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace kelvora {

// The exit status when the arguments (without the program name) ask for the help or the
// version, after printing it; nothing when the window is to open. Other arguments are left
// to Qt, which takes options such as -platform.
std::optional<int> answer_startup_option(std::span<const std::string_view> args, std::ostream& out);

}  // namespace kelvora
