#pragma once
// Total, sensible and latent power of a process between its first and its newest point.

#include <optional>
#include <string>

#include "app/table_model.hpp"

namespace kelvora {

struct EnergyBalance {
  TableValue total;     // kW, two decimals
  TableValue sensible;  // kW, two decimals; integer 0 or "-" in the special cases
  TableValue latent;    // kW, two decimals; integer 0 or "-" in the special cases
};

// Balance from the rounded values stored in the table, for an air flow in m³/h and the
// pressure (Pa) of the current press. The specific heat is evaluated even for a single
// point, so its failures surface on every press; the result is empty until there are two
// points. Throws std::invalid_argument when the table holds no point.
std::optional<EnergyBalance> compute_energy_balance(const PropertyData& data, double flow_rate,
                                                    double pressure_pa);

// Why the label shows "-" for the sensible and latent power, empty when it does not.
std::string energy_split_notice(const EnergyBalance& balance);

// The three-line text of the energy label.
std::string energy_label_text(const EnergyBalance& balance);

}  // namespace kelvora
