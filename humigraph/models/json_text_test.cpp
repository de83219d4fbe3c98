/*
 * Checks the depth-limited JSON reader in two ways: texts handed straight to parse_json_text, and
 * files written to the test directory and read through load_config. Bracket runs of a known length
 * put each case exactly on one side of the limit. Texts that are too deep must give a
 * ValidationError with the record and the path, while syntax errors keep the JSON library's own
 * exceptions until the file reader wraps them.
 */
#include "humigraph/models/json_text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "humigraph/models/parsers.hpp"

namespace humigraph {
namespace {

namespace fs = std::filesystem;

// The innermost array is empty, so a depth of 2 gives `[[]]` and the text holds exactly `depth`
// containers.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string repeated(const std::string& part, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += part;
  return text;
}

// 64 is the last depth accepted: the scan refuses a bracket only when 64 containers are already
// open. The outermost array holds one element, hence the size of 1.
TEST(JsonTextTest, NestingUpTo64LevelsIsRead) {
  EXPECT_EQ(parse_json_text(nested_arrays(64), "R").size(), 1u);
  EXPECT_EQ(parse_json_text(R"({"a": {"b": [1, {"c": null}]}})", "R")["a"]["b"][1]["c"], nullptr);
}

TEST(JsonTextTest, DeeperNestingNamesThePathOfTheFirstValueTooDeep) {
  // The 65th array or object opens inside 64 others; its path runs through all 64, here one
  // or two containers before the 63 or 62 arrays of `deep`.
  const std::string deep = nested_arrays(65);
  // An index counts the commas seen in its own array, so three commas before `deep` give `[3]`.
  // Likewise the comma after the closed `{"b": 1}` makes "c" replace "a" as the current key.
  const std::string inner = repeated("[0]", 63);
  const struct {
    std::string text;
    std::string field;
  } cases[] = {
      {deep, repeated("[0]", 64)},
      {R"({"A": {"style": )" + deep + "}}", "A.style" + repeated("[0]", 62)},
      {"[1, \"x\", {\"k\": 2}, " + deep + "]", "[3]" + inner},
      {R"({"a": {"b": 1}, "c": )" + deep + "}", "c" + inner},
      {R"({"a.b": )" + deep + "}", R"(["a.b"])" + inner},
      {R"({"q\"[": )" + deep + "}", R"(["q\"["])" + inner},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      parse_json_text(c.text, "Rec");
      ADD_FAILURE() << "accepted";
    } catch (const ValidationError& error) {
      EXPECT_EQ(error.record(), "Rec");
      EXPECT_EQ(error.field(), c.field);
      EXPECT_EQ(error.message(), "JSON nested more than 64 levels deep (arrays and objects)");
    }
  }
}

TEST(JsonTextTest, BracketsInsideStringsDoNotCount) {
  // 100 brackets would pass the limit if they were counted. The first string starts with an
  // escaped quote, which must not end it, or the brackets after it would be scanned as arrays.
  const std::string brackets(100, '[');
  const Json value = parse_json_text(R"(["\")" + brackets + R"(", {"k": ")" + brackets + "\"}]",
                                     "R");
  EXPECT_EQ(value[0], "\"" + brackets);
}

// The depth scan ignores closing brackets with nothing open and does not mind an unclosed object,
// so these texts reach the parser and fail there.
TEST(JsonTextTest, TextThatIsNotJsonStillFailsAsJson) {
  EXPECT_THROW(parse_json_text("{\"a\": ", "R"), Json::parse_error);
  EXPECT_THROW(parse_json_text("]]]", "R"), Json::parse_error);
  EXPECT_THROW(parse_json_text("[1e999]", "R"), Json::out_of_range);
}

// A number beyond the largest double is a JSON text the program cannot read, reported as such.
TEST(JsonTextTest, AFileWithAnOverflowingNumberIsInvalidJson) {
  const fs::path file = fs::path(testing::TempDir()) / "overflow_config.json";
  std::ofstream(file) << R"({"limits": {"step_temp": 99E999}})";
  EXPECT_THAT([&] { load_config(file); },
              ::testing::ThrowsMessage<ValidationError>(::testing::HasSubstr(
                  "ChartConfig: Invalid JSON in " + file.string() + ": ")));
}

// 50,000 levels (100 kB) overflowed the stack in the recursive copies of the records.
TEST(JsonTextTest, AConfigurationFileNested50000DeepIsRefused) {
  // The two objects around the arrays count as levels, so the scan stops at the 63rd array. Only
  // the start of the long path is compared.
  const fs::path file = fs::path(testing::TempDir()) / "deep_config.json";
  std::ofstream(file) << R"({"saturation": {"color": "k", "extra": )" << nested_arrays(50000)
                      << "}}";
  try {
    load_config(file);
    ADD_FAILURE() << "accepted";
  } catch (const ValidationError& error) {
    EXPECT_EQ(error.record(), "ChartConfig");
    EXPECT_THAT(error.field(), ::testing::StartsWith("saturation.extra[0][0]"));
  }
}

}  // namespace
}  // namespace humigraph
