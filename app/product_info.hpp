#pragma once
// Texts about the product and its maker, shared by the About dialog, the PDF report and the
// programs' --version. KELVORA_VERSION comes from the project version in CMakeLists.txt.

#include <string>
#include <string_view>

namespace kelvora {

inline constexpr std::string_view kVersion = KELVORA_VERSION;

inline constexpr std::string_view kMakerTagline = "Engineering tools for air, heat and flow";
inline constexpr std::string_view kMakerContactEmail = "contact@merivane.example";
inline constexpr std::string_view kMakerRightsNotice =
    "© 2026 Merivane. Released under the MIT licence.";
inline constexpr std::string_view kMakerWebAddress = "www.merivane.example";

// What every program prints for --version: its name and version, then the copyright and the
// licence in the form help2man turns into the manual page's COPYRIGHT section.
inline std::string version_text(std::string_view program) {
  return std::string(program) + " " + std::string(kVersion) +
         "\n"
         "Copyright (C) 2026 Merivane\n"
         "Licence: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace kelvora
