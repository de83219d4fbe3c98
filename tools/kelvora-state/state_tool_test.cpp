#include "tools/kelvora-state/state_tool.hpp"

#include "app/number_format.hpp"
#include "app/state_point.hpp"
#include "hygrocalc/hygrocalc.hpp"
#include "tools/kelvora-state/state_rows.hpp"
#include "tools/kelvora-state/weather_test_data.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kelvora {
namespace {

struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun run_with(std::span<const std::string_view> args, ByteSource& in, ByteSink& out) {
  std::ostringstream err;
  StringSink* text = dynamic_cast<StringSink*>(&out);
  const int status = run_state_tool(args, in, out, err);
  return {status, text ? text->text() : "", err.str()};
}

ToolRun run(std::initializer_list<std::string_view> args, const std::string& input = "") {
  const std::vector<std::string_view> arguments(args);
  StringSource in(input);
  StringSink out;
  return run_with(arguments, in, out);
}

// The nine values of a state at sea level from the evaluator, whose figures state_point_test
// holds against their references, in the table's number text: these tests check the tool's
// wiring and layout, not the numbers again.
std::vector<std::string> table_texts(std::string_view kind, const char* dry_bulb, const char* value,
                                     double pressure = 101325) {
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  std::vector<std::string> texts;
  for (const double number : final_values(evaluate_state_point(kind, dry_bulb, value, pressure))) {
    texts.push_back(format_number(number));
  }
  return texts;
}

// The JSON object of a state as the tool writes it.
std::string json_of(const std::vector<std::string>& v) {
  return R"({"pressure_kpa": )" + v[0] + R"(, "dry_bulb": )" + v[1] + R"(, "wet_bulb": )" + v[2] +
         R"(, "rh": )" + v[3] + R"(, "dew_point": )" + v[4] + R"(, "humidity_ratio": )" + v[5] +
         R"(, "enthalpy": )" + v[6] + R"(, "specific_volume": )" + v[7] + R"(, "density": )" +
         v[8] + "}";
}

// The nine values joined as CSV fields.
std::string csv_of(const std::vector<std::string>& v) {
  std::string joined;
  for (const std::string& text : v) joined += (joined.empty() ? "" : ",") + text;
  return joined;
}

// A scratch file name of this test process: ctest runs the cases side by side, each in a
// process of its own, so a fixed name would be shared between them.
std::string scratch_path(const std::string& name) {
  return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

TEST(StateToolTest, PrintsTheNineTableRows) {
  const std::vector<std::string> v = table_texts(kKindRelHum, "25", "50");
  const ToolRun result = run({"--altitude", "0", "--tdb", "25", "--rh", "50"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "Pressure (Kpa)          " + v[0] + "\n" + "Dry Bulb (°C)           " +
                            v[1] + "\n" + "Wet Bulb (°C)           " + v[2] + "\n" +
                            "RH (%)                  " + v[3] + "\n" + "Dew Point (°C)          " +
                            v[4] + "\n" + "Humadity Ratio (g/Kg)   " + v[5] + "\n" +
                            "Spec. Enthalpy (KJ/Kg)  " + v[6] + "\n" + "Spec. Volume(m3/Kg)     " +
                            v[7] + "\n" + "Density (kg/m3)         " + v[8] + "\n");
}

TEST(StateToolTest, EachKindOptionAndJson) {
  struct Case {
    std::string_view option, kind;
    const char* value;
  };
  const Case cases[] = {
      {"--wet-bulb", kKindWetBulb, "20"},
      {"--enthalpy", kKindEnthalpy, "50"},
      {"--humidity-ratio", kKindHumRatio, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ToolRun result = run({"--json", "--tdb", "25", c.option, c.value});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, json_of(table_texts(c.kind, "25", c.value)) + "\n");
  }
}

TEST(StateToolTest, BadArgumentsExitWithOneLine) {
  const std::initializer_list<std::string_view> cases[] = {
      {},
      {"--tdb", "25"},
      {"--rh", "50"},
      {"--tdb", "25", "--rh"},
      {"--tdb", "25", "--rh", "50", "--wet-bulb", "20"},
      {"--tdb", "25", "--rh", "50", "--dew-point", "10"},
      {"--tdb", "25", "--rh", "50", "--units", "metric"},
      {"--tdb", "25", "--rh", "50", "--precision", "2"},
      {"--tdb", "25", "--rh", "50", "--jobs", "2"},
      {"--tdb", "25", "--rh", "50", "--altitude", "0", "--pressure", "101325"},
      {"--tdb", "25", "--rh", "50", "--colour"},
      {"--tdb", "25", "--rh", "50", "stray"},
      {"--csv", "-", "--epw", "x.epw"},
      {"--csv", "-", "--jobs", "0"},
      {"--csv", "-", "--tdb", "25"},
      {"--csv", "-", "--altitude", "0"},
      {"--csv", "/nonexistent/states.csv"},
  };
  for (const auto& args : cases) {
    const ToolRun result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kelvora-state: ")) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

TEST(StateToolTest, FailedEvaluationExitsWithItsText) {
  const ToolRun result = run({"--tdb", "25", "--rh", "0"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kelvora-state: Relative humidity 0 % at 101.325 kPa: the vapour pressure is outside "
            "the range of validity of the equations\n");
}

TEST(StateToolTest, CsvBatchKeepsGoingPastBadRows) {
  const std::string input =
      "altitude,tdb,kind,value\r\n"
      "0,25,rh,50\r\n"
      "1000,25,twb,20\n"
      "\n"
      ",25,rh,50\n"
      "50000,25,rh,50\n"
      "0,250,w,10\n"
      "0,25,dp,10\n"
      "0,25,h\n"
      "\"0\",\"25\",h,20\n";
  const ToolRun result = run({"--csv", "-"}, input);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "kelvora-state: 8 rows read, 6 failed\n");
  EXPECT_EQ(
      result.out,
      "altitude,tdb,kind,value,pressure_kpa,dry_bulb,wet_bulb,rh,dew_point,"
      "humidity_ratio,enthalpy,specific_volume,density,error,note\n"
      "0,25,rh,50," +
          csv_of(table_texts(kKindRelHum, "25", "50")) + ",,\n" + "1000,25,twb,20," +
          csv_of(table_texts(kKindWetBulb, "25", "20", pressure_from_altitude_text("1000"))) +
          ",,\n"
          ",25,rh,50,,,,,,,,,,altitude: not a number,\n"
          "50000,25,rh,50,,,,,,,,,,\"altitude: above 44,330 m, where the standard atmosphere "
          "ends\",\n"
          "0,250,w,10,,,,,,,,,,Dry bulb temperature 250 °C is above 200 °C,\n"
          "0,25,dp,10,,,,,,,,,,\"kind: \"\"dp\"\" is not one of twb, rh, h, w, tdp\",\n"
          "0,25,h,,,,,,,,,,,\"expected 4 fields as in the header, found 3\",\n"
          "0,25,h,20,,,,,,,,,,\"Specific enthalpy 20 kJ/kg is below 25.15 kJ/kg, the enthalpy "
          "of dry air at 25 °C\",\n");
}

TEST(StateToolTest, CsvFromAFile) {
  const std::string path = scratch_path("kelvora_state_tool_test.csv");
  std::ofstream(path) << "\xEF\xBB\xBF"
                         "altitude,tdb,kind,value\n0,25,w,10\n";
  const ToolRun result = run({"--csv", path});
  std::remove(path.c_str());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "kelvora-state: 1 row read, 0 failed\n");
  EXPECT_NE(result.out.find("\n0,25,w,10,101.325,25.0,17.99,50.6,14.05,10.0,50.62,0.858,1.165,,\n"),
            std::string::npos)
      << result.out;
}

TEST(StateToolTest, CsvWithAnotherHeaderIsRefused) {
  const ToolRun result = run({"--csv", "-"}, "tdb,rh\n25,50\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "kelvora-state: the CSV header has no column kind (it needs tdb, kind, value and "
            "altitude or pressure), found tdb,rh (see --help)\n");
}

// --help lists every option and --version gives "name X.Y.Z"; both go to standard output.
TEST(StateToolTest, HelpAndVersion) {
  for (const std::string_view flag : {"--help", "-h"}) {
    const ToolRun help = run({flag});
    EXPECT_EQ(help.status, 0) << flag;
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: kelvora-state ")) << help.out;
    for (const std::string option :
         {"--altitude M", "--pressure PA", "--tdb C", "--wet-bulb C", "--rh %", "--enthalpy KJ/KG",
          "--humidity-ratio G/KG", "--dew-point C", "--json", "--csv FILE|-", "--epw FILE",
          "--jobs N", "--units si|ip", "--precision table|full", "--version"}) {
      EXPECT_NE(help.out.find("  " + option + "  "), std::string::npos) << option;
    }
  }
  const ToolRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out.substr(0, version.out.find('\n')),
                               std::regex("kelvora-state [0-9]+\\.[0-9]+\\.[0-9]+")))
      << version.out;
  EXPECT_NE(version.out.find("\nLicence: MIT "), std::string::npos) << version.out;
  // Anywhere among the options they win over an evaluation; after "--" they are no options.
  EXPECT_EQ(run({"--tdb", "25", "--version"}).out, version.out);
  EXPECT_EQ(run({"--tdb", "25", "--rh", "50", "--help"}).out, run({"--help"}).out);
  EXPECT_EQ(run({"--tdb", "25", "--rh", "50", "--", "--help"}).status, 1);
}

// The nine numbers of a JSON object or a CSV record, in order.
std::vector<double> numbers_in(const std::string& text) {
  const std::regex number(R"((?:": |,|^)(-?[0-9][0-9.e+-]*)(?=,|\}|$))");
  std::vector<double> values;
  for (std::sregex_iterator i(text.begin(), text.end(), number), end; i != end; ++i) {
    values.push_back(std::stod((*i)[1]));
  }
  return values;
}

TEST(StateToolTest, NewInputsAndImperialUnits) {
  // The dew point of 25 °C, 50 % is 13.86 °C (rounded): the same state within what a dew point
  // 0.005 °C off changes (6.5 % per °C in the humidity ratio).
  const ToolRun by_dew_point = run({"--tdb", "25", "--dew-point", "13.86", "--json"});
  EXPECT_EQ(by_dew_point.status, 0) << by_dew_point.err;
  hygrocalc::SetUnitSystem(hygrocalc::SI);
  const std::array<double, 9> expected =
      final_values(evaluate_state_point(kKindRelHum, "25", "50", 101325));
  const std::vector<double> tolerance{0, 0, 0.01, 0.1, 0, 0.004, 0.01, 0.001, 0.001};
  const std::vector<double> values = numbers_in(by_dew_point.out);
  ASSERT_EQ(values.size(), 9u) << by_dew_point.out;
  for (std::size_t row = 0; row < 9; ++row) {
    EXPECT_NEAR(values[row], expected[row], tolerance[row]) << row;
  }
  // The standard atmosphere's pressure at 1000 m, given as a pressure: the 1000 m state.
  EXPECT_EQ(
      run({"--pressure=89874.52", "--tdb=25", "--wet-bulb=20", "--json"}).out,
      json_of(table_texts(kKindWetBulb, "25", "20", pressure_from_altitude_text("1000"))) + "\n");
  // 77 °F is 25 °C: the same wet bulb (68 °F is 20 °C) and relative humidity; sea level is
  // 14.696 psi; 0 ft is 0 m.
  const ToolRun ip = run({"--units", "ip", "--tdb", "77", "--wet-bulb", "68", "--json"});
  EXPECT_EQ(ip.status, 0) << ip.err;
  EXPECT_TRUE(ip.out.starts_with(R"({"pressure_psi": 14.696, "dry_bulb": 77.0, "wet_bulb": 68.0, )"
                                 R"("rh": 63.5, )"))
      << ip.out;
  const ToolRun table = run({"--units", "ip", "--tdb", "77", "--rh", "50"});
  EXPECT_NE(table.out.find("Humidity Ratio (gr/lb)   69.1"), std::string::npos) << table.out;
}

// A minus where the quantity allows it, in options (spaced or with "=") and in CSV rows alike;
// refusals name the option or column. -10 °C at 80 %: over ice pws = 259.90 Pa (ASHRAE), so
// w = 0.621945 · 207.92 / (101325 − 207.92) = 1.2789 g/kg.
TEST(StateToolTest, NegativeValuesWhereTheQuantityAllowsThem) {
  const ToolRun winter = run({"--tdb", "-10", "--rh", "80", "--json"});
  EXPECT_EQ(winter.status, 0) << winter.err;
  const auto values = numbers_in(winter.out);
  ASSERT_EQ(values.size(), 9u) << winter.out;
  EXPECT_EQ(values[1], -10.0);
  EXPECT_NEAR(values[5], 1.2789, 0.001);
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--tdb=-10", "--wet-bulb=-12"},
        {"--altitude", "-430", "--tdb", "-10", "--enthalpy", "-5"},
        {"--tdb", "-10", "--dew-point", "-20"},
        {"--units", "ip", "--altitude", "-1500", "--tdb", "-4", "--rh", "80"}}) {
    StringSource in("");
    StringSink out;
    EXPECT_EQ(run_with(args, in, out).status, 0) << args[1];
  }
  struct Refusal {
    std::vector<std::string_view> args;
    std::string_view message;
  };
  const Refusal refusals[] = {
      {{"--tdb", "25", "--rh", "-5"}, "--rh -5 % cannot be negative"},
      {{"--tdb", "25", "--humidity-ratio=-1"}, "--humidity-ratio -1 g/kg cannot be negative"},
      {{"--altitude", "-600", "--tdb", "25", "--rh", "50"}, "--altitude -600 m is below -500 m"},
      {{"--units", "ip", "--altitude", "-1700", "--tdb", "77", "--rh", "50"},
       "--altitude -1700 ft is below -1640 ft"},
      {{"--pressure", "-1", "--tdb", "25", "--rh", "50"}, "--pressure -1 Pa cannot be negative"},
      {{"--tdb", "--5", "--rh", "50"}, "--tdb: \"--5\" is not a number"},
  };
  for (const Refusal& r : refusals) {
    StringSource in("");
    StringSink out;
    const ToolRun result = run_with(r.args, in, out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kelvora-state: " + std::string(r.message) + " (see --help)\n");
  }
  const ToolRun rows =
      run({"--csv", "-"}, "altitude,tdb,kind,value\n-400,-10,twb,-12\n0,-10,rh,-5\n");
  EXPECT_EQ(rows.status, 3);
  EXPECT_NE(rows.out.find("\n-400,-10,twb,-12,"), std::string::npos) << rows.out;
  EXPECT_NE(rows.out.find(",value -5 % cannot be negative,\n"), std::string::npos) << rows.out;
}

