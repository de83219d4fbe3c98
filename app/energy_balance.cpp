#include "app/energy_balance.hpp"

#include <stdexcept>

#include "airprops/air.hpp"

namespace kelvora {
namespace {

// Table rows the balance reads.
constexpr std::size_t kDryBulbRow = 1;
constexpr std::size_t kHumRatioRow = 5;
constexpr std::size_t kEnthalpyRow = 6;
constexpr std::size_t kDensityRow = 8;

constexpr double kSecondsPerHour = 3600.0;
constexpr double kZeroCelsiusK = 273.15;

// Specific heat of air in kJ/(kg·K) at the mean temperature (°C) and the pressure (Pa).
double specific_heat_kj(double mean_temperature_c, double pressure_pa) {
  const double cp =
      airprops::PropsSI("Cpmass", "T", mean_temperature_c + kZeroCelsiusK, "P", pressure_pa, "Air");
  return round_to(cp, 4) / 1000.0;
}

bool has_sign_conflict(double hum_ratio_change, const TableValue& latent) {
  const double* value = std::get_if<double>(&latent);
  if (value == nullptr) {
    return false;
  }
  return (hum_ratio_change > 0 && *value < 0) || (hum_ratio_change < 0 && *value > 0);
}

// What a step changes, read from the rounded table values.
struct Changes {
  double enthalpy;     // kJ/kg
  double temperature;  // K
  double hum_ratio;    // kg/kg
  double cp_moist;     // kJ/(kg·K) at the step's mean temperature
};

Changes changes_between(const PropertyData& data, std::size_t from, std::size_t to,
                        double pressure_pa) {
  const auto change = [&](std::size_t row) {
    return numeric_cell(data, row, to) - numeric_cell(data, row, from);
  };
  const double mean_temperature =
      (numeric_cell(data, kDryBulbRow, from) + numeric_cell(data, kDryBulbRow, to)) / 2.0;
  const double enthalpy = change(kEnthalpyRow);
  const double cp_moist = specific_heat_kj(mean_temperature, pressure_pa);
  return {enthalpy, change(kDryBulbRow), change(kHumRatioRow) / 1000.0, cp_moist};
}

// The powers with the special cases: no temperature change, no humidity change, a latent
// power whose sign contradicts the humidity change.
EnergyBalance powers_of(const Changes& changes, double mass_flow) {
  // Adding zero turns a rounded -0.0 (no flow, or a tiny negative power) into 0.0.
  const double total = round_to(mass_flow * changes.enthalpy, 2) + 0.0;
  const double sensible = round_to(mass_flow * changes.cp_moist * changes.temperature, 2) + 0.0;
  EnergyBalance balance{total, sensible, round_to(total - sensible, 2) + 0.0};
  if (changes.temperature == 0.0) {
    balance.sensible = 0LL;
    balance.latent = total;
  }
  if (changes.hum_ratio == 0.0) {
    balance.latent = 0LL;
    balance.sensible = total;
  }
  if (has_sign_conflict(changes.hum_ratio, balance.latent)) {
    balance.latent = std::string("-");
    balance.sensible = std::string("-");
  }
  return balance;
}

std::optional<double> number_of(const TableValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    return *number;
  }
  if (const auto* integer = std::get_if<long long>(&value)) {
    return static_cast<double>(*integer);
  }
  return std::nullopt;
}

// A sum that becomes unknown once one of its terms is.
std::optional<double> add(std::optional<double> sum, std::optional<double> term) {
  return sum && term ? std::optional<double>(*sum + *term) : std::nullopt;
}

}  // namespace

double process_mass_flow(const PropertyData& data, double flow_rate) {
  const std::size_t points = point_count(data);
  if (points == 0) {
    throw std::invalid_argument("The energy balance needs at least one point");
  }
  const double density_first = numeric_cell(data, kDensityRow, 0);
  const double density_last = numeric_cell(data, kDensityRow, points - 1);
  return (density_first + density_last) / 2.0 * flow_rate / kSecondsPerHour;
}

EnergyBalance step_balance(const PropertyData& data, std::size_t from, std::size_t to,
                           double mass_flow, double pressure_pa) {
  return powers_of(changes_between(data, from, to, pressure_pa), mass_flow);
}

std::optional<EnergyBalance> compute_energy_balance(const PropertyData& data, double flow_rate,
                                                    double pressure_pa) {
  const double mass_flow = process_mass_flow(data, flow_rate);
  const std::size_t last = point_count(data) - 1;
  const Changes changes = changes_between(data, 0, last, pressure_pa);
  if (last == 0) {
    return std::nullopt;
  }
  return powers_of(changes, mass_flow);
}

StepTable compute_step_table(const PropertyData& data, double flow_rate,
                             const std::vector<double>& pressures_pa) {
  const std::size_t points = point_count(data);
  if (points < 2 || pressures_pa.size() != points) {
    throw std::invalid_argument("The step table needs two points or more and one pressure each");
  }
  const double mass_flow = process_mass_flow(data, flow_rate);
  StepTable table;
  double total = 0.0;
  std::optional<double> sensible = 0.0;
  std::optional<double> latent = 0.0;
  for (std::size_t to = 1; to < points; ++to) {
    const EnergyBalance& step =
        table.steps.emplace_back(step_balance(data, to - 1, to, mass_flow, pressures_pa[to]));
    total += number_of(step.total).value_or(0.0);
    sensible = add(sensible, number_of(step.sensible));
    latent = add(latent, number_of(step.latent));
  }
  const auto rounded_or_dash = [](std::optional<double> sum) -> TableValue {
    return sum ? TableValue(round_to(*sum, 2)) : TableValue(std::string("-"));
  };
  table.sum = {round_to(total, 2), rounded_or_dash(sensible), rounded_or_dash(latent)};
  return table;
}

TableValue sensible_heat_ratio(const EnergyBalance& balance) {
  const std::optional<double> total = number_of(balance.total);
  const std::optional<double> sensible = number_of(balance.sensible);
  if (!total || !sensible || *total == 0.0) {
    return std::string("-");
  }
  return round_to(*sensible / *total, 2);
}

std::string energy_split_notice(const EnergyBalance& balance) {
  if (!std::holds_alternative<std::string>(balance.sensible)) return {};
  return "Sensible and latent power not shown: total minus sensible power has the opposite sign "
         "of the change in humidity ratio, so the split would be meaningless";
}

std::string energy_label_text(const EnergyBalance& balance) {
  return "Energy (total) " + format_value(balance.total) + " KW\n (sensible) " +
         format_value(balance.sensible) + " KW\n (latent) " + format_value(balance.latent) + " KW";
}

}  // namespace kelvora
