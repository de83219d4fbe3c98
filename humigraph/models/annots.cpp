/*
 * Reads, checks and writes the annotations of a chart: named points and series, connectors between
 * them and areas around them. Connectors and areas refer to points and series by name, and
 * references to unknown names are dropped, both on the raw JSON and again in the constructor. A
 * second group of loaders takes entries given as dry bulb and relative humidity, sorts them into
 * points and series, and computes humidity ratios at a pressure. Failures are rethrown with the
 * entry's name in front of the field, so an error points to its place in the input.
 */
#include "humigraph/models/annots.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "humigraph/chartdata.hpp"
#include "humigraph/models/validators.hpp"

namespace humigraph {

namespace {

using detail::FieldReader;
using detail::JsonValue;
using Names = std::set<std::string, std::less<>>;

// Keeps the given order and any repeated names, since the order of an area's names is part of its
// data.
std::vector<std::string> known_names_only(const std::vector<std::string>& names,
                                          const Names& known) {
  std::vector<std::string> kept;
  std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
               [&](const std::string& name) { return known.contains(name); });
  return kept;
}

// A missing key or a value that is not an object gives an empty set rather than an error; the
// typed reading later on deals with wrong types.
Names keys_of(const Json& values, std::string_view key) {
  Names names;
  const auto found = values.find(key);
  if (found != values.end() && found->is_object()) {
    for (const auto& [name, value] : found->items()) {
      names.insert(name);
    }
  }
  return names;
}

bool is_known_text(const Json& mapping, std::string_view key, const Names& known) {
  const auto found = mapping.find(key);
  return found != mapping.end() && found->is_string() &&
         known.contains(found->get_ref<const std::string&>());
}

constexpr std::size_t MIN_AREA_POINTS = 3;

// The message spells out the number, so it has to change together with MIN_AREA_POINTS.
void check_area_size(std::size_t count) {
  if (count < MIN_AREA_POINTS) {
    throw ValidationError(std::string(ChartArea::record_name), "point_names",
                          "needs at least 3 point names, got " + std::to_string(count));
  }
}

}  // namespace

// ChartPoint

ChartPoint ChartPoint::from_json(const Json& values) {
  detail::require_object(record_name, values);
  FieldReader reader(record_name, values);
  ChartPoint point;
  point.xy = reader.required<Pair>("xy");
  reader.read("label", point.label);
  reader.read("style", point.style);
  return point;
}

Json ChartPoint::to_json() const {
  return {{"xy", JsonValue<Pair>::write(xy)},
          {"label", JsonValue<std::optional<std::string>>::write(label)},
          {"style", style}};
}

// ChartSeries

ChartSeries::ChartSeries(std::vector<double> x_data, std::vector<double> y_data, Json style,
                         std::optional<std::string> label)
    : x_data(std::move(x_data)),
      y_data(std::move(y_data)),
      style(std::move(style)),
      label(std::move(label)) {
  // Goes through this-> because the parameters of the same names have been moved from by now.
  detail::check_curve_shape(record_name, this->x_data.size(), this->y_data.size());
}

ChartSeries ChartSeries::from_json(const Json& values) {
  detail::require_object(record_name, values);
  // The arrays are parsed in a copy, as the argument is const, and this has to happen before the
  // reader asks for x_data and y_data.
  Json input = values;
  parse_curve_arrays(input, record_name);
  FieldReader reader(record_name, input);
  auto xs = reader.required<std::vector<double>>("x_data");
  auto ys = reader.required<std::vector<double>>("y_data");
  Json style = Json::object();
  std::optional<std::string> label;
  reader.read("style", style);
  reader.read("label", label);
  return ChartSeries(std::move(xs), std::move(ys), std::move(style), std::move(label));
}

Json ChartSeries::to_json() const {
  return {{"x_data", x_data},
          {"y_data", y_data},
          {"style", style},
          {"label", JsonValue<std::optional<std::string>>::write(label)}};
}

// ChartLine

ChartLine ChartLine::from_json(const Json& values) {
  detail::require_object(record_name, values);
  FieldReader reader(record_name, values);
  // Initialisers run in order, so an input lacking both ends is reported for start first.
  ChartLine line{.start = reader.required<std::string>("start"),
                 .end = reader.required<std::string>("end")};
  reader.read("label", line.label);
  reader.read_with("style", line.style, [](const Json& style) {
    return std::make_shared<CurveStyle>(CurveStyle::from_json(style));
  });
  reader.read("outline_marker_width", line.outline_marker_width);
  return line;
}

