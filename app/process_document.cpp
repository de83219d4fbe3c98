/*
 * Turns the points a user entered or mixed into air states, table columns, chart points and
 * powers, and keeps the editable process with its undo history. evaluate_process takes each point
 * through evaluate_point, which selects the unit system in the property library and then recurses:
 * a typed point is computed from its texts, a mixed one from its two streams. ProcessDocument
 * works apart from this, on the entered data alone; its edits build a changed copy of the state
 * and hand it to commit, which decides whether a history step is due. Undo and redo move whole
 * states between two stacks.
 */
#include "app/process_document.hpp"

#include <cmath>
#include <stdexcept>

#include "app/number_format.hpp"
#include "app/unit_conversion.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace kelvora {
namespace {

// Index of the dry bulb in EvaluatedPoint::values; the pressure is row 0.
constexpr std::size_t kDryBulbRow = 1;

std::string pressure_text(double pressure, UnitSystem units) {
  return units == UnitSystem::SI ? format_number(round_to(pressure / 1000.0, 3)) + " kPa"
                                 : format_number(round_to(pressure, 3)) + " psi";
}

// Two flows of zero would leave the weighted mean in mix_streams without a mass to divide by. A
// NaN gets past the <= test, so isfinite is asked as well.
void check_stream_flow(double flow_m3h) {
  if (!std::isfinite(flow_m3h) || flow_m3h <= 0.0) {
    throw std::invalid_argument("A stream's flow must be a positive number of m³/h, not " +
                                format_number(flow_m3h));
  }
}

// Declared ahead because evaluate_mixed and evaluate_at_depth call each other, once per level of
// nesting.
EvaluatedPoint evaluate_at_depth(const PointSpec& spec, std::size_t depth, UnitSystem units);

EvaluatedPoint evaluate_entered(const EnteredPoint& entered, UnitSystem units) {
  if (entered.units == units) {
    const double pressure = pressure_from_altitude_text(units, entered.altitude);
    const StatePoint state =
        evaluate_entries(units, entered.kind, entered.dry_bulb, entered.value, pressure);
    return {state, table_values(units, state)};
  }
  // The texts have to be read as fields of the system they were typed in, before any conversion:
  // "70" typed in IP is 70 °F and becomes 21.111... °C.
  const UnitSystem typed = entered.units;
  const SecondProperty property = second_property_of(entered.kind);
  const double altitude = parse_entry(altitude_field(typed), entered.altitude);
  const double dry_bulb = parse_entry(dry_bulb_field(typed), entered.dry_bulb);
  const double value = parse_entry(value_field(typed, property), entered.value);
  const double pressure =
      standard_pressure(units, altitude_field(units), convert_altitude(typed, units, altitude));
  // The second value is converted together with the dry bulb as typed, not the converted one,
  // since both still belong to the `typed` system there.
  const StatePoint state =
      evaluate_state(units, property, convert_temperature(typed, units, dry_bulb),
                     convert_second_value(typed, units, property, dry_bulb, value), pressure);
  EvaluatedPoint point{state, table_values(units, state)};
  // 70 °F shows as 21.11 in the column, while state.Tdb keeps 21.111... for the chart point.
  point.values[kDryBulbRow] = round_to(state.Tdb, 2);
  return point;
}

EvaluatedPoint evaluate_mixed(const MixedPoint& mixed, std::size_t depth, UnitSystem units) {
  if (mixed.streams.size() != 2) {
    throw std::invalid_argument("A mixed point needs exactly two streams");
  }
  // Only mixed points count, the outermost at depth 0. With a limit of 10, a chain of ten nested
  // mixes is evaluated and an eleventh is refused, which also bounds the recursion.
  if (depth >= kMaxMixingDepth) {
    throw std::invalid_argument("Mixed points are nested more than " +
                                std::to_string(kMaxMixingDepth) + " deep");
  }
  // Only the streams' states go on. Their table columns, where the dry bulb may be rounded, are
  // dropped, so that rounding does not build up through nested mixes.
  const StatePoint first = evaluate_at_depth(mixed.streams[0], depth + 1, units).state;
  const StatePoint second = evaluate_at_depth(mixed.streams[1], depth + 1, units).state;
  const StatePoint state =
      mix_streams(first, mixed.flows_m3h[0], second, mixed.flows_m3h[1], units);
  EvaluatedPoint point{state, table_values(units, state)};
  // Entered dry bulbs are shown as typed; a computed one gets the wet bulb's two decimals.
  point.values[kDryBulbRow] = round_to(state.Tdb, 2);
  return point;
}

EvaluatedPoint evaluate_at_depth(const PointSpec& spec, std::size_t depth, UnitSystem units) {
  if (const auto* entered = std::get_if<EnteredPoint>(&spec.source)) {
    return evaluate_entered(*entered, units);
  }
  return evaluate_mixed(std::get<MixedPoint>(spec.source), depth, units);
}

std::vector<double> pressures_of(const std::vector<EvaluatedPoint>& points) {
  std::vector<double> pressures;
  pressures.reserve(points.size());
  for (const EvaluatedPoint& point : points) {
    pressures.push_back(point.state.P);
  }
  return pressures;
}

}  // namespace

