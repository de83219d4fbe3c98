/*
 * Writes a process as JSON text and reads such text back into a ProcessState. Points are kept as
 * the texts that were typed, not as computed states, and a mixed point nests its two streams in
 * the same form, so writing and reading are both recursive. Reading is strict: ObjectReader holds
 * one object together with its path in the file, and a wrong type, a missing or unknown field or
 * an unreadable number is refused with that path. Units and mode are read before the fields whose
 * meaning or limits depend on them.
 */
#include "app/process_file.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "plotting/json.hpp"

namespace kelvora {
namespace {

using plotting::Json;

// Counted in bytes, not characters: "é" takes two in UTF-8.
constexpr std::size_t kMaxTextLength = 64;
constexpr std::string_view kModePoint = "Point";
constexpr std::string_view kModeProcess = "Process";

// The units the texts are in; a file in other units is refused rather than misread. A point
// typed in IP says so with "units": "IP" (ft, °F, the kind's IP unit), an IP flow with
// "flow_units": "cfm".
const Json& units_json() {
  // One object serves both the writer and the comparison in the reader, so the two cannot drift
  // apart. It stays the same in files that hold IP points.
  static const Json units = {{"altitude", "m"}, {"dry_bulb", "°C"}, {"flow", "m3/h"}};
  return units;
}
constexpr std::string_view kIpPoint = "IP";
// Accepted on reading but not written: point_json leaves "units" out for SI, the default of
// EnteredPoint.
constexpr std::string_view kSiPoint = "SI";
constexpr std::string_view kCfm = "cfm";
constexpr std::string_view kCubicMetresPerHour = "m3/h";

// Declared as never returning, which lets read_mode end with a call to it and lets `field`
// dereference its iterator after the check.
[[noreturn]] void refuse(const std::string& where, const std::string& problem) {
  throw ProcessFileError(where + ": " + problem);
}

// Quotes and escapes a text for a message, so that an empty one can still be seen.
std::string as_json(std::string_view text) {
  return Json(text).dump();
}

Json point_json(const PointSpec& point);

Json mixed_json(const MixedPoint& mixed) {
  Json streams = Json::array();
  for (std::size_t i = 0; i < mixed.streams.size(); ++i) {
    // at(i) throws for a third stream instead of reading past the two flows.
    streams.push_back({{"point", point_json(mixed.streams[i])}, {"flow", mixed.flows_m3h.at(i)}});
  }
  return streams;
}

Json point_json(const PointSpec& point) {
  // The name is written even when empty, because read_point requires the field.
  Json json = {{"name", point.name}};
  if (const auto* entered = std::get_if<EnteredPoint>(&point.source)) {
    json["altitude"] = entered->altitude;
    json["dry_bulb"] = entered->dry_bulb;
    json["kind"] = entered->kind;
    json["value"] = entered->value;
    if (entered->units == hygrocalc::UnitSystem::IP) json["units"] = kIpPoint;
  } else {
    json["mix"] = mixed_json(std::get<MixedPoint>(point.source));
  }
  return json;
}

// Reads one JSON object whose keys must all be known.
class ObjectReader {
 public:
  ObjectReader(const Json& json, std::string where) : json_(json), where_(std::move(where)) {
    if (!json_.is_object()) {
      refuse(where_, "must be an object");
    }
  }

  // Makes a misspelt field an error instead of passing over it. Missing fields are not looked for
  // here; `field` finds them when they are read.
  void allow_only(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : json_.items()) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        refuse(where_, "unknown field " + as_json(key));
      }
    }
  }

  bool has(const char* key) const { return json_.contains(key); }
  std::string path(const char* key) const { return where_ + "." + key; }

  const Json& field(const char* key) const {
    const auto found = json_.find(key);
    if (found == json_.end()) {
      refuse(where_, "the field " + as_json(key) + " is missing");
    }
    return *found;
  }

  std::string text(const char* key) const {
    const Json& value = field(key);
    if (!value.is_string()) {
      refuse(path(key), "must be a text");
    }
    std::string result = value.get<std::string>();
    if (result.size() > kMaxTextLength) {
      refuse(path(key), "is longer than " + std::to_string(kMaxTextLength) + " bytes");
    }
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there, below
    // 0x20, and "é" would be refused as a control character.
    if (std::any_of(result.begin(), result.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      refuse(path(key), "holds a control character");
    }
    return result;
  }

  // A text that reads as a number of the field, as the window's entry would read it.
  std::string entry_text(const char* key, const EntryField& field, bool may_be_empty) const {
    std::string result = text(key);
    if (result.empty() && may_be_empty) {
      return result;
    }
    try {
      // Parsed only as a check. The text itself is returned, so "25.0" is still "25.0" when the
      // file is written again.
      parse_entry(field, result);
    } catch (const std::invalid_argument& error) {
      refuse(path(key), as_json(result) + ": " + error.what());
    }
    return result;
  }

 private:
  // Held by reference, and `field` returns references into it, so the parsed document has to
  // outlive the reader. In read_process_json it is a local declared before the readers.
  const Json& json_;
  std::string where_;
};

