#pragma once

// The project's one JSON type: objects keep their keys in the order given, so style mappings,
// keyword options and configuration files travel as written.

#include <nlohmann/json.hpp>

namespace plotting {

using Json = nlohmann::ordered_json;

}  // namespace plotting