// States that are no real air are evaluated, with a note: on stderr for one state, in the note
// column of a batch. 25 °C with 30 g/kg is 147.1 % (the table case of a state above saturation).
TEST(StateToolTest, NoticesOfStatesThatAreNotRealAir) {
  const ToolRun hot = run({"--tdb", "120", "--rh", "60", "--json"});
  EXPECT_EQ(hot.status, 0);
  EXPECT_TRUE(hot.err.starts_with("kelvora-state: note: vapour pressure ")) << hot.err;
  EXPECT_NE(hot.err.find("at or above the total pressure 101.325 kPa"), std::string::npos);
  const ToolRun fog = run({"--csv", "-"}, "altitude,tdb,kind,value\n0,25,w,30\n");
  EXPECT_EQ(fog.status, 0);
  EXPECT_TRUE(fog.out.ends_with(
      ",147.1,25.0,30.0,101.57,0.885,1.129,,above saturation: RH 147.1 % — fog\n"))
      << fog.out;
  EXPECT_EQ(run({"--tdb", "25", "--rh", "50"}).err, "");
}

// Full precision writes the doubles behind the table: each reads back and rounds to the table.
TEST(StateToolTest, FullPrecisionIsTheUnroundedValue) {
  const ToolRun rounded = run({"--tdb", "25", "--rh", "55", "--json"});
  const ToolRun full = run({"--tdb", "25", "--rh", "55", "--json", "--precision", "full"});
  ASSERT_EQ(full.status, 0) << full.err;
  // The fraction 0.55 comes back as 55.00000000000001 percent.
  EXPECT_NE(full.out.find(R"("rh": 55.00000000000001)"), std::string::npos) << full.out;
  const std::regex number(R"(": (-?[0-9.e+-]+))");
  std::vector<double> full_values, table_values;
  for (auto* out : {&full.out, &rounded.out}) {
    auto& values = out == &full.out ? full_values : table_values;
    for (std::sregex_iterator i(out->begin(), out->end(), number), end; i != end; ++i) {
      values.push_back(std::stod((*i)[1]));
    }
  }
  ASSERT_EQ(full_values.size(), 9u);
  const int decimals[] = {3, 9, 2, 1, 2, 4, 2, 3, 3};
  for (std::size_t row = 0; row < 9; ++row) {
    const double scale = std::pow(10, decimals[row]);
    EXPECT_NEAR(full_values[row], table_values[row], 0.5 / scale + 1e-12) << row;
  }
  EXPECT_NE(full_values[2], table_values[2]);  // the wet bulb has more than two decimals
}