// Declared ahead because read_mix and read_point call each other.
PointSpec read_point(const Json& json, const std::string& where, std::size_t depth);

MixedPoint read_mix(const Json& json, const std::string& where, std::size_t depth) {
  if (!json.is_array() || json.size() != 2) {
    refuse(where, "must be a list of two streams");
  }
  MixedPoint mixed;
  for (std::size_t i = 0; i < 2; ++i) {
    // Paths grow with the nesting, as in "file.points[0].mix[1].flow".
    const std::string stream_where = where + "[" + std::to_string(i) + "]";
    const ObjectReader stream(json[i], stream_where);
    stream.allow_only({"point", "flow"});
    const Json& flow = stream.field("flow");
    // is_number comes first, because get<double> on a text would throw the JSON library's own
    // exception instead of a ProcessFileError. The accepted flows are those mix_streams accepts.
    if (!flow.is_number() || !std::isfinite(flow.get<double>()) || flow.get<double>() <= 0.0) {
      refuse(stream.path("flow"), "must be a positive number of m3/h");
    }
    mixed.flows_m3h[i] = flow.get<double>();
    mixed.streams.push_back(read_point(stream.field("point"), stream.path("point"), depth + 1));
  }
  return mixed;
}

PointSpec read_point(const Json& json, const std::string& where, std::size_t depth) {
  // Checked before anything is read at this level. With a limit of 10 a typed point may stand at
  // depth 10, but a mix there would need streams at depth 11. The deepest mix is therefore at
  // depth 9, as in evaluate_mixed.
  if (depth > kMaxMixingDepth) {
    refuse(where, "mixed points are nested more than " + std::to_string(kMaxMixingDepth) + " deep");
  }
  const ObjectReader point(json, where);
  PointSpec spec;
  spec.name = point.text("name");
  // The presence of "mix" decides the form; a point that has typed fields beside it is refused by
  // allow_only.
  if (point.has("mix")) {
    point.allow_only({"name", "mix"});
    spec.source = read_mix(point.field("mix"), point.path("mix"), depth);
    return spec;
  }
  point.allow_only({"name", "altitude", "dry_bulb", "kind", "value", "units"});
  EnteredPoint entered;
  // Read before the entries, since it decides whether a number is checked as °C or as °F.
  if (point.has("units")) {
    const std::string units = point.text("units");
    if (units != kIpPoint && units != kSiPoint) {
      refuse(point.path("units"), as_json(units) + " is neither \"SI\" nor \"IP\"");
    }
    entered.units = units == kIpPoint ? hygrocalc::UnitSystem::IP : hygrocalc::UnitSystem::SI;
  }
  entered.altitude = point.entry_text("altitude", altitude_field(entered.units), false);
  entered.dry_bulb = point.entry_text("dry_bulb", dry_bulb_field(entered.units), false);
  entered.kind = point.text("kind");
  // Settled before second_property_of is given the kind to choose the field for the value.
  if (std::find(kKinds.begin(), kKinds.end(), entered.kind) == kKinds.end()) {
    refuse(point.path("kind"), as_json(entered.kind) + " is not one of the five kinds");
  }
  entered.value =
      point.entry_text("value", value_field(entered.units, second_property_of(entered.kind)), false);
  spec.source = std::move(entered);
  return spec;
}

