#pragma once
// Total, sensible and latent power of a process between its first and its newest point.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/table_model.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {

using hygrocalc::UnitSystem;

// In IP the powers are in Btu/h, rounded to whole units.
struct EnergyBalance {
  TableValue total;     // kW, two decimals
  TableValue sensible;  // kW, two decimals; integer 0 or "-" in the special cases
  TableValue latent;    // kW, two decimals; integer 0 or "-" in the special cases
};

// Balance from the rounded values stored in the table, for an air flow in m³/h and the
// pressure (Pa) of the current press; in IP a table in IP, cfm and psi. The specific heat is
// evaluated even for a single point, so its failures surface on every press; the result is empty
// until there are two points. Throws std::invalid_argument when the table holds no point.
std::optional<EnergyBalance> compute_energy_balance(const PropertyData& data, double flow_rate,
                                                    double pressure_pa,
                                                    UnitSystem units = UnitSystem::SI);

// Dry-air mass flow (kg/s; IP lb/h) of the whole process: the mean of the first and the newest
// point's density times the flow (m³/h; cfm). Dry air is conserved, so every step uses this
// one figure. Throws std::invalid_argument when the table holds no point.
double process_mass_flow(const PropertyData& data, double flow_rate,
                         UnitSystem units = UnitSystem::SI);

// Balance of one step between two points (0-based columns) of the table, with the given mass
// flow and the pressure (Pa) of the step's end point for the specific heat.
EnergyBalance step_balance(const PropertyData& data, std::size_t from, std::size_t to,
                           double mass_flow, double pressure_pa, UnitSystem units = UnitSystem::SI);

// The balance of every step Pi -> Pi+1 and their sum. The sum's sensible and latent parts
// are "-" when a step's are.
struct StepTable {
  std::vector<EnergyBalance> steps;
  EnergyBalance sum;
};

// Steps of a table of two points or more; pressures_pa holds each point's pressure. Throws
// std::invalid_argument for fewer points or a pressure list of another length.
StepTable compute_step_table(const PropertyData& data, double flow_rate,
                             const std::vector<double>& pressures_pa,
                             UnitSystem units = UnitSystem::SI);

// Sensible / total, two decimals; "-" when the total is zero or the sensible part unknown.
TableValue sensible_heat_ratio(const EnergyBalance& balance);

// Why the label shows "-" for the sensible and latent power, empty when it does not.
std::string energy_split_notice(const EnergyBalance& balance);

// The three-line text of the energy label.
std::string energy_label_text(const EnergyBalance& balance);
// In IP each power in Btu/h with tons of refrigeration and kW beside it:
// "Energy (total) 3412 Btu/h (0.28 tons, 1.0 kW)".
std::string energy_label_text(const EnergyBalance& balance, UnitSystem units);
// A power's number: as format_value, whole Btu/h without ".0" in IP ("-71613").
std::string power_figure(UnitSystem units, const TableValue& power);
// One power as the label and the report write it: "1.5 KW", "3412 Btu/h (0.28 tons, 1.0 kW)".
std::string power_text(UnitSystem units, const TableValue& power);
// "kW" or "Btu/h", for headings.
std::string power_unit(UnitSystem units);

}  // namespace kelvora