TEST(StateToolTest, CsvColumnsInAnyOrderCarryTheirExtras) {
  const std::string input =
      "ID,Value,KIND,Tdb,Pressure,Taken at,altitude\n"
      "A,20,TWB,25,89874.52,\"2024-06-01 12:00, roof\",0\n"
      "B,20,twb,25,,noon,1000\n"
      "C,13.86,tdp,25,,,0\n";
  const ToolRun result = run({"--csv", "-"}, input);
  EXPECT_EQ(result.status, 0) << result.err;
  // The dew-point row is the one of the --dew-point case above.
  EXPECT_EQ(result.out,
            "altitude,tdb,kind,value,pressure,ID,Taken at,pressure_kpa,dry_bulb,wet_bulb,rh,"
            "dew_point,humidity_ratio,enthalpy,specific_volume,density,error,note\n"
            // The row's pressure wins over its altitude: the 1000 m state at 0 m.
            "0,25,TWB,20,89874.52,A,\"2024-06-01 12:00, roof\",89.875,25.0,20.0,64.7,17.88,"
            "14.513,62.12,0.974,1.026,,\n"
            "1000,25,twb,20,,B,noon,89.875,25.0,20.0,64.7,17.88,14.513,62.12,0.974,1.026,,\n"
            "0,25,tdp,13.86,,C,,101.325,25.0,17.89,50.0,13.86,9.8785,50.32,0.858,1.165,,\n");
  // Header faults name the column.
  EXPECT_EQ(run({"--csv", "-"}, "tdb,kind,value\n25,rh,50\n").err,
            "kelvora-state: the CSV header needs a column altitude or pressure, found "
            "tdb,kind,value (see --help)\n");
  EXPECT_EQ(run({"--csv", "-"}, "tdb,kind,value,altitude,TDB\n").err,
            "kelvora-state: the CSV header names the column tdb twice (see --help)\n");
}

