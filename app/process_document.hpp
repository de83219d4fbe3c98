#pragma once
// The process as the user built it: each point as entered (or mixed from two streams), the
// flow rate and the mode, with an undo/redo history. Everything shown (table, chart points,
// powers) is recomputed from it, so a loaded file and an undone edit give the same results as
// the presses that made them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/energy_balance.hpp"
#include "app/state_point.hpp"
#include "app/table_model.hpp"

namespace kelvora {

// A point from the window's entries, as typed, in the unit system they were typed in; it is
// kept so, and converted only when shown in the other system, so switching never drifts.
struct EnteredPoint {
  std::string altitude;  // m (ft)
  std::string dry_bulb;  // °C (°F)
  std::string kind;      // one of kKinds, whatever the units
  std::string value;     // in the unit of the kind
  hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI;
  bool operator==(const EnteredPoint&) const = default;
};

struct PointSpec;

// The adiabatic mixing of two streams, each with its volume flow in m³/h at its own state.
// The streams are kept as they were when mixed, so later edits of the process leave the
// mixed point as it was.
struct MixedPoint {
  std::vector<PointSpec> streams;  // exactly two
  std::array<double, 2> flows_m3h{};
  bool operator==(const MixedPoint&) const = default;
};

struct PointSpec {
  std::string name;  // empty: the point is labelled by its position, "P1", "P2", ...
  std::variant<EnteredPoint, MixedPoint> source;
  bool operator==(const PointSpec&) const = default;
};

enum class ProcessMode { Point, Process };

struct ProcessState {
  ProcessMode mode = ProcessMode::Point;
  std::string flow = "1";         // the flow-rate entry, m³/h (cfm); empty reads as 0
  std::vector<PointSpec> points;  // Point mode: the one point shown, if any
  hygrocalc::UnitSystem flow_units = hygrocalc::UnitSystem::SI;
  bool operator==(const ProcessState&) const = default;
};

// Deepest nesting of mixed points that a process may hold.
inline constexpr std::size_t kMaxMixingDepth = kMaxProcessPoints;

struct EvaluatedPoint {
  StatePoint state;
  std::array<double, kPropertyRowCount> values;  // the table column
};

// The mixed state of two streams at their common pressure: humidity ratio and enthalpy
// weighted by the dry-air mass flows (volume flow / specific volume), the dry bulb from the
// enthalpy relation. Throws std::invalid_argument for streams at different pressures or a
// flow that is not a positive finite number. The states are in `units`; only the ratio of the
// flows matters.
StatePoint mix_streams(const StatePoint& first, double first_flow_m3h, const StatePoint& second,
                       double second_flow_m3h,
                       hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);

// The point's state and table column in `units`, which it selects in the property library; a
// point typed in the other system is converted first (its dry bulb is then shown to two
// decimals). Throws std::invalid_argument (the evaluator's and the library's errors),
// std::domain_error for an altitude above the standard atmosphere.
EvaluatedPoint evaluate_point(const PointSpec& spec,
                              hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);

// The flow entry's number; an empty entry is 0. Throws std::invalid_argument otherwise.
double flow_rate_of(const std::string& flow_text);

// Everything the window shows of a process.
struct ProcessResults {
  std::vector<EvaluatedPoint> points;
  PropertyData table;                                   // reset labels and one column per point
  std::vector<std::pair<double, double>> chart_points;  // (°C, g/kg; °F, gr/lb), unrounded
  std::optional<EnergyBalance> total;                   // first -> last, from two points on
  std::optional<StepTable> steps;                       // from two points on
};

// Evaluates every point and the powers in `units`; a failure names the point
// ("P3: ...") and throws std::invalid_argument.
ProcessResults evaluate_process(const ProcessState& state,
                                hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);

// The state's flow in `units` (m³/h or cfm) as the flow entry shows it there, converted to two
// decimals; an empty entry is 0. Throws std::invalid_argument
// for a text that is not a number.
double flow_rate_in(const ProcessState& state, hygrocalc::UnitSystem units);

// Label of the point at `index` (0-based): its name, or "P" and its position.
std::string point_label(const ProcessState& state, std::size_t index);

// The process with its history. Every change that alters the state is one step of the
// history; consecutive flow edits merge into one step, as typing a number is one change.
class ProcessDocument {
 public:
  const ProcessState& state() const { return state_; }

  // A mode switch starts with no points (also a switch to the mode already chosen).
  void set_mode(ProcessMode mode);
  // Point mode: the one point shown replaces the previous one.
  void show_point(PointSpec point);
  // Throws std::length_error when the process already holds kMaxProcessPoints points.
  void add_point(PointSpec point);
  // These throw std::out_of_range for a point that does not exist.
  void remove_last_point();
  void remove_point(std::size_t index);
  void replace_point(std::size_t index, PointSpec point);
  void set_flow(std::string flow_text, hygrocalc::UnitSystem units = hygrocalc::UnitSystem::SI);
  // A whole new state, as from a file.
  void replace_all(ProcessState state);

  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  std::size_t undo_depth() const { return undo_.size(); }
  std::size_t redo_depth() const { return redo_.size(); }
  // Each throws std::logic_error when there is nothing to undo or redo.
  void undo();
  void redo();

  // Oldest steps are forgotten beyond this depth.
  static constexpr std::size_t kMaxHistory = 200;

 private:
  void commit(ProcessState next, bool flow_edit = false);
  // The index, checked against the points held.
  std::size_t index_in(std::size_t index) const;

  ProcessState state_;
  std::vector<ProcessState> undo_;
  std::vector<ProcessState> redo_;
  bool last_was_flow_edit_ = false;
};

}  // namespace kelvora
