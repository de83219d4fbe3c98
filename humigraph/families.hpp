#pragma once

// The curve families of a chart, each described once: the configuration keys that switch,
// style and label it, the chart model's field that holds its curves, the registry group that
// files what is drawn of it, and its builder. Every place that handles the families in general
// (building, drawing, the model's JSON form, the registry's groups) goes through this table.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "humigraph/chart_entities.hpp"
#include "humigraph/models/config.hpp"
#include "humigraph/models/curves.hpp"
#include "humigraph/work_limits.hpp"

namespace humigraph {

// In the table's order, which is the order of building, of the model's JSON form and of the
// registry's listing.
enum class FamilyKind { dry_bulb, humidity_ratio, relative_humidity, enthalpy, volume, wet_bulb };

// What a builder reads: the configuration, the chart so far (pressure, saturation line) and,
// when the saturation line starts below the bottom edge, the dry bulb where it crosses it.
struct FamilyInputs {
  const ChartConfig& config;
  const HumigraphModel& chart;
  std::optional<double> dbt_min_seen;
  // The configuration's own style records named by the row, shared by the curves.
  std::shared_ptr<CurveStyle> style;
  std::shared_ptr<AnnotationStyle> label_style;
  const std::optional<std::string>& family_label;
};

// How label placement "auto" serves a family's labels: from which end of each line it tries
// places, and in which turn, the families with a lower turn taking their places first.
struct AutoLabels {
  enum class Start { high_x, high_y, low_y };
  Start start;
  int turn;
};

struct FamilyRow {
  FamilyKind kind;
  // The registry group, also the prefix of the family's parameters in most cases.
  std::string_view group;
  // The chart model's field, also the kind written into the family's curves.
  std::string_view model_field;
  std::optional<PsychroCurves> HumigraphModel::*curves;
  ItemGroup ChartRegistry::*items;
  // Configuration keys: the switch and the family label in the parameters, the line style and
  // the label style (none for a family without labels) in the configuration.
  const bool& (ChartParams::*wanted)() const;
  const std::optional<std::string>& (ChartParams::*family_label)() const;
  std::shared_ptr<CurveStyle> (ChartConfig::*style)() const;
  std::shared_ptr<AnnotationStyle> (ChartConfig::*label_style)() const = nullptr;
  // Families are drawn in ascending order of this number; later ones lie on top.
  int drawing_order;
  // None for a family whose labels stay where they were drawn.
  std::optional<AutoLabels> auto_labels = std::nullopt;
  // Refuses the family's own steps, ranges and label positions, and counts what it would
  // build, before anything is built (see work_limits.hpp).
  void (*check_settings)(const ChartParams& params);
  void (*add_work)(const ChartConfig& config, hygrocalc::UnitSystem units, double pressure,
                   std::vector<Work>& works);
  // None when the family lies wholly outside the chart.
  std::optional<PsychroCurves> (*build)(const FamilyInputs& inputs);
};

// Every family, one row each, in the order of FamilyKind.
std::span<const FamilyRow> family_rows();
const FamilyRow& family_row(FamilyKind kind);
// The rows by ascending drawing order.
std::vector<const FamilyRow*> rows_in_drawing_order();
// The rows of families with labels placed automatically, in their turns.
std::vector<const FamilyRow*> rows_in_label_turns();

}  // namespace humigraph