Json ChartLine::to_json() const {
  // The style is dereferenced without a fallback, so a line must hold one when it is written.
  return {{"start", start},
          {"end", end},
          {"label", JsonValue<std::optional<std::string>>::write(label)},
          {"style", style->to_json()},
          {"outline_marker_width", JsonValue<std::optional<int>>::write(outline_marker_width)}};
}

// ChartArea

ChartArea::ChartArea(std::vector<std::string> point_names, Json line_style, Json fill_style)
    : point_names(std::move(point_names)),
      line_style(std::move(line_style)),
      fill_style(std::move(fill_style)) {
  // Counts the member, not the parameter, which is empty after the move.
  check_area_size(this->point_names.size());
}

ChartArea ChartArea::from_json(const Json& values) {
  detail::require_object(record_name, values);
  FieldReader reader(record_name, values);
  auto names = reader.required<std::vector<std::string>>("point_names");
  Json line_style = Json::object();
  Json fill_style = Json::object();
  reader.read("line_style", line_style);
  reader.read("fill_style", fill_style);
  return ChartArea(std::move(names), std::move(line_style), std::move(fill_style));
}

ChartArea ChartArea::from_tuple(const Json& item) {
  if (!item.is_array()) {
    throw ValidationError(
        std::string(record_name), "",
        "expected [point names, line style, fill style], got " + std::string(item.type_name()));
  }
  static constexpr const char* fields[] = {"point_names", "line_style", "fill_style"};
  Json values = Json::object();
  // Pairs each position with a field name and stops at the shorter list: two elements leave
  // fill_style out, and elements past the third are ignored. An empty array therefore fails in
  // from_json for its missing point_names.
  for (std::size_t i = 0; i < std::min(item.size(), std::size(fields)); ++i) {
    values[fields[i]] = item[i];
  }
  return from_json(values);
}

Json ChartArea::to_json() const {
  return {{"point_names", point_names}, {"line_style", line_style}, {"fill_style", fill_style}};
}

// ChartAnnots

Json& check_connector_and_areas_by_point_name(Json& values) {
  // Connectors and areas may name a point or a series, so both kinds of names form one pool.
  Names known = keys_of(values, "points");
  known.merge(keys_of(values, "series"));

  Json connectors = Json::array();
  if (const auto found = values.find("connectors"); found != values.end() && found->is_array()) {
    for (const Json& connector : *found) {
      // A connector that is not an object or lacks a text for either end is dropped here in
      // silence, before any typed reading could reject it.
      if (connector.is_object() && is_known_text(connector, "start", known) &&
          is_known_text(connector, "end", known)) {
        connectors.push_back(connector);
      }
    }
  }

  Json areas = Json::array();
  if (const auto found = values.find("areas"); found != values.end() && found->is_array()) {
    for (const Json& area : *found) {
      // The end iterator also stands in for an area that is not an object, so one test covers both
      // cases.
      const auto names = area.is_object() ? area.find("point_names") : area.end();
      if (names == area.end() || !names->is_array()) {
        continue;
      }
      Json kept = Json::array();
      for (const Json& name : *names) {
        if (name.is_string() && known.contains(name.get_ref<const std::string&>())) {
          kept.push_back(name);
        }
      }
      // Counted after the filtering: of four names with one unknown, three remain and the area
      // stays with the shorter list; with two unknown it is dropped.
      if (kept.size() >= MIN_AREA_POINTS) {
        Json filtered = area;
        filtered["point_names"] = std::move(kept);
        areas.push_back(std::move(filtered));
      }
    }
  }
  // Both keys are written in every case, so a missing value or one that is not an array ends up as
  // an empty array.
  values["connectors"] = std::move(connectors);
  values["areas"] = std::move(areas);
  return values;
}

