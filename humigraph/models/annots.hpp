#pragma once

// User data drawn over a chart: named points, series of points, connectors between two named
// points and convex areas spanned by named points, and the loaders that turn (dry bulb,
// relative humidity) input into these records at the chart's pressure.
//
// Coordinates are chart units (dry bulb, humidity ratio in g/kg or grains/lb). The records are
// validated when built but not change-tracked.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "humigraph/models/base.hpp"
#include "humigraph/models/styles.hpp"
#include "hygrocalc/hygrocalc.hpp"

namespace humigraph {

// One point; `style` holds plotting options of its marker, passed on unvalidated.
struct ChartPoint {
  static constexpr std::string_view record_name = "ChartPoint";

  static ChartPoint from_json(const Json& values);
  Json to_json() const;

  Pair xy{};
  std::optional<std::string> label{};
  Json style = Json::object();
};

// Samples drawn as one item.
class ChartSeries {
 public:
  static constexpr std::string_view record_name = "ChartSeries";

  // Both arrays must have the same length, at least 1 ("Invalid shape: (n_x, n_y)").
  ChartSeries(std::vector<double> x_data, std::vector<double> y_data, Json style = Json::object(),
              std::optional<std::string> label = std::nullopt);
  static ChartSeries from_json(const Json& values);
  Json to_json() const;

  std::vector<double> x_data;
  std::vector<double> y_data;
  Json style;
  std::optional<std::string> label;
};

// A connector between two named points (or series, standing for their first sample).
struct ChartLine {
  static constexpr std::string_view record_name = "ChartLine";

  // "start" and "end" are required; "style" goes through the CurveStyle rules (short keys,
  // colour parsing).
  static ChartLine from_json(const Json& values);
  Json to_json() const;

  std::string start;
  std::string end;
  std::optional<std::string> label{};
  std::shared_ptr<CurveStyle> style = std::make_shared<CurveStyle>();
  // Width of a faint halo along the connector; absent or 0 draws none.
  std::optional<int> outline_marker_width{};
};

// The convex hull of three or more named points. Its styles are kept as given (not reduced).
class ChartArea {
 public:
  static constexpr std::string_view record_name = "ChartArea";

  explicit ChartArea(std::vector<std::string> point_names, Json line_style = Json::object(),
                     Json fill_style = Json::object());
  static ChartArea from_json(const Json& values);
  // The older triple form [point names, line style, fill style]; missing styles stay empty.
  static ChartArea from_tuple(const Json& item);
  Json to_json() const;

  std::vector<std::string> point_names;
  Json line_style;
  Json fill_style;
};

// Name → record, in input order.
using NamedPoints = nlohmann::ordered_map<std::string, ChartPoint>;
using NamedSeries = nlohmann::ordered_map<std::string, ChartSeries>;

// Keeps the connectors whose both ends are names of "points" or "series" and the areas that
// still name at least three of them once unknown names are taken out (order and repeats
// kept); the rest is dropped silently. Missing lists become empty ones. Returns `values`.
Json& check_connector_and_areas_by_point_name(Json& values);

// All annotations of one drawing. Connectors and areas that name points not loaded are
// dropped on construction, by the same rule as check_connector_and_areas_by_point_name.
class ChartAnnots {
 public:
  static constexpr std::string_view record_name = "ChartAnnots";

  explicit ChartAnnots(NamedPoints points = {}, NamedSeries series = {},
                       std::vector<ChartLine> connectors = {}, std::vector<ChartArea> areas = {},
                       bool use_scatter = false);
  static ChartAnnots from_json(const Json& values);
  Json to_json() const;

  // The xy of the point of that name, else the first sample of the series of that name.
  // Any other name throws std::out_of_range.
  Pair get_point_by_name(const std::string& key) const;

  NamedPoints points;
  NamedSeries series;
  std::vector<ChartLine> connectors;
  std::vector<ChartArea> areas;
  // Points and series are drawn as scatter marks rather than lines.
  bool use_scatter;
};

// {"marker": "o", "markersize": 10, "color": [1.0, 0.8, 0.1, 0.8], "linewidth": 0}.
Json default_point_style();

// A point given by dry bulb and relative humidity, before it is placed on a chart.
struct DbtRhPoint {
  std::string name{};
  // Dry bulb (°C; °F for IP) and relative humidity in percent (clamped to 0..100).
  Pair dbt_rh{};
  // Marker options; its keys win over the base style.
  Json style = Json::object();
  std::optional<std::string> label{};
};

// A series given by dry bulbs and their relative humidities, drawn as one item.
struct DbtRhSeries {
  std::string name{};
  std::vector<double> dry_bulbs{};
  // One relative humidity (%) per dry bulb.
  std::vector<double> rel_hums{};
  Json style = Json::object();
  std::optional<std::string> label{};
};

// Points and series from a mapping name → input, read in order by the first form that fits:
//   {"xy": [[t1, t2, ...], rh or [rh1, rh2, ...]], "style": {...}, "label": "..."}: a series;
//   {"xy": [t, rh], "style": {...}, "label": "..."}: a point;
//   [[t1, t2, ...], rh or [...]] or [t, rh]: a series or a point with the base style, no label;
//   anything else is skipped. A single rh of a series stands for every dry bulb.
// A mapping without "xy" or a list of fewer than two elements throws ValidationError.
std::pair<std::vector<DbtRhPoint>, std::vector<DbtRhSeries>> read_points_dbt_rh(const Json& points);

// Points and series placed in chart units: the humidity ratios are computed at `pressure`
// (library units), in the given unit system or the library's selection. The base style is
// `scatter_style` when given, else default_point_style(); an entry's own style keys win. A
// repeated name keeps its first entry. The mapping form reads its input with read_points_dbt_rh.
std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(
    hygrocalc::UnitSystem units, const std::vector<DbtRhPoint>& points,
    const std::vector<DbtRhSeries>& series, double pressure,
    const std::optional<Json>& scatter_style = std::nullopt);
std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(
    const Json& points, double pressure, const std::optional<Json>& scatter_style = std::nullopt);
std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(
    hygrocalc::UnitSystem units, const Json& points, double pressure,
    const std::optional<Json>& scatter_style = std::nullopt);

// Connectors from a list of ChartLine mappings; areas from a list of ChartArea mappings or of
// triples, decided by the first element (anything else gives no areas). Absent, null or empty
// gives none.
std::pair<std::vector<ChartLine>, std::vector<ChartArea>> load_extra_annots(
    const std::optional<Json>& connectors = std::nullopt,
    const std::optional<Json>& convex_groups = std::nullopt);

}  // namespace humigraph