// Rows that cannot be read say where and what: the quote, the extra field, the whole text of a
// field with control characters.
TEST(StateToolTest, CsvRowFaultsSayWhatIsWrong) {
  const std::string input = std::string("altitude,tdb,kind,value\n") +
                            "0,25,rh,\"50\n"
                            "0,25,rh,50,7\n" +
                            std::string(
                                "0,2\0"
                                "5x,rh,50\n",
                                13) +
                            "0,25,rh,50%\n";
  const ToolRun result = run({"--csv", "-"}, input);
  EXPECT_EQ(result.status, 3);
  std::istringstream lines(result.out);
  std::string line;
  std::vector<std::string> errors;
  std::getline(lines, line);
  while (std::getline(lines, line)) errors.push_back(line.substr(line.rfind(",,,") + 3));
  ASSERT_EQ(errors.size(), 4u) << result.out;
  EXPECT_EQ(errors[0], "field 4: the quote that opens it is not closed,");
  EXPECT_EQ(errors[1], "\"field 5 (\"\"7\"\") is extra: the header has 4 columns\",");
  EXPECT_EQ(errors[2], "\"tdb: \"\"2\\x005x\"\" is not a number\",");
  EXPECT_EQ(errors[3], "\"value: \"\"50%\"\" is not a number\",");
}