// Applies the same filter to typed records, which covers annotations built in code rather than
// read from JSON. The parameters connectors and areas hide the members of the same names, hence
// this-> for the kept ones.
ChartAnnots::ChartAnnots(NamedPoints points, NamedSeries series, std::vector<ChartLine> connectors,
                         std::vector<ChartArea> areas, bool use_scatter)
    : points(std::move(points)), series(std::move(series)), use_scatter(use_scatter) {
  Names known;
  for (const auto& [name, point] : this->points) {
    known.insert(name);
  }
  for (const auto& [name, samples] : this->series) {
    known.insert(name);
  }
  for (ChartLine& connector : connectors) {
    if (known.contains(connector.start) && known.contains(connector.end)) {
      this->connectors.push_back(std::move(connector));
    }
  }
  for (ChartArea& area : areas) {
    std::vector<std::string> kept = known_names_only(area.point_names, known);
    if (kept.size() >= MIN_AREA_POINTS) {
      // The count is taken before the area is changed or moved, so a dropped area is simply left
      // behind in the parameter.
      area.point_names = std::move(kept);
      this->areas.push_back(std::move(area));
    }
  }
}

namespace {

template <typename Record>
nlohmann::ordered_map<std::string, Record> read_named(const Json& values) {
  if (!values.is_object()) {
    detail::wrong_type("an object", values);
  }
  nlohmann::ordered_map<std::string, Record> records;
  for (const auto& [name, value] : values.items()) {
    try {
      records.emplace(name, Record::from_json(value));
    } catch (const ValidationError& nested) {
      // Builds the path from the outside in: a failure in field xy of entry p1 is reported as
      // p1.xy, and one without a field as p1.
      throw ValidationError(nested.record(),
                            nested.field().empty() ? name : name + "." + nested.field(),
                            nested.message());
    }
  }
  return records;
}

template <typename Record>
Json write_named(const nlohmann::ordered_map<std::string, Record>& records) {
  Json written = Json::object();
  for (const auto& [name, record] : records) {
    written[name] = record.to_json();
  }
  return written;
}

}  // namespace

ChartAnnots ChartAnnots::from_json(const Json& values) {
  detail::require_object(record_name, values);
  Json input = values;
  // Filtering comes before the typed reading, so a connector with an unknown end is dropped even
  // if its other fields would not pass validation.
  check_connector_and_areas_by_point_name(input);
  FieldReader reader(record_name, input);
  NamedPoints points;
  NamedSeries series;
  std::vector<ChartLine> connectors;
  std::vector<ChartArea> areas;
  bool use_scatter = false;
  reader.read_with("points", points, read_named<ChartPoint>);
  reader.read_with("series", series, read_named<ChartSeries>);
  reader.read("connectors", connectors);
  reader.read("areas", areas);
  reader.read("use_scatter", use_scatter);
  return ChartAnnots(std::move(points), std::move(series), std::move(connectors), std::move(areas),
                     use_scatter);
}

Json ChartAnnots::to_json() const {
  return {{"points", write_named(points)},
          {"series", write_named(series)},
          {"connectors", JsonValue<std::vector<ChartLine>>::write(connectors)},
          {"areas", JsonValue<std::vector<ChartArea>>::write(areas)},
          {"use_scatter", use_scatter}};
}

// Looks among the points first, so a point hides a series of the same name. A series is
// represented by its first sample, and a name found in neither throws.
Pair ChartAnnots::get_point_by_name(const std::string& key) const {
  if (const auto point = points.find(key); point != points.end()) {
    return point->second.xy;
  }
  if (const auto samples = series.find(key); samples != series.end()) {
    return {samples->second.x_data.front(), samples->second.y_data.front()};
  }
  throw std::out_of_range("No point or series named '" + key + "'");
}

// Loaders

Json default_point_style() {
  // The outer list becomes an object because each of its elements is a pair that starts with a
  // string, while the four colour numbers stay an array.
  return {{"marker", "o"}, {"markersize", 10}, {"color", {1.0, 0.8, 0.1, 0.8}}, {"linewidth", 0}};
}

