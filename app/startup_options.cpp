/*
 * Answers the help and version flags on the given stream with exit status 0. For anything else it
 * prints nothing and returns no status, which tells the caller to open the window.
 */
#include "app/startup_options.hpp"

#include "app/product_info.hpp"

namespace kelvora {
namespace {

constexpr std::string_view kHelp =
    "Usage: kelvora [--help | --version]\n"
    "Open the Kelvora window: the state of moist air after the 2017 ASHRAE Handbook -\n"
    "Fundamentals, chapter 1, from the site altitude, the dry-bulb temperature and one second\n"
    "property (wet-bulb temperature, relative humidity, specific enthalpy or humidity ratio),\n"
    "shown in a table and on a psychrometric chart; air-treatment processes of up to ten\n"
    "points with their total, sensible and latent power at a given air flow in m³/h; and a\n"
    "PDF report of the chart and the table.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Any other argument is passed on to Qt, for example -platform offscreen.\n";

}  // namespace

std::optional<int> answer_startup_option(std::span<const std::string_view> args,
                                         std::ostream& out) {
  // A flag counts only when it stands alone: "--help --version" gets no answer here. The check
  // also guards args[0] below, since an empty span has no first element.
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help" || args[0] == "-h") {
    out << kHelp;
    return 0;
  }
  if (args[0] == "--version") {
    out << version_text("kelvora");
    return 0;
  }
  return std::nullopt;
}

}  // namespace kelvora