std::string cycling_rows(std::size_t count) {
  std::string rows = "altitude,tdb,kind,value,id\n";
  const char* kinds[] = {"twb,18", "rh,50", "h,50", "w,10"};
  for (std::size_t i = 0; i < count; ++i) {
    const bool failing = i % 97 == 5;  // a wet bulb above the dry bulb now and then
    rows += std::to_string(i % 2000) + "," + std::to_string(20 + static_cast<int>(i % 15)) + "," +
            (failing ? "twb,40" : kinds[i % 4]) + "," + std::to_string(i) + "\n";
  }
  return rows;
}

// Blocks evaluated on many threads come out in input order, byte for byte as on one thread.
TEST(StateToolTest, ParallelBlocksKeepTheInputOrder) {
  const std::size_t count = 3 * kBlockRows + 17;
  const std::string input = cycling_rows(count);
  const ToolRun one = run({"--csv", "-", "--jobs", "1"}, input);
  const ToolRun many = run({"--csv", "-", "--jobs=4"}, input);
  EXPECT_EQ(one.status, 3);
  EXPECT_EQ(many.status, 3);
  EXPECT_EQ(one.err, "kelvora-state: " + std::to_string(count) + " rows read, " +
                         std::to_string((count - 5 + 96) / 97) + " failed\n");
  EXPECT_EQ(many.err, one.err);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), static_cast<long>(count + 1));
}