namespace {

// The dry-bulb part and the relative-humidity part of one entry, with its own style and label.
struct PointInput {
  // References and pointers into the caller's JSON: the input must outlive this record, and
  // nothing is copied until the values are read.
  const Json& dry_bulb;
  const Json& relative_humidity;
  const Json* style = nullptr;
  const Json* label = nullptr;
};

// Runs `load` for the entry `name`, naming the entry in any failure.
template <typename Load>
auto named_entry(std::string_view record, const std::string& name, Load load) {
  try {
    return load();
  } catch (const ValidationError& error) {
    // A ValidationError already carries a record and field path, so only the name is put in front.
    // A plain invalid_argument has neither and takes the record given by the caller.
    throw ValidationError(error.record(), error.field().empty() ? name : name + "." + error.field(),
                          error.message());
  } catch (const std::invalid_argument& error) {
    throw ValidationError(std::string(record), name, error.what());
  }
}

// Keys of the entry win over the base: a base with marker "o" and markersize 10, updated with
// markersize 4, keeps the marker and gets size 4.
Json entry_style(const Json& base_style, const Json& own_style) {
  Json style = base_style;
  style.update(JsonValue<Json>::read(own_style));
  return style;
}

Json own_style(const Json* style) {
  return style != nullptr ? *style : Json::object();
}

std::optional<std::string> entry_label(const Json* label) {
  return label != nullptr ? JsonValue<std::optional<std::string>>::read(*label) : std::nullopt;
}

DbtRhSeries read_series(const std::string& name, const PointInput& input) {
  std::vector<double> temps = JsonValue<std::vector<double>>::read(input.dry_bulb);
  // A single relative humidity holds for the whole series: dry bulbs 20, 25 and 30 with the value
  // 50 give 50 three times. The dry bulbs must be read first because their count sets the length.
  std::vector<double> rel_hums =
      input.relative_humidity.is_array()
          ? JsonValue<std::vector<double>>::read(input.relative_humidity)
          : std::vector<double>(temps.size(), JsonValue<double>::read(input.relative_humidity));
  return {.name = name,
          .dry_bulbs = std::move(temps),
          .rel_hums = std::move(rel_hums),
          .style = own_style(input.style),
          .label = entry_label(input.label)};
}

DbtRhPoint read_point(const std::string& name, const PointInput& input) {
  return {.name = name,
          .dbt_rh = {JsonValue<double>::read(input.dry_bulb),
                     JsonValue<double>::read(input.relative_humidity)},
          .style = own_style(input.style),
          .label = entry_label(input.label)};
}

ChartSeries load_series(hygrocalc::UnitSystem units, const DbtRhSeries& series, double pressure,
                        const Json& base_style) {
  // The humidity ratios computed here become the y values and the dry bulbs are kept as x, which
  // turns the entry into chart coordinates.
  std::vector<double> ws =
      gen_points_in_constant_relative_humidity(units, series.dry_bulbs, series.rel_hums, pressure);
  return ChartSeries(series.dry_bulbs, std::move(ws), entry_style(base_style, series.style),
                     series.label);
}

ChartPoint load_point(hygrocalc::UnitSystem units, const DbtRhPoint& point, double pressure,
                      const Json& base_style) {
  const auto [temp, rel_hum] = point.dbt_rh;
  // The generator works on a list of temperatures, so the single one is wrapped and the only
  // result taken.
  const double w = gen_points_in_constant_relative_humidity(units, std::vector<double>{temp},
                                                            rel_hum, pressure)[0];
  return {.xy = {temp, w}, .label = point.label, .style = entry_style(base_style, point.style)};
}

// The result points into the mapping and is valid only as long as that stays unchanged; null means
// the key is absent.
const Json* find_key(const Json& mapping, std::string_view key) {
  const auto found = mapping.find(key);
  return found != mapping.end() ? &*found : nullptr;
}

// The entry's parts, or none for a value of no known form.
std::optional<PointInput> point_input(const std::string& name, const Json& data) {
  // Two forms are understood: an object such as {"xy": [20, 50]} with optional style and label,
  // and a bare array [20, 50], which leaves both of those null.
  if (data.is_object()) {
    const Json* xy = find_key(data, "xy");
    if (xy == nullptr || !xy->is_array() || xy->size() < 2) {
      // The entry's name is already part of the field here, which is why the caller runs this
      // function outside named_entry; inside it the name would appear twice.
      throw ValidationError(
          std::string(ChartPoint::record_name), name + ".xy",
          xy == nullptr ? "Field required" : "needs a dry-bulb part and a relative humidity");
    }
    return PointInput{(*xy)[0], (*xy)[1], find_key(data, "style"), find_key(data, "label")};
  }
  if (data.is_array()) {
    if (data.size() < 2) {
      throw ValidationError(std::string(ChartPoint::record_name), name,
                            "needs a dry-bulb part and a relative humidity");
    }
    return PointInput{data[0], data[1]};
  }
  // A text, a number or null ends up here, and the caller passes over such an entry without an
  // error.
  return std::nullopt;
}

}  // namespace

