#pragma once
// Texts about the product and its maker, shared by the About dialog and the PDF report.

#include <string_view>

namespace kelvora {

inline constexpr std::string_view kMakerTagline = "Engineering tools for air, heat and flow";
inline constexpr std::string_view kMakerContactEmail = "contact@merivane.example";
inline constexpr std::string_view kMakerRightsNotice = "© 2026 Merivane. All rights reserved.";
inline constexpr std::string_view kMakerWebAddress = "www.merivane.example";

}  // namespace kelvora
