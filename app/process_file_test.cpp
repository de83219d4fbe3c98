/*
 * Checks the JSON form of a process in both directions: a hand-typed document must read as a known
 * state, states must survive writing and reading back, and damaged documents must be refused with
 * a text that locates the fault. Many damaged texts are made from the hand-typed one by changing
 * or deleting a single field, so that the refusal can be put down to that field. The typed
 * document and its state built in C++ describe the same process and have to be changed together.
 */
#include "app/process_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kelvora {
namespace {

using testing::HasSubstr;

// A document as this version writes it, typed by hand.
constexpr const char* kSample = R"json({
  "format": "kelvora-process",
  "version": 1,
  "units": {"altitude": "m", "dry_bulb": "°C", "flow": "m3/h"},
  "mode": "Process",
  "flow": "1200",
  "points": [
    {"name": "", "altitude": "0", "dry_bulb": "35", "kind": "Relative Humidity (%)", "value": "40"},
    {"name": "Room", "altitude": "0", "dry_bulb": "24", "kind": "Wet bulb Temperature (C)",
     "value": "17"},
    {"name": "", "mix": [
      {"point": {"name": "", "altitude": "0", "dry_bulb": "35", "kind": "Relative Humidity (%)",
                 "value": "40"}, "flow": 300},
      {"point": {"name": "Room", "altitude": "0", "dry_bulb": "24",
                 "kind": "Wet bulb Temperature (C)", "value": "17"}, "flow": 900.5}]}
  ]
})json";

// The state that kSample must give. The mixed point holds its own copies of the two streams, not
// references to points 0 and 1, and its flows are numbers while entered values stay text.
ProcessState sample_state() {
  const PointSpec outdoor{"", EnteredPoint{"0", "35", std::string(kKindRelHum), "40"}};
  const PointSpec room{"Room", EnteredPoint{"0", "24", std::string(kKindWetBulb), "17"}};
  return {ProcessMode::Process,
          "1200",
          {outdoor, room, {"", MixedPoint{{outdoor, room}, {300, 900.5}}}}};
}

// Compares with typed text, not with the writer's output, so a mistake shared by reader and writer
// would still show.
TEST(ProcessFile, ReadsTheDocumentAsWrittenByHand) {
  EXPECT_EQ(read_process_json(kSample), sample_state());
}

// Points typed in IP keep their units, and an IP flow its own, through the file.
ProcessState imperial_state() {
  // Here one stream is entered in IP and the other in the default units, which shows that units
  // belong to each point. The state is written and read but not evaluated, so the streams may have
  // different altitudes.
  const PointSpec outdoor{
      "", EnteredPoint{"3280.8", "95", std::string(kKindDewPoint), "-4.5", hygrocalc::IP}};
  const PointSpec room{"Room", EnteredPoint{"0", "24", std::string(kKindWetBulb), "17"}};
  return {ProcessMode::Process,
          "706.3",
          {outdoor, room, {"", MixedPoint{{outdoor, room}, {300, 900.5}}}},
          hygrocalc::IP};
}

TEST(ProcessFile, WritesWhatItReadsBack) {
  const ProcessState states[] = {sample_state(), ProcessState{},
                                 ProcessState{ProcessMode::Point, "", {sample_state().points[1]}},
                                 imperial_state()};
  for (const ProcessState& state : states) {
    const std::string text = write_process_json(state);
    EXPECT_EQ(read_process_json(text), state) << text;
    // Writing the same state a second time must give the same document.
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(write_process_json(state)));
  }
  // Compared as JSON values, so key order, spacing and 300 against 300.0 do not matter, but the
  // set of keys does. As kSample has no "units" in its points and no "flow_units", the writer must
  // leave them out for this state.
  EXPECT_EQ(nlohmann::json::parse(write_process_json(sample_state())),
            nlohmann::json::parse(kSample));
}

// The sample with one field replaced (a JSON pointer and its new value) or removed (null).
std::string sample_with(const char* pointer, const nlohmann::json& value) {
  nlohmann::json json = nlohmann::json::parse(kSample);
  // Null stands for removal, so this helper cannot put a JSON null into a field.
  if (value.is_null()) {
    const nlohmann::json::json_pointer path(pointer);
    nlohmann::json& parent = json[path.parent_pointer()];
    // An array element is erased by index, an object member by key: "/points/2/mix/1" erases
    // element 1 of the mix, leaving one stream.
    if (parent.is_array()) {
      parent.erase(std::stoul(path.back()));
    } else {
      parent.erase(path.back());
    }
  } else {
    // Indexing by pointer creates a missing last key, which is how "/colour" adds an unknown
    // field.
    json[nlohmann::json::json_pointer(pointer)] = value;
  }
  return json.dump();
}

// One refused document. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct Refusal {
  const char* name;
  std::string text;
  const char* message;  // part of the error text
};

class ProcessFileRefuses : public testing::TestWithParam<Refusal> {};

// An exception of another type, such as the JSON library's own parse error, fails the test even if
// its text matches.
TEST_P(ProcessFileRefuses, WithAMessageNamingTheField) {
  EXPECT_THAT([&] { read_process_json(GetParam().text); },
              testing::ThrowsMessage<ProcessFileError>(HasSubstr(GetParam().message)));
}