std::pair<std::vector<DbtRhPoint>, std::vector<DbtRhSeries>> read_points_dbt_rh(
    const Json& points) {
  if (!points.is_object()) {
    throw ValidationError(
        std::string(ChartPoint::record_name), "",
        "expected a mapping of named points, got " + std::string(points.type_name()));
  }
  std::pair<std::vector<DbtRhPoint>, std::vector<DbtRhSeries>> read;
  for (const auto& item : points.items()) {
    const std::string& name = item.key();
    const std::optional<PointInput> input = point_input(name, item.value());
    if (!input) {
      continue;
    }
    // The dry-bulb part alone decides the kind: an array makes the entry a series, anything else
    // is read as a point.
    if (input->dry_bulb.is_array()) {
      read.second.push_back(
          named_entry(ChartSeries::record_name, name, [&] { return read_series(name, *input); }));
    } else {
      read.first.push_back(
          named_entry(ChartPoint::record_name, name, [&] { return read_point(name, *input); }));
    }
  }
  return read;
}

std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(hygrocalc::UnitSystem units,
                                                       const std::vector<DbtRhPoint>& points,
                                                       const std::vector<DbtRhSeries>& series,
                                                       double pressure,
                                                       const std::optional<Json>& scatter_style) {
  // A given scatter style replaces the default as a whole; the two are not merged.
  const Json base_style = scatter_style ? *scatter_style : default_point_style();
  std::pair<NamedPoints, NamedSeries> loaded;
  for (const DbtRhPoint& point : points) {
    // The point is computed before the insertion, and emplace keeps the first entry of a repeated
    // name, so a later duplicate can still raise an error but never overwrites.
    loaded.first.emplace(point.name, named_entry(ChartPoint::record_name, point.name, [&] {
                           return load_point(units, point, pressure, base_style);
                         }));
  }
  for (const DbtRhSeries& one : series) {
    loaded.second.emplace(one.name, named_entry(ChartSeries::record_name, one.name, [&] {
                            return load_series(units, one, pressure, base_style);
                          }));
  }
  return loaded;
}

std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(hygrocalc::UnitSystem units,
                                                       const Json& points, double pressure,
                                                       const std::optional<Json>& scatter_style) {
  // In this scope read_series is the list of series and hides the function of that name.
  const auto [read_points, read_series] = read_points_dbt_rh(points);
  return load_points_dbt_rh(units, read_points, read_series, pressure, scatter_style);
}

std::pair<std::vector<ChartLine>, std::vector<ChartArea>> load_extra_annots(
    const std::optional<Json>& connectors, const std::optional<Json>& convex_groups) {
  std::pair<std::vector<ChartLine>, std::vector<ChartArea>> loaded;
  // An absent value and a JSON null both mean that there are no connectors.
  if (connectors && !connectors->is_null()) {
    try {
      loaded.first = JsonValue<std::vector<ChartLine>>::read(*connectors);
    } catch (const ValidationError&) {
      // Passed on unchanged to keep its record and field; only the plain invalid_argument below
      // needs to be given a record.
      throw;
    } catch (const std::invalid_argument& error) {
      throw ValidationError(std::string(ChartLine::record_name), "", error.what());
    }
  }
  // Groups that are absent, not an array or empty leave the areas empty, which also makes front()
  // valid below.
  if (!convex_groups || !convex_groups->is_array() || convex_groups->empty()) {
    return loaded;
  }
  const Json& first = convex_groups->front();
  // The first element settles the form of the whole list: objects are read as records, arrays as
  // tuples. An object after a leading array is therefore rejected by from_tuple, and a first
  // element of another kind yields no areas. Names are not compared with any points here; that
  // happens when the annotations are built.
  if (first.is_object()) {
    loaded.second = JsonValue<std::vector<ChartArea>>::read(*convex_groups);
  } else if (first.is_array()) {
    for (const Json& item : *convex_groups) {
      loaded.second.push_back(ChartArea::from_tuple(item));
    }
  }
  return loaded;
}

std::pair<NamedPoints, NamedSeries> load_points_dbt_rh(const Json& points, double pressure,
                                                       const std::optional<Json>& scatter_style) {
  // Uses the unit system selected at the time of the call, so the selection has to be made
  // beforehand.
  return load_points_dbt_rh(selected_unit_system(), points, pressure, scatter_style);
}

}  // namespace humigraph