StatePoint mix_streams(const StatePoint& first, double first_flow_m3h, const StatePoint& second,
                       double second_flow_m3h, UnitSystem units) {
  check_stream_flow(first_flow_m3h);
  check_stream_flow(second_flow_m3h);
  // The comparison is exact, without a tolerance. Streams typed at the same altitude in the same
  // units pass because their pressures come from the same calculation; 0 m and 1000 m give 101.325
  // and 89.875 kPa and are refused.
  if (first.P != second.P) {
    throw std::invalid_argument("The two streams must be at the same pressure, not at " +
                                pressure_text(first.P, units) + " and " +
                                pressure_text(second.P, units));
  }
  // Dry-air mass flows in kg/h; only their ratio matters.
  const double first_mass = first_flow_m3h / first.v;
  // For 1000 m³/h each at v = 0.858205 and 0.901025 the masses are 1165.223 and 1109.847, so
  // humidity ratios of 10 and 20 g/kg give 14.878 rather than the plain mean of 15. In IP the
  // flows stay in m³/h while v is in the IP unit; that scales both masses alike and cancels out in
  // `weighted`.
  const double second_mass = second_flow_m3h / second.v;
  const auto weighted = [&](double a, double b) {
    return (first_mass * a + second_mass * b) / (first_mass + second_mass);
  };
  // Passed on unchanged, so the mix can itself be a stream of another mix and still meet the exact
  // pressure comparison.
  const double P = first.P;
  const double w = weighted(first.w, second.w);
  const double h = weighted(first.h, second.h);
  // The library's enthalpy is in J/kg in SI, in Btu/lb as shown in IP.
  const double library_h = units == UnitSystem::SI ? h * 1000.0 : h;
  // Solved first, because each of the four calls after it takes Tdb.
  const double Tdb = hygrocalc::GetTDryBulbFromEnthalpyAndHumRatio(units, library_h, w);
  const double RH = hygrocalc::GetRelHumFromHumRatio(units, Tdb, w, P) * 100;
  const double Tdp = hygrocalc::GetTDewPointFromHumRatio(units, Tdb, w, P);
  const double Twb = hygrocalc::GetTWetBulbFromHumRatio(units, Tdb, w, P);
  const double v = hygrocalc::GetMoistAirVolume(units, Tdb, w, P);
  return {P, Tdb, Twb, RH, Tdp, w, h, v};
}

EvaluatedPoint evaluate_point(const PointSpec& spec, UnitSystem units) {
  // Selected once, at the outermost point; nested streams are evaluated in the same units, so the
  // recursion does not select again. A direct call of mix_streams makes no such selection.
  hygrocalc::SetUnitSystem(units);
  return evaluate_at_depth(spec, 0, units);
}

double flow_rate_of(const std::string& flow_text) {
  return flow_text.empty() ? 0.0 : parse_number(flow_text);
}

double flow_rate_in(const ProcessState& state, UnitSystem units) {
  // The flow as the entry shows it in these units, so that the powers are those of the figure
  // the user reads.
  return flow_rate_of(flow_text_in(state.flow_units, units, state.flow));
}

ProcessResults evaluate_process(const ProcessState& state, UnitSystem units) {
  ProcessResults results;
  results.table = reset_property_data(units);
  for (std::size_t i = 0; i < state.points.size(); ++i) {
    try {
      // The next emplace_back may move the points held so far, so this reference is used only
      // within its own pass.
      const EvaluatedPoint& point =
          results.points.emplace_back(evaluate_point(state.points[i], units));
      append_point(results.table, point.values);
      results.chart_points.emplace_back(point.state.Tdb,
                                        shown_hum_ratio_scale(units) * point.state.w);
    } catch (const std::exception& error) {
      // Other exception types, such as the std::domain_error for too high an altitude, become
      // std::invalid_argument here, so callers have one type to catch.
      throw std::invalid_argument(point_label(state, i) + ": " + error.what());
    }
  }
  std::optional<double> flow_rate;
  try {
    flow_rate = flow_rate_in(state, units);
  } catch (const std::invalid_argument&) {
    // A flow entry holding only "." while the user types: no powers yet.
  }
  // Without a readable flow the table and chart points are still returned and only the powers stay
  // empty. An empty entry, by contrast, is the number 0 and gives zero powers.
  if (results.points.size() >= 2 && flow_rate) {
    results.total =
        compute_energy_balance(results.table, *flow_rate, results.points.back().state.P, units);
    results.steps =
        compute_step_table(results.table, *flow_rate, pressures_of(results.points), units);
  }
  return results;
}

