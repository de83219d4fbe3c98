/*
 * Turns rows of a finished property table into the total, sensible and latent power of an air
 * process, in kW or Btu/h. One mass flow, taken from the densities of the first and last point,
 * feeds both the balance over the whole process and the balance of each step. Both read
 * differences between two table columns and pass them to the same special-case rules, which may
 * replace a power with an integer zero or a dash. The text functions and the sensible heat ratio
 * therefore have to accept a number, an integer or text in a power. No state is kept between
 * calls.
 */
#include "app/energy_balance.hpp"

#include <stdexcept>

#include "airprops/air.hpp"
#include "app/unit_conversion.hpp"

namespace kelvora {
namespace {

// Table rows the balance reads.
constexpr std::size_t kDryBulbRow = 1;
constexpr std::size_t kHumRatioRow = 5;
constexpr std::size_t kEnthalpyRow = 6;
constexpr std::size_t kDensityRow = 8;

constexpr double kSecondsPerHour = 3600.0;
constexpr double kMinutesPerHour = 60.0;
constexpr double kZeroCelsiusK = 273.15;
constexpr double kKjPerKgKPerBtuPerLbF = 4.1868;

// Specific heat of air in kJ/(kg·K) at the mean temperature (°C) and the pressure (Pa); in IP
// in Btu/(lb·°F) at °F and psi.
double specific_heat(UnitSystem units, double mean_temperature, double pressure) {
  // The property call takes kelvin and pascals, so IP inputs are converted first and the result is
  // converted back at the end.
  const double kelvin =
      convert_temperature(units, UnitSystem::SI, mean_temperature) + kZeroCelsiusK;
  const double pascals = is_si(units) ? pressure : pressure * kPascalsPerPsi;
  const double cp = airprops::PropsSI("Cpmass", "T", kelvin, "P", pascals, "Air");
  // The library returns J/(kg·K); rounding to four decimals comes before the division, so the kJ
  // value keeps seven decimals.
  const double kj = round_to(cp, 4) / 1000.0;
  return is_si(units) ? kj : kj / kKjPerKgKPerBtuPerLbF;
}

// kW to two decimals; Btu/h to whole units.
int power_decimals(UnitSystem units) {
  return is_si(units) ? 2 : 0;
}

// An integer zero or a dash holds no double and so never conflicts; a latent power or humidity
// change of exactly zero does not either.
bool has_sign_conflict(double hum_ratio_change, const TableValue& latent) {
  const double* value = std::get_if<double>(&latent);
  if (value == nullptr) {
    return false;
  }
  return (hum_ratio_change > 0 && *value < 0) || (hum_ratio_change < 0 && *value > 0);
}

// What a step changes, read from the rounded table values (IP: Btu/lb, °F, lb/lb, Btu/(lb·°F)).
struct Changes {
  double enthalpy;     // kJ/kg
  double temperature;  // K
  double hum_ratio;    // kg/kg
  double cp_moist;     // kJ/(kg·K) at the step's mean temperature
  UnitSystem units;
};

// Every change is the value at `to` minus the value at `from`, so heating and humidifying come out
// positive. The humidity ratio is divided by its display scale to get kg/kg or lb/lb. The pressure
// matters only for the specific heat.
Changes changes_between(const PropertyData& data, std::size_t from, std::size_t to,
                        double pressure_pa, UnitSystem units) {
  const auto change = [&](std::size_t row) {
    return numeric_cell(data, row, to) - numeric_cell(data, row, from);
  };
  const double mean_temperature =
      (numeric_cell(data, kDryBulbRow, from) + numeric_cell(data, kDryBulbRow, to)) / 2.0;
  const double enthalpy = change(kEnthalpyRow);
  const double cp_moist = specific_heat(units, mean_temperature, pressure_pa);
  return {enthalpy, change(kDryBulbRow), change(kHumRatioRow) / shown_hum_ratio_scale(units),
          cp_moist, units};
}

// The powers with the special cases: no temperature change, no humidity change, a latent
// power whose sign contradicts the humidity change.
EnergyBalance powers_of(const Changes& changes, double mass_flow) {
  // Adding zero turns a rounded -0.0 (no flow, or a tiny negative power) into 0.0.
  const int decimals = power_decimals(changes.units);
  // In SI, kg/s times kJ/kg gives kW; in IP, lb/h times Btu/lb gives Btu/h.
  const double total = round_to(mass_flow * changes.enthalpy, decimals) + 0.0;
  const double sensible =
      round_to(mass_flow * changes.cp_moist * changes.temperature, decimals) + 0.0;
  // Latent power is the remainder of the two rounded powers, so the three shown figures add up.
  // With 1.2 kg/s, 10 kJ/kg, 5 K and 1.006 kJ/(kg·K), total is 12.00, sensible 6.04 and latent
  // 5.96.
  EnergyBalance balance{total, sensible, round_to(total - sensible, decimals) + 0.0};
  // The exact comparison works because equal table cells subtract to exactly zero. All the power
  // then counts as latent.
  if (changes.temperature == 0.0) {
    balance.sensible = 0LL;
    balance.latent = total;
  }
  // Runs after the temperature case and overrides it: when neither value changes, latent is the
  // integer zero and sensible takes the total.
  if (changes.hum_ratio == 0.0) {
    balance.latent = 0LL;
    balance.sensible = total;
  }
  // Checked last, on the final latent power. A total of 5.00 with a sensible 5.20 leaves -0.20
  // latent; if the humidity ratio rose, both parts become dashes while the total stays.
  if (has_sign_conflict(changes.hum_ratio, balance.latent)) {
    balance.latent = std::string("-");
    balance.sensible = std::string("-");
  }
  return balance;
}

// Text, such as the dash, gives no value.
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

double process_mass_flow(const PropertyData& data, double flow_rate, UnitSystem units) {
  const std::size_t points = point_count(data);
  // Must come before the density reads, since `points - 1` would wrap around for an empty table.
  if (points == 0) {
    throw std::invalid_argument("The energy balance needs at least one point");
  }
  const double density_first = numeric_cell(data, kDensityRow, 0);
  const double density_last = numeric_cell(data, kDensityRow, points - 1);
  const double mean_density = (density_first + density_last) / 2.0;
  // SI divides an hourly volume flow down to kg/s: 1.2 kg/m³ at 3000 m³/h is 1.0 kg/s. IP scales a
  // per-minute flow up to lb/h: 0.075 lb/ft³ at 1000 ft³/min is 4500 lb/h.
  return is_si(units) ? mean_density * flow_rate / kSecondsPerHour
                      : mean_density * flow_rate * kMinutesPerHour;
}

EnergyBalance step_balance(const PropertyData& data, std::size_t from, std::size_t to,
                           double mass_flow, double pressure_pa, UnitSystem units) {
  return powers_of(changes_between(data, from, to, pressure_pa, units), mass_flow);
}

std::optional<EnergyBalance> compute_energy_balance(const PropertyData& data, double flow_rate,
                                                    double pressure_pa, UnitSystem units) {
  const double mass_flow = process_mass_flow(data, flow_rate, units);
  // Cannot wrap around, because process_mass_flow has already thrown for an empty table.
  const std::size_t last = point_count(data) - 1;
  const Changes changes = changes_between(data, 0, last, pressure_pa, units);
  // A single point has no change to balance, but its cells and specific heat have been read by
  // now, so an exception from those reads still reaches the caller.
  if (last == 0) {
    return std::nullopt;
  }
  return powers_of(changes, mass_flow);
}

StepTable compute_step_table(const PropertyData& data, double flow_rate,
                             const std::vector<double>& pressures_pa, UnitSystem units) {
  const std::size_t points = point_count(data);
  if (points < 2 || pressures_pa.size() != points) {
    throw std::invalid_argument("The step table needs two points or more and one pressure each");
  }
  // The same mass flow serves every step, whatever the densities at the points between.
  const double mass_flow = process_mass_flow(data, flow_rate, units);
  StepTable table;
  double total = 0.0;
  std::optional<double> sensible = 0.0;
  std::optional<double> latent = 0.0;
  for (std::size_t to = 1; to < points; ++to) {
    // Each step uses the pressure of its end point; the first pressure only counts towards the
    // size check.
    const EnergyBalance& step = table.steps.emplace_back(
        step_balance(data, to - 1, to, mass_flow, pressures_pa[to], units));
    total += number_of(step.total).value_or(0.0);
    // One dashed step makes this sum a dash for good, and the latent one with it, since powers_of
    // dashes both together. The total keeps adding up.
    sensible = add(sensible, number_of(step.sensible));
    latent = add(latent, number_of(step.latent));
  }
  const int decimals = power_decimals(units);
  const auto rounded_or_dash = [decimals](std::optional<double> sum) -> TableValue {
    return sum ? TableValue(round_to(*sum, decimals)) : TableValue(std::string("-"));
  };
  // Sums the rounded steps, so it can differ from the balance over the whole process: two steps of
  // 0.004 kW each add up to 0.00, while 0.008 kW in one go rounds to 0.01.
  table.sum = {round_to(total, decimals), rounded_or_dash(sensible), rounded_or_dash(latent)};
  return table;
}

TableValue sensible_heat_ratio(const EnergyBalance& balance) {
  const std::optional<double> total = number_of(balance.total);
  const std::optional<double> sensible = number_of(balance.sensible);
  // A dash stands in for a ratio that would divide by zero or lacks a known sensible power.
  if (!total || !sensible || *total == 0.0) {
    return std::string("-");
  }
  // Not limited to 0 to 1: sensible 6 kW with latent -2 kW gives 6 / 4 = 1.5.
  return round_to(*sensible / *total, 2);
}

std::string energy_split_notice(const EnergyBalance& balance) {
  // Testing the sensible power is enough, as both parts are dashed together.
  if (!std::holds_alternative<std::string>(balance.sensible)) return {};
  return "Sensible and latent power not shown: total minus sensible power has the opposite sign "
         "of the change in humidity ratio, so the split would be meaningless";
}

std::string energy_label_text(const EnergyBalance& balance) {
  return "Energy (total) " + format_value(balance.total) + " KW\n (sensible) " +
         format_value(balance.sensible) + " KW\n (latent) " + format_value(balance.latent) + " KW";
}

// Only a double in IP takes the plain number format; the integer zero and the dash go through
// format_value in both systems.
std::string power_figure(UnitSystem units, const TableValue& power) {
  const auto* btu_per_hour = std::get_if<double>(&power);
  return is_si(units) || btu_per_hour == nullptr ? format_value(power)
                                                 : format_plain_number(*btu_per_hour);
}

std::string power_text(UnitSystem units, const TableValue& power) {
  if (is_si(units)) return format_value(power) + " KW";
  const auto* btu_per_hour = std::get_if<double>(&power);
  // An integer zero or a dash gets the unit alone, without the converted figures in brackets.
  if (btu_per_hour == nullptr) return format_value(power) + " Btu/h";
  // Adding zero again clears a -0.0, which a small negative power can round to. As an example of
  // both conversions, 12000 Btu/h gives 1 ton and 3.52 kW.
  const double kw = round_to(*btu_per_hour * kWattsPerBtuPerHour / 1000.0, 2) + 0.0;
  const double tons = round_to(*btu_per_hour / kBtuPerHourPerTon, 2) + 0.0;
  return power_figure(units, power) + " Btu/h (" + format_number(tons) + " tons, " +
         format_number(kw) + " kW)";
}

std::string energy_label_text(const EnergyBalance& balance, UnitSystem units) {
  if (is_si(units)) return energy_label_text(balance);
  return "Energy (total) " + power_text(units, balance.total) + "\n (sensible) " +
         power_text(units, balance.sensible) + "\n (latent) " + power_text(units, balance.latent);
}

std::string power_unit(UnitSystem units) {
  return is_si(units) ? "kW" : "Btu/h";
}

}  // namespace kelvora