// A source that fails after some bytes, as a disk or a network file system does.
class FailingSource final : public ByteSource {
 public:
  FailingSource(std::string text, std::size_t good_bytes)
      : text_(std::move(text)), good_bytes_(good_bytes) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (position_ >= good_bytes_) throw IoError("cannot read standard input: Input/output error");
    const std::size_t count = std::min({size, good_bytes_ - position_, text_.size() - position_});
    std::copy_n(text_.data() + position_, count, buffer);
    position_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t good_bytes_, position_ = 0;
};

TEST(StateToolTest, ReadErrorsEndTheRunWithTheirReason) {
  const std::string input = cycling_rows(20000);
  FailingSource in(input, 100000);
  StringSink out;
  const std::vector<std::string_view> args{"--csv", "-"};
  const ToolRun result = run_with(args, in, out);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "kelvora-state: cannot read standard input: Input/output error\n");

  const ToolRun directory = run({"--csv", testing::TempDir()});
  EXPECT_EQ(directory.status, 1);
  EXPECT_NE(directory.err.find(" is a directory, not a file"), std::string::npos) << directory.err;
}

// Writes go to real descriptors: a full device and a closed descriptor fail with the system's
// reason, for a single state, a batch and the help alike.
TEST(StateToolTest, FailedWritesEndWithExitOne) {
  const int closed = 1000;
  ASSERT_EQ(::fcntl(closed, F_GETFD), -1);
  const std::vector<std::string_view> arg_sets[] = {
      {"--tdb", "25", "--rh", "50"}, {"--help"}, {"--csv", "-"}};
  for (const auto& args : arg_sets) {
    SCOPED_TRACE(args[0]);
    StringSource in(cycling_rows(10));
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    FdSink to_full(full, "/dev/full");
    EXPECT_EQ(run_with(args, in, to_full).err,
              "kelvora-state: cannot write /dev/full: No space left on device\n");
    ::close(full);
    StringSource in_again(cycling_rows(10));
    FdSink to_closed(closed, "standard output");
    const ToolRun result = run_with(args, in_again, to_closed);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "kelvora-state: cannot write standard output: Bad file descriptor\n");
  }
}