void check_header(const ObjectReader& file) {
  // Compared as JSON values, so a format that is a number or a list is simply unequal and gets the
  // same message.
  if (file.field("format") != Json(kProcessFileFormat)) {
    refuse(file.path("format"), "must be " + as_json(kProcessFileFormat));
  }
  const Json& version = file.field("version");
  // 1.0 is refused as well, since the JSON library keeps a number with a decimal point as floating
  // point.
  if (!version.is_number_integer()) {
    refuse(file.path("version"), "must be a whole number");
  }
  // Compared as a double so that huge and negative numbers are judged alike.
  const double number = version.get<double>();
  // A version of 18446744073709551615 ends here too; narrowed to an int it could become -1 and be
  // reported as too small.
  if (number > kProcessFileVersion) {
    throw ProcessFileError("The file was written by a newer version of Kelvora (format version " +
                           version.dump() + "); this version reads format version " +
                           std::to_string(kProcessFileVersion) + " and older");
  }
  if (number < 1) {
    refuse(file.path("version"), "must be 1 or more, not " + version.dump());
  }
}

ProcessMode read_mode(const ObjectReader& file) {
  const std::string mode = file.text("mode");
  if (mode == kModePoint) {
    return ProcessMode::Point;
  }
  if (mode == kModeProcess) {
    return ProcessMode::Process;
  }
  refuse(file.path("mode"), as_json(mode) + " is neither \"Point\" nor \"Process\"");
}

std::vector<PointSpec> read_points(const ObjectReader& file, ProcessMode mode) {
  const Json& list = file.field("points");
  // The mode has to be known by now, as it sets the limit. An empty list is accepted in both
  // modes.
  const std::size_t limit = mode == ProcessMode::Point ? 1 : kMaxProcessPoints;
  if (!list.is_array() || list.size() > limit) {
    refuse(file.path("points"), "must be a list of at most " + std::to_string(limit) +
                                    (limit == 1 ? " point" : " points"));
  }
  std::vector<PointSpec> points;
  for (std::size_t i = 0; i < list.size(); ++i) {
    points.push_back(read_point(list[i], file.path("points") + "[" + std::to_string(i) + "]", 0));
  }
  return points;
}

}  // namespace

std::string write_process_json(const ProcessState& state) {
  Json points = Json::array();
  for (const PointSpec& point : state.points) {
    points.push_back(point_json(point));
  }
  Json file = {
      {"format", kProcessFileFormat},
      {"version", kProcessFileVersion},
      {"units", units_json()},
      {"mode", state.mode == ProcessMode::Point ? kModePoint : kModeProcess},
      {"flow", state.flow},
      {"points", std::move(points)},
  };
  // Written only for cfm; without the field the reader keeps the default of m³/h.
  if (state.flow_units == hygrocalc::UnitSystem::IP) file["flow_units"] = kCfm;
  return file.dump(2) + "\n";
}

ProcessState read_process_json(std::string_view text) {
  // Refused by its size before the parser does any work on it.
  if (text.size() > kMaxProcessFileBytes) {
    throw ProcessFileError("The file is larger than " + std::to_string(kMaxProcessFileBytes) +
                           " bytes");
  }
  // With the last argument false the parser does not throw on bad input but returns a value marked
  // as discarded, which is tested next.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    throw ProcessFileError("The file is not a JSON document");
  }
  const ObjectReader file(json, "file");
  check_header(file);  // first: a newer version may have fields this one does not know
  file.allow_only({"format", "version", "units", "mode", "flow", "flow_units", "points"});
  if (file.field("units") != units_json()) {
    refuse(file.path("units"), "must be " + units_json().dump());
  }
  // Filled step by step; a refusal on the way throws, so the caller gets a complete state or none.
  ProcessState state;
  state.mode = read_mode(file);
  if (file.has("flow_units")) {
    const std::string unit = file.text("flow_units");
    if (unit != kCfm && unit != kCubicMetresPerHour) {
      refuse(file.path("flow_units"), as_json(unit) + " is neither \"m3/h\" nor \"cfm\"");
    }
    state.flow_units = unit == kCfm ? hygrocalc::UnitSystem::IP : hygrocalc::UnitSystem::SI;
  }
  // Only the flow may be empty, which later reads as 0; the altitude, dry bulb and value of a
  // point may not. Its unit is read above because it selects the field the text is checked
  // against.
  state.flow = file.entry_text("flow", flow_field(state.flow_units), true);
  state.points = read_points(file, state.mode);
  return state;
}

}  // namespace kelvora
