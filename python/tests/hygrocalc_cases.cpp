// Computes property-library cases in C++ for the Python tests, through the library's own
// process-wide unit system rather than the module's path.
//
// stdin:  one case a line, "<SI|IP> <function> <arguments...>", numbers as "%.17g" or "nan".
// stdout: one line a case, "ok <results...>" (each "%.17g") or "error <message>".
// With --list it prints the names of the functions it knows, one a line.

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hygrocalc/hygrocalc.hpp"

namespace hc = hygrocalc;

namespace {

using Values = std::vector<double>;
using Case = std::function<Values(const Values&)>;

// The two overloads bring a single double and an array of seven to one type, so that every table
// entry has the same signature. A function returning an array of another size needs a further
// overload.
Values as_values(double result) {
  return {result};
}
Values as_values(const std::array<double, 7>& results) {
  return {results.begin(), results.end()};
}

// Arity is given, so that the global form is picked among overloads of the same name.
template <std::size_t N, typename Function>
Case make_case(Function function) {
  return [function](const Values& args) {
    // This exception is neither of the two types that run catches, so a case with the wrong number
    // of arguments ends the program instead of producing an "error" line.
    if (args.size() != N) throw std::runtime_error("wants " + std::to_string(N) + " arguments");
    // Turns the run-time vector into a fixed argument list: for N = 3 the sequence is 0, 1, 2 and
    // the call becomes function(args[0], args[1], args[2]).
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return as_values(function(args[I]...));
    }
    (std::make_index_sequence<N>());
  };
}

// The key and the call come from the same token, so a name in the table cannot drift from the
// function it runs. The generic lambda is needed because an overloaded name cannot be passed as a
// template argument by itself; here the overload is picked by the number of doubles.
#define KELVORA_CASE(f, n)                                          \
  {                                                                 \
#f, make_case < n>([](auto... args) { return hc::f(args...); }) \
  }

const std::map<std::string, Case>& cases() {
  // Built on the first call and shared afterwards. The map is ordered by key, so --list prints the
  // names sorted, not in the order written here.
  static const std::map<std::string, Case> table{
      KELVORA_CASE(GetTRankineFromTFahrenheit, 1),
      KELVORA_CASE(GetTFahrenheitFromTRankine, 1),
      KELVORA_CASE(GetTKelvinFromTCelsius, 1),
      KELVORA_CASE(GetTCelsiusFromTKelvin, 1),
      KELVORA_CASE(GetSatVapPres, 1),
      KELVORA_CASE(dLnPws_, 1),
      KELVORA_CASE(GetTDewPointFromVapPres, 2),
      KELVORA_CASE(GetVapPresFromTDewPoint, 1),
      KELVORA_CASE(GetVapPresFromRelHum, 2),
      KELVORA_CASE(GetRelHumFromVapPres, 2),
      KELVORA_CASE(GetHumRatioFromVapPres, 2),
      KELVORA_CASE(GetVapPresFromHumRatio, 2),
      KELVORA_CASE(GetSatHumRatio, 2),
      KELVORA_CASE(GetHumRatioFromRelHum, 3),
      KELVORA_CASE(GetRelHumFromHumRatio, 3),
      KELVORA_CASE(GetHumRatioFromTDewPoint, 2),
      KELVORA_CASE(GetTDewPointFromHumRatio, 3),
      KELVORA_CASE(GetTDewPointFromRelHum, 2),
      KELVORA_CASE(GetRelHumFromTDewPoint, 2),
      KELVORA_CASE(GetHumRatioFromTWetBulb, 3),
      KELVORA_CASE(GetTWetBulbFromHumRatio, 3),
      KELVORA_CASE(GetTWetBulbFromRelHum, 3),
      KELVORA_CASE(GetTWetBulbFromTDewPoint, 3),
      KELVORA_CASE(GetRelHumFromTWetBulb, 3),
      KELVORA_CASE(GetTDewPointFromTWetBulb, 3),
      KELVORA_CASE(GetMoistAirEnthalpy, 2),
      KELVORA_CASE(GetMoistAirVolume, 3),
      KELVORA_CASE(GetStandardAtmPressure, 1),
      KELVORA_CASE(GetSpecificHumFromHumRatio, 1),
      KELVORA_CASE(GetHumRatioFromSpecificHum, 1),
      KELVORA_CASE(GetDryAirEnthalpy, 1),
      KELVORA_CASE(GetDryAirDensity, 2),
      KELVORA_CASE(GetDryAirVolume, 2),
      KELVORA_CASE(GetTDryBulbFromEnthalpyAndHumRatio, 2),
      KELVORA_CASE(GetHumRatioFromEnthalpyAndTDryBulb, 2),
      KELVORA_CASE(GetSatAirEnthalpy, 2),
      KELVORA_CASE(GetVaporPressureDeficit, 3),
      KELVORA_CASE(GetDegreeOfSaturation, 3),
      KELVORA_CASE(GetMoistAirDensity, 3),
      KELVORA_CASE(GetTDryBulbFromMoistAirVolumeAndHumRatio, 3),
      KELVORA_CASE(GetStandardAtmTemperature, 1),
      KELVORA_CASE(GetSeaLevelPressure, 3),
      KELVORA_CASE(GetStationPressure, 3),
      KELVORA_CASE(CalcPsychrometricsFromTWetBulb, 3),
      KELVORA_CASE(CalcPsychrometricsFromTDewPoint, 3),
      KELVORA_CASE(CalcPsychrometricsFromRelHum, 3),
  };
  return table;
}

#undef KELVORA_CASE

// Units other than "IP" count as SI. An unknown function name makes at() throw std::out_of_range,
// which is not caught below and ends the program.
std::string run(const std::string& line) {
  std::istringstream fields(line);
  std::string units, name, arg;
  fields >> units >> name;
  Values args;
  while (fields >> arg) args.push_back(std::stod(arg));
  // The unit system is process-wide state, so it is set again for each line; SI and IP cases can
  // then follow each other in any order.
  hc::SetUnitSystem(units == "IP" ? hc::IP : hc::SI);
  try {
    std::string text = "ok";
    for (const double value : cases().at(name)(args)) {
      char number[32];
      // 17 significant digits bring a double back exactly when the text is read again. The longest
      // output, with space, sign, point and an exponent such as e-308, is 25 characters, which
      // fits the buffer with its terminator.
      std::snprintf(number, sizeof number, " %.17g", value);
      text += number;
    }
    return text;
  } catch (const std::invalid_argument& error) {
    return std::string("error ") + error.what();
  } catch (const std::domain_error& error) {
    return std::string("error ") + error.what();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--list") {
    for (const auto& [name, function] : cases()) std::cout << name << '\n';
    return 0;
  }
  for (std::string line; std::getline(std::cin, line);) {
    // An empty input line gives no output line, so results pair up with the non-empty lines of the
    // input.
    if (!line.empty()) std::cout << run(line) << '\n';
  }
  return 0;
}