int shell_status(const std::string& command) {
  const int status = std::system(("bash -c '" + command + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The real program: a reader that goes away ends it by SIGPIPE as any filter (128 + 13), and
// a full device gives exit 1.
TEST(StateToolTest, ProgramExitStatusesThroughTheShell) {
  const std::string program = KELVORA_STATE_PROGRAM;
  const std::string rows = scratch_path("kelvora_state_rows.csv");
  std::ofstream(rows) << cycling_rows(200000);
  EXPECT_EQ(shell_status(program + " --csv " + rows +
                         " | head -c 10 >/dev/null; "
                         "exit ${PIPESTATUS[0]}"),
            141);
  EXPECT_EQ(shell_status(program + " --tdb 25 --rh 50 >/dev/full 2>/dev/null"), 1);
  EXPECT_EQ(shell_status(program + " --tdb 25 --rh 50 >&- 2>/dev/null"), 1);
  std::remove(rows.c_str());
}

ToolRun run_epw(const std::string& text, std::initializer_list<std::string_view> more = {}) {
  const std::string path = scratch_path("kelvora_state_test.epw");
  std::ofstream(path) << text;
  std::vector<std::string_view> args{"--epw", path};
  args.insert(args.end(), more.begin(), more.end());
  StringSource in("");
  StringSink out;
  ToolRun result = run_with(args, in, out);
  std::remove(path.c_str());
  return result;
}

// Each hour is the state of its dry bulb and dew point at its station pressure, as --csv gives
// it; the fallbacks say so in the note. 25 °C with the dew point 13.86 °C is 50 %; without the
// station pressure the elevation's 89.875 kPa gives w = 0.621945·1584.6 / (89874.5 − 1584.6) =
// 11.16 g/kg from the vapour pressure 1584.6 Pa of the 101.325 kPa state (9.881 g/kg).
TEST(StateToolTest, WeatherHoursAndTheirFallbacks) {
  const ToolRun result = run_epw(
      test_data::epw_text("1000", {"25,13.86,40,101325", "25,99.9,50,101325", "25,13.86,50,999999",
                                   "99.9,10,50,101325", "25,99.9,999,101325"}));
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "kelvora-state: 5 rows read, 2 failed\n");
  const ToolRun same = run({"--csv", "-"},
                           "altitude,tdb,kind,value,pressure\n"
                           "1000,25,tdp,13.86,101325\n1000,25,rh,50,101325\n1000,25,tdp,13.86,\n");
  std::istringstream csv(same.out);
  std::string line;
  std::getline(csv, line);
  std::vector<std::string> states;
  while (std::getline(csv, line)) states.push_back(line);
  const auto values_of = [](const std::string& record) {
    std::vector<std::string> fields;
    split_csv_record(record, fields);
    return std::vector<std::string>(fields.end() - 11, fields.end() - 2);
  };
  std::istringstream hours(result.out);
  std::getline(hours, line);
  EXPECT_EQ(line,
            "year,month,day,hour,minute,altitude,tdb,kind,value,pressure,pressure_kpa,dry_bulb,"
            "wet_bulb,rh,dew_point,humidity_ratio,enthalpy,specific_volume,density,error,note");
  const char* notes[] = {"", "dew point missing: from the relative humidity",
                         "station pressure missing: from the elevation"};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(std::getline(hours, line));
    EXPECT_EQ(values_of(line), values_of(states[i])) << line;
    EXPECT_TRUE(line.ends_with(std::string(",,") + notes[i])) << line;
  }
  const auto third = values_of(line);
  EXPECT_EQ(third[0], "89.875");
  EXPECT_EQ(third[3], "50.0");
  EXPECT_NEAR(std::stod(third[5]), 11.16, 0.005);
  std::getline(hours, line);
  EXPECT_EQ(line, "2023,7,1,1,60,1000.0,,,,,,,,,,,,,,dry bulb missing,");
  std::getline(hours, line);
  EXPECT_EQ(line, "2023,7,1,1,60,1000.0,,,,,,,,,,,,,,dew point and relative humidity missing,");
}

TEST(StateToolTest, MalformedWeatherFilesAreRefusedWithTheLine) {
  const std::string good = test_data::epw_text("430", {"20,10,50,96000"});
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {replaced("GROUND TEMPERATURES", "GROUND"),
       "4: expected the header line GROUND TEMPERATURES"},
      {replaced(",1.0,430", ",1.0,high"), "1: elevation \"high\" is not a number"},
      {replaced("2023,7,1,", "2023,13,1,"), "9: month 13 is outside 1 to 12"},
      {replaced("2023,7,1,", "2023,2,30,"), "9: day 30 is outside 1 to 29"},
      {replaced("20,10,50,96000", "20,10,50"), "9: a data record has 35 fields, this one 34"},
      {replaced("20,10,50,96000", "warm,10,50,96000"), "9: dry bulb \"warm\" is not a number"},
      {good.substr(0, good.find("COMMENTS 2")), "7: the file ends inside its header"},
  };
  for (const Case& c : cases) {
    const ToolRun result = run_epw(c.text);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with("kelvora_state_test.epw:" + c.message + "\n")) << result.err;
  }
}

// The shipped file: four days around a leap day with every missing-value marker.
TEST(StateToolTest, TheTestWeatherFile) {
  const std::string path = KELVORA_STATE_TEST_DATA "/four_days.epw";
  const std::vector<std::string_view> args{"--epw", path};
  StringSource in("");
  StringSink out;
  const ToolRun result = run_with(args, in, out);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "kelvora-state: 96 rows read, 2 failed\n");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 97);
  EXPECT_NE(result.out.find("\n2024,2,29,24,60,"), std::string::npos);
  EXPECT_NE(result.out.find("\n2024,2,28,6,60,430.0,-2.2,rh,80.0,"), std::string::npos);
  EXPECT_NE(result.out.find("station pressure missing: from the elevation\n"), std::string::npos);
}

// A whole year of hours generated here: every hour a row, none failing, in IP as well.
TEST(StateToolTest, AGeneratedYearOfHours) {
  const std::vector<std::string> records = test_data::synthetic_year_records();
  for (const std::string_view units : {"si", "ip"}) {
    const ToolRun result = run_epw(test_data::epw_text("500", records), {"--units", units});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "kelvora-state: 8760 rows read, 0 failed\n");
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 8761);
  }
}

}  // namespace
}  // namespace kelvora