nlohmann::json entered_json(const char* dry_bulb) {
  return {{"name", ""},
          {"altitude", "0"},
          {"dry_bulb", dry_bulb},
          {"kind", "Relative Humidity (%)"},
          {"value", "40"}};
}

// A mixed point whose first stream is mixed again, `depth` levels deep.
nlohmann::json nested_mix(int depth) {
  // Depth 0 is a plain point, depth 2 is ((20 with 30) with 30). Since just the first stream
  // nests, depth 10 holds 11 entered points, not a doubling number.
  nlohmann::json point = entered_json("20");
  for (int i = 0; i < depth; ++i) {
    point = {
        {"name", ""},
        {"mix", {{{"point", point}, {"flow", 1}}, {{"point", entered_json("30")}, {"flow", 1}}}}};
  }
  return point;
}

// Several cases sit one past a limit: 65 bytes of name, 11 levels, 11 points and one byte over the
// file size. Others fix the order of the checks: a newer version is reported before its unknown or
// missing fields, and the size before the syntax, since the oversized text is nothing but spaces.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ProcessFileRefuses,
    testing::Values(
        Refusal{"NotJson", "{\"format\": ", "not a JSON document"},
        Refusal{"NotAnObject", "[1, 2]", "file: must be an object"},
        Refusal{"OtherFormat", sample_with("/format", "kelvora-chart"),
                "file.format: must be \"kelvora-process\""},
        Refusal{"NewerVersion", sample_with("/version", 2),
                "written by a newer version of Kelvora (format version 2); this version reads "
                "format version 1"},
        Refusal{"NewerVersionWithNewFields",
                R"json({"format": "kelvora-process", "version": 7, "rooms": []})json",
                "newer version"},
        Refusal{"VersionZero", sample_with("/version", 0), "file.version: must be 1 or more"},
        Refusal{"VersionAsText", sample_with("/version", "1"), "file.version: must be a whole"},
        Refusal{"VersionMissing", sample_with("/version", nullptr),
                "file: the field \"version\" is missing"},
        Refusal{"UnknownField", sample_with("/colour", "red"), "file: unknown field \"colour\""},
        Refusal{"OtherUnits", sample_with("/units/flow", "l/s"), "file.units: must be"},
        Refusal{"UnknownMode", sample_with("/mode", "Cycle"), "file.mode: \"Cycle\" is neither"},
        Refusal{"NegativeFlow", sample_with("/flow", "-5"), "file.flow: \"-5\": Flow rate"},
        Refusal{"FlowAsNumber", sample_with("/flow", 1200), "file.flow: must be a text"},
        Refusal{"UnknownPointUnits", sample_with("/points/0/units", "metric"),
                "file.points[0].units: \"metric\" is neither \"SI\" nor \"IP\""},
        Refusal{"UnknownFlowUnits", sample_with("/flow_units", "l/s"),
                "file.flow_units: \"l/s\" is neither"},
        Refusal{"UnknownKind", sample_with("/points/0/kind", "Dew point"),
                "file.points[0].kind: \"Dew point\" is not one of the five kinds"},
        Refusal{"EmptyValue", sample_with("/points/1/value", ""),
                "file.points[1].value: \"\": Wet bulb"},
        Refusal{"ExponentAltitude", sample_with("/points/0/altitude", "1e3"),
                "file.points[0].altitude"},
        Refusal{"UnknownPointField", sample_with("/points/0/colour", "red"),
                "file.points[0]: unknown field \"colour\""},
        Refusal{"MissingName", sample_with("/points/0/name", nullptr),
                "file.points[0]: the field \"name\" is missing"},
        Refusal{"ControlCharacterInName", sample_with("/points/1/name", "a\nb"),
                "file.points[1].name: holds a control character"},
        Refusal{"LongName", sample_with("/points/1/name", std::string(65, 'x')),
                "file.points[1].name: is longer than 64 bytes"},
        Refusal{"OneStream", sample_with("/points/2/mix/1", nullptr),
                "file.points[2].mix: must be a list of two streams"},
        Refusal{"ZeroStreamFlow", sample_with("/points/2/mix/0/flow", 0),
                "file.points[2].mix[0].flow: must be a positive number"},
        Refusal{"StreamFlowAsText", sample_with("/points/2/mix/1/flow", "900"),
                "file.points[2].mix[1].flow: must be a positive number"},
        Refusal{"BadStreamPoint", sample_with("/points/2/mix/1/point/kind", "x"),
                "file.points[2].mix[1].point.kind"},
        Refusal{"TooDeep", sample_with("/points/2", nested_mix(11)), "nested more than 10 deep"},
        Refusal{"ElevenPoints",
                sample_with("/points", nlohmann::json::array_t(11, entered_json("20"))),
                "file.points: must be a list of at most 10 points"},
        Refusal{"TwoPointsInPointMode", sample_with("/mode", "Point"),
                "file.points: must be a list of at most 1 point"},
        Refusal{"Huge", std::string(kMaxProcessFileBytes + 1, ' '), "larger than"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The accepted side of the "TooDeep" case: ten levels must read, survive a rewrite and evaluate.
TEST(ProcessFile, ReadsTheDeepestNestingItWrites) {
  const std::string text = sample_with("/points/2", nested_mix(10));
  const ProcessState state = read_process_json(text);
  EXPECT_EQ(read_process_json(write_process_json(state)), state);
  EXPECT_NO_THROW(evaluate_process(state));
}

}  // namespace
}  // namespace kelvora
