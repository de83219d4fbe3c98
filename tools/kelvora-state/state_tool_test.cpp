#include "tools/kelvora-state/state_tool.hpp"

#include <gtest/gtest.h>

#include <cstdio>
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

ToolRun run(std::initializer_list<std::string_view> args, const std::string& input = "") {
  const std::vector<std::string_view> arguments(args);
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = run_state_tool(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(StateToolTest, PrintsTheNineTableRows) {
  const ToolRun result = run({"--altitude", "0", "--tdb", "25", "--rh", "50"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Pressure (Kpa)          101.325\n"
            "Dry Bulb (°C)           25.0\n"
            "Wet Bulb (°C)           17.89\n"
            "RH (%)                  50.0\n"
            "Dew Point (°C)          13.86\n"
            "Humadity Ratio (g/Kg)   9.881\n"
            "Spec. Enthalpy (KJ/Kg)  50.32\n"
            "Spec. Volume(m3/Kg)     0.858\n"
            "Density (kg/m3)         1.165\n");
}

TEST(StateToolTest, EachKindOptionAndJson) {
  struct Case {
    std::string_view option, value, expected;
  };
  const Case cases[] = {
      {"--wet-bulb", "20",
       R"({"pressure_kpa": 101.325, "dry_bulb": 25.0, "wet_bulb": 20.0, "rh": 63.5, )"
       R"("dew_point": 17.59, "humidity_ratio": 12.598, "enthalpy": 57.24, )"
       R"("specific_volume": 0.862, "density": 1.16})"},
      {"--enthalpy", "50",
       R"({"pressure_kpa": 101.325, "dry_bulb": 25.0, "wet_bulb": 17.79, "rh": 49.4, )"
       R"("dew_point": 13.67, "humidity_ratio": 9.7547, "enthalpy": 50.0, )"
       R"("specific_volume": 0.858, "density": 1.166})"},
      {"--humidity-ratio", "10",
       R"({"pressure_kpa": 101.325, "dry_bulb": 25.0, "wet_bulb": 17.99, "rh": 50.6, )"
       R"("dew_point": 14.05, "humidity_ratio": 10.0, "enthalpy": 50.62, )"
       R"("specific_volume": 0.858, "density": 1.165})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ToolRun result = run({"--json", "--tdb", "25", c.option, c.value});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(c.expected) + "\n");
  }
}

TEST(StateToolTest, BadArgumentsExitWithOneLine) {
  const std::initializer_list<std::string_view> cases[] = {
      {},
      {"--tdb", "25"},
      {"--rh", "50"},
      {"--tdb", "25", "--rh"},
      {"--tdb", "25", "--rh", "50", "--wet-bulb", "20"},
      {"--tdb", "25", "--dew-point", "10"},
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
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "altitude,tdb,kind,value,pressure_kpa,dry_bulb,wet_bulb,rh,dew_point,"
            "humidity_ratio,enthalpy,specific_volume,density,error\n"
            "0,25,rh,50,101.325,25.0,17.89,50.0,13.86,9.881,50.32,0.858,1.165,\n"
            "1000,25,twb,20,89.875,25.0,20.0,64.7,17.88,14.513,62.12,0.974,1.026,\n"
            ",25,rh,50,,,,,,,,,,Altitude: not a number\n"
            "50000,25,rh,50,,,,,,,,,,\"Altitude: above 44,330 m, where the standard atmosphere "
            "ends\"\n"
            "0,250,w,10,,,,,,,,,,Dry bulb temperature 250 °C is above 200 °C\n"
            "0,25,dp,10,,,,,,,,,,\"kind \"\"dp\"\" is not one of twb, rh, h, w\"\n"
            "0,25,h,,,,,,,,,,,\"expected 4 fields, found 3\"\n"
            "0,25,h,20,,,,,,,,,,\"Specific enthalpy 20 kJ/kg is below 25.15 kJ/kg, the enthalpy "
            "of dry air at 25 °C\"\n");
}

TEST(StateToolTest, CsvFromAFile) {
  const std::string path = testing::TempDir() + "kelvora_state_tool_test.csv";
  std::ofstream(path) << "\xEF\xBB\xBF"
                         "altitude,tdb,kind,value\n0,25,w,10\n";
  const ToolRun result = run({"--csv", path});
  std::remove(path.c_str());
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("\n0,25,w,10,101.325,25.0,17.99,50.6,14.05,10.0,50.62,0.858,1.165,\n"),
            std::string::npos)
      << result.out;
}

TEST(StateToolTest, CsvWithAnotherHeaderIsRefused) {
  const ToolRun result = run({"--csv", "-"}, "tdb,rh\n25,50\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "kelvora-state: the CSV header must be altitude,tdb,kind,value, found tdb,rh "
            "(see --help)\n");
}

// --help lists every option and --version gives "name X.Y.Z"; both go to standard output.
TEST(StateToolTest, HelpAndVersion) {
  for (const std::string_view flag : {"--help", "-h"}) {
    const ToolRun help = run({flag});
    EXPECT_EQ(help.status, 0) << flag;
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: kelvora-state ")) << help.out;
    for (const std::string option :
         {"--altitude M", "--tdb C", "--wet-bulb C", "--rh %", "--enthalpy KJ/KG",
          "--humidity-ratio G/KG", "--json", "--csv FILE|-", "--version"}) {
      EXPECT_NE(help.out.find("  " + option + "  "), std::string::npos) << option;
    }
  }
  const ToolRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out.substr(0, version.out.find('\n')),
                               std::regex("kelvora-state [0-9]+\\.[0-9]+\\.[0-9]+")))
      << version.out;
  EXPECT_NE(version.out.find("\nLicence: MIT "), std::string::npos) << version.out;
  // Anywhere but alone they are not options of an evaluation.
  EXPECT_EQ(run({"--tdb", "25", "--version"}).status, 1);
}

}  // namespace
}  // namespace kelvora
