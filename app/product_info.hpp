#pragma once
// Texts about the product and its maker, shared by the About dialog and the PDF report.

#include <string_view>

namespace kelvora {

inline constexpr std::string_view kMakerWebAddress = "www.merivane.example";

}  // namespace kelvora
