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

}  // namespace

std::optional<EnergyBalance> compute_energy_balance(const PropertyData& data, double flow_rate,
                                                    double pressure_pa) {
  const std::size_t points = point_count(data);
  if (points == 0) {
    throw std::invalid_argument("The energy balance needs at least one point");
  }
  const std::size_t last = points - 1;
  const auto first_and_last = [&](std::size_t row) {
    return std::pair{numeric_cell(data, row, 0), numeric_cell(data, row, last)};
  };
  const auto [density_first, density_last] = first_and_last(kDensityRow);
  const auto [enthalpy_first, enthalpy_last] = first_and_last(kEnthalpyRow);
  const auto [dry_bulb_first, dry_bulb_last] = first_and_last(kDryBulbRow);
  const auto [hum_ratio_first, hum_ratio_last] = first_and_last(kHumRatioRow);

  const double mass_flow = (density_first + density_last) / 2.0 * flow_rate / kSecondsPerHour;
  const double enthalpy_change = enthalpy_last - enthalpy_first;
  const double cp_moist = specific_heat_kj((dry_bulb_first + dry_bulb_last) / 2.0, pressure_pa);
  const double temperature_change = dry_bulb_last - dry_bulb_first;
  const double hum_ratio_change = (hum_ratio_last - hum_ratio_first) / 1000.0;
  if (points < 2) {
    return std::nullopt;
  }

  // Adding zero turns a rounded -0.0 (no flow, or a tiny negative power) into 0.0.
  const double total = round_to(mass_flow * enthalpy_change, 2) + 0.0;
  const double sensible = round_to(mass_flow * cp_moist * temperature_change, 2) + 0.0;
  EnergyBalance balance{total, sensible, round_to(total - sensible, 2) + 0.0};
  if (temperature_change == 0.0) {
    balance.sensible = 0LL;
    balance.latent = total;
  }
  if (hum_ratio_change == 0.0) {
    balance.latent = 0LL;
    balance.sensible = total;
  }
  if (has_sign_conflict(hum_ratio_change, balance.latent)) {
    balance.latent = std::string("-");
    balance.sensible = std::string("-");
  }
  return balance;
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