std::string point_label(const ProcessState& state, std::size_t index) {
  const std::string& name = state.points.at(index).name;
  return name.empty() ? "P" + std::to_string(index + 1) : name;
}

void ProcessDocument::set_mode(ProcessMode mode) {
  ProcessState next = state_;
  next.mode = mode;
  // The flow and its units stay; an undo brings the cleared points back.
  next.points.clear();
  commit(std::move(next));
}

void ProcessDocument::show_point(PointSpec point) {
  ProcessState next = state_;
  next.points = {std::move(point)};
  commit(std::move(next));
}

void ProcessDocument::add_point(PointSpec point) {
  if (state_.points.size() >= kMaxProcessPoints) {
    throw std::length_error("A process holds at most " + std::to_string(kMaxProcessPoints) +
                            " points");
  }
  ProcessState next = state_;
  next.points.push_back(std::move(point));
  commit(std::move(next));
}

void ProcessDocument::remove_last_point() {
  if (state_.points.empty()) {
    throw std::out_of_range("The process holds no point to remove");
  }
  remove_point(state_.points.size() - 1);
}

void ProcessDocument::remove_point(std::size_t index) {
  ProcessState next = state_;
  // index_in throws before commit is reached, so a bad index leaves state and history alone. As
  // `next` is a copy of state_, an index valid in one is valid in the other.
  next.points.erase(next.points.begin() + static_cast<std::ptrdiff_t>(index_in(index)));
  commit(std::move(next));
}

void ProcessDocument::replace_point(std::size_t index, PointSpec point) {
  ProcessState next = state_;
  next.points[index_in(index)] = std::move(point);
  commit(std::move(next));
}

void ProcessDocument::set_flow(std::string flow_text, hygrocalc::UnitSystem units) {
  ProcessState next = state_;
  next.flow = std::move(flow_text);
  next.flow_units = units;
  commit(std::move(next), true);
}

void ProcessDocument::replace_all(ProcessState state) {
  commit(std::move(state));
}

void ProcessDocument::undo() {
  if (undo_.empty()) {
    throw std::logic_error("Nothing to undo");
  }
  redo_.push_back(std::move(state_));
  state_ = std::move(undo_.back());
  undo_.pop_back();
  // Ends a run of flow edits. Otherwise a flow typed right after an undo would count as its
  // continuation, and the state the undo had reached would not be saved.
  last_was_flow_edit_ = false;
}

void ProcessDocument::redo() {
  if (redo_.empty()) {
    throw std::logic_error("Nothing to redo");
  }
  undo_.push_back(std::move(state_));
  state_ = std::move(redo_.back());
  redo_.pop_back();
  last_was_flow_edit_ = false;
}

std::size_t ProcessDocument::index_in(std::size_t index) const {
  if (index >= state_.points.size()) {
    throw std::out_of_range("There is no point P" + std::to_string(index + 1));
  }
  return index;
}

void ProcessDocument::commit(ProcessState next, bool flow_edit) {
  // An edit that changes nothing keeps the redo steps and does not interrupt a run of flow edits.
  if (next == state_) {
    return;
  }
  // In a run of flow edits only the first saves the state before it: going from "1" to "2" to "25"
  // stores the state with "1" once, and a single undo returns to it.
  if (!(flow_edit && last_was_flow_edit_)) {
    undo_.push_back(std::move(state_));
    if (undo_.size() > kMaxHistory) {
      undo_.erase(undo_.begin());
    }
  }
  state_ = std::move(next);
  redo_.clear();
  last_was_flow_edit_ = flow_edit;
  // Typing a flow and then its old value back leaves no step behind.
  if (flow_edit && !undo_.empty() && undo_.back() == state_) {
    // With "1" saved, typing "12" and then "1" arrives back at the saved state. The run ends here,
    // so that the next flow edit saves its own starting state again.
    undo_.pop_back();
    last_was_flow_edit_ = false;
  }
}

}  // namespace kelvora
