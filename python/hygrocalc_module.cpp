// kelvora.hygrocalc: every function of the property library under its own name, on numbers or
// on numpy arrays.

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "hygrocalc/hygrocalc.hpp"
#include "python/module.hpp"
#include "python/vectorize.hpp"

namespace kelvora_python {

namespace hc = hygrocalc;

namespace {

// What an argument or a result is, in SI and in IP units.
struct Quantity {
  const char* what;
  // Both units are always filled in; where the two texts are equal, describe prints the unit once.
  const char* si;
  const char* ip;
};

// Keyed by the argument and result names that the define calls use. A name without an entry makes
// at() throw in describe while the module is being set up, so a new name needs its row here first.
// The keys are views of literals, which live as long as the program.
const std::map<std::string_view, Quantity>& quantities() {
  static const std::map<std::string_view, Quantity> table{
      {"TDryBulb", {"dry-bulb temperature", "°C", "°F"}},
      {"TWetBulb", {"wet-bulb temperature", "°C", "°F"}},
      {"TDewPoint", {"dew-point temperature", "°C", "°F"}},
      {"TFahrenheit", {"temperature", "°F", "°F"}},
      {"TRankine", {"absolute temperature", "°R", "°R"}},
      {"TCelsius", {"temperature", "°C", "°C"}},
      {"TKelvin", {"absolute temperature", "K", "K"}},
      {"Pressure", {"total pressure", "Pa", "psi"}},
      {"VapPres", {"partial pressure of water vapour", "Pa", "psi"}},
      {"SatVapPres", {"saturation vapour pressure", "Pa", "psi"}},
      {"dLnPws", {"derivative of ln(saturation pressure) by temperature", "1/K", "1/°R"}},
      {"HumRatio", {"humidity ratio", "kg water/kg dry air", "lb water/lb dry air"}},
      {"SatHumRatio",
       {"humidity ratio of saturated air", "kg water/kg dry air", "lb water/lb dry air"}},
      {"SpecificHum", {"specific humidity", "kg water/kg moist air", "lb water/lb moist air"}},
      {"RelHum", {"relative humidity", "fraction, 0 to 1", "fraction, 0 to 1"}},
      {"DegreeOfSaturation",
       {"degree of saturation (humidity ratio over saturation humidity ratio)", "no unit",
        "no unit"}},
      {"MoistAirEnthalpy", {"moist-air enthalpy", "J/kg dry air", "Btu/lb dry air"}},
      {"SatAirEnthalpy", {"enthalpy of saturated air", "J/kg dry air", "Btu/lb dry air"}},
      {"DryAirEnthalpy", {"dry-air enthalpy", "J/kg", "Btu/lb"}},
      {"MoistAirVolume", {"moist-air specific volume", "m³/kg dry air", "ft³/lb dry air"}},
      {"DryAirVolume", {"dry-air specific volume", "m³/kg", "ft³/lb"}},
      {"MoistAirDensity", {"moist-air density", "kg/m³", "lb/ft³"}},
      {"DryAirDensity", {"dry-air density", "kg/m³", "lb/ft³"}},
      {"VaporPressureDeficit",
       {"vapour pressure deficit (saturation minus vapour pressure)", "Pa", "psi"}},
      {"Altitude", {"altitude", "m", "ft"}},
      {"StandardAtmPressure", {"standard-atmosphere pressure", "Pa", "psi"}},
      {"StandardAtmTemperature", {"standard-atmosphere temperature", "°C", "°F"}},
      {"StationPressure", {"station pressure", "Pa", "psi"}},
      {"SeaLevelPressure", {"sea-level pressure", "Pa", "psi"}},
  };
  return table;
}

// Makes one line of a docstring. Names are padded to 12 columns: "TDryBulb" has 8 letters and gets
// 4 spaces, giving "    TDryBulb    dry-bulb temperature, °C | °F". A name of 12 letters or more,
// such as "MoistAirEnthalpy", gets a single space.
std::string describe(std::string_view name) {
  const Quantity& q = quantities().at(name);
  std::string units = q.si;
  // The string_view makes this compare the texts; comparing two const char* would compare
  // addresses.
  if (std::string_view(q.si) != q.ip) units += std::string(" | ") + q.ip;
  return "    " + std::string(name) + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') +
         q.what + ", " + units + "\n";
}

template <std::size_t N>
std::string join(const std::array<const char*, N>& names) {
  std::string text;
  // The separator goes before every name but the first: {"TDryBulb", "RelHum"} gives "TDryBulb,
  // RelHum".
  for (const char* name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

// One library function and whether it reads the unit system.
template <typename Function>
struct Kernel {
  // Used both as the Python name and as the opening of the docstring.
  const char* name;
  bool needs_units;
};
// The last parameter has no name because only its type matters: it is deduced here, carried by
// Kernel, and call makes a fresh object of it.
template <typename Function>
Kernel<Function> kernel(const char* name, bool needs_units, Function) {
  return {name, needs_units};
}

// The explicit-units form, so that the selection is read once per call and never inside the
// loop; the unit-free functions ignore it.
#define KELVORA_WITH_UNITS(f) \
  kernel(#f, true, [](hc::UnitSystem units, auto... values) { return hc::f(units, values...); })
// Accepts the units and drops them, so call can invoke both kinds of kernel in the same way. #f
// makes the C++ name the Python name.
#define KELVORA_UNIT_FREE(f) \
  kernel(#f, false, [](hc::UnitSystem, auto... values) { return hc::f(values...); })

// The texts for one function's docstring: what it computes and the messages it refuses with, if
// there are any.
struct Doc {
  const char* summary;
  // An initializer_list only refers to its array, which lasts until the end of the define call
  // that wrote it. The texts must therefore be used within that call, as docstring does; a Doc
  // must not be stored.
  std::initializer_list<const char*> refusals = {};
};

// Puts the help text together from the same names that define binds, so the signature shown and
// the keyword names cannot drift apart.
template <std::size_t N, std::size_t M>
std::string docstring(std::string_view name, bool needs_units,
                      const std::array<const char*, N>& args,
                      const std::array<const char*, M>& results, const Doc& doc) {
  // One result is shown bare, as in "GetVapPresFromRelHum(TDryBulb, RelHum) -> VapPres"; several
  // are put in parentheses as a tuple.
  std::string text = std::string(name) + "(" + join(args) + ") -> " +
                     (M == 1 ? std::string(results[0]) : "(" + join(results) + ")") + "\n\n" +
                     doc.summary + "\n\n";
  text += needs_units ? "Arguments, in SI | IP units as selected with set_unit_system:\n"
                      : "Arguments (no unit system needs to be selected):\n";
  for (const char* arg : args) text += describe(arg);
  text += M == 1 ? "Returns:\n" : "Returns a tuple:\n";
  for (const char* result : results) text += describe(result);
  // The heading is left out when no refusals are listed.
  if (doc.refusals.size() != 0) {
    text += "Refuses, with InvalidValue (a ValueError):\n";
    for (const char* message : doc.refusals) text += std::string("    \"") + message + "\"\n";
  }
  // Unit-free functions skip this paragraph, since they run without a selection. Its two ranges
  // are one: -100 * 1.8 + 32 = -148 and 200 * 1.8 + 32 = 392.
  if (needs_units) {
    text +=
        "A temperature outside the validity range of the saturation pressure (-100 to 200 °C, "
        "-148 to 392 °F)\nis refused where the function reaches it; before set_unit_system: "
        "\"The system of units has\nnot been defined.\"\n";
  }
  text +=
      "\nEvery argument may be a number or an array; arrays broadcast against each other and "
      "against\nnumbers, and the result is then an array of the broadcast shape. The first "
      "refused element\nraises InvalidValue with its index. NaN is refused in every argument.";
  return text;
}

// Asks the library for the selection and turns its exception, thrown before the first selection,
// into InvalidValue without an index. Nothing is returned after the catch, so raise_invalid_value
// has to leave by throwing.
hc::UnitSystem selected_units() {
  try {
    return hc::isIP() ? hc::IP : hc::SI;
  } catch (const std::exception& error) {
    raise_invalid_value(error.what(), std::nullopt);
  }
}

// What a bound function knows at run time besides its kernel.
template <std::size_t N>
struct Signature {
  // Handed to vectorized_call with the values, in the same order. These are plain pointers kept
  // for as long as the function is bound, so they must point to literals.
  std::array<const char*, N> args;
  bool needs_units;
};

// The kernels are captureless lambdas, so the kernel's type is all a call needs of it.
template <typename Function, std::size_t N>
py::object call(const Signature<N>& signature, const std::array<py::object, N>& values) {
  // Unit-free kernels get SI as a filler they ignore, which lets them run before any selection.
  // The others fail here, before any element is computed.
  const hc::UnitSystem units = signature.needs_units ? selected_units() : hc::SI;
  // Fixes the units, so vectorized_call is left with a function of numbers alone. Function{} works
  // because a lambda without captures can be default-constructed since C++20.
  const auto bound = [units](auto... numbers) { return Function{}(units, numbers...); };
  return vectorized_call(bound, signature.args, values);
}

// Yields the same type for every index; its use is to let Argument<I>... expand to as many
// py::object parameters as there are indices.
template <std::size_t>
using Argument = py::object;

// The callable pybind11 sees: one type per arity rather than one per function, which keeps
// its binding code to three instantiations.
template <typename Indices>
struct Binding;
// Matching on the index_sequence recovers the indices as a pack, which the parameter list of
// operator() needs.
template <std::size_t... I>
struct Binding<std::index_sequence<I...>> {
  static constexpr std::size_t N = sizeof...(I);
  // Points to the call instantiation for one kernel. The kernel's type is hidden behind this
  // pointer, so Binding depends on the number of arguments alone.
  py::object (*caller)(const Signature<N>&, const std::array<py::object, N>&);
  Signature<N> signature;

  // The arguments arrive by value and are moved into the array, so no extra references are taken.
  py::object operator()(Argument<I>... values) const {
    return caller(signature, {std::move(values)...});
  }
};

// Does the binding proper. The indices exist to give Binding its type and to write one py::arg per
// name, so each argument can also be passed by keyword, as in GetSatVapPres(TDryBulb=20).
template <typename Function, std::size_t N, std::size_t... I>
void define(py::module_& module, const Kernel<Function>& kernel,
            const std::array<const char*, N>& args, const std::string& doc,
            std::index_sequence<I...> indices) {
  const Binding<decltype(indices)> binding{&call<Function, N>, {args, kernel.needs_units}};
  // pybind11 copies the docstring, so a temporary string is enough for it.
  module.def(kernel.name, binding, py::arg(args[I])..., doc.c_str());
}

// The form used by the lists below. Taking the names as array references lets N and M be deduced
// from the braces. N also sets how many numbers the kernel is called with, so a list whose length
// fits no overload of the library function does not compile.
template <typename Function, std::size_t N, std::size_t M>
void define(py::module_& module, const Kernel<Function>& kernel, const char* const (&args)[N],
            const char* const (&results)[M], const Doc& doc) {
  const std::array<const char*, N> arg_names = std::to_array(args);
  define(module, kernel, arg_names,
         docstring(kernel.name, kernel.needs_units, arg_names, std::to_array(results), doc),
         std::make_index_sequence<N>());
}

// These messages go into the docstrings and nowhere else in this code; the text raised at run time
// is the library's own. If a message changes there, it has to be changed here too. The two
// wordings for a negative humidity ratio are listed for different functions and are not
// interchangeable.
constexpr const char* kHumRatioIsNegative = "Humidity ratio is negative";
constexpr const char* kHumRatioCannotBeNegative = "Humidity ratio cannot be negative";
constexpr const char* kRelHumRange = "Relative humidity is outside range [0, 1]";
constexpr const char* kVapPresNegative =
    "Partial pressure of water vapor in moist air cannot be negative";
constexpr const char* kVapPresValidity =
    "Partial pressure of water vapor is outside range of validity of equations";
constexpr const char* kWetBulbAbove = "Wet bulb temperature is above dry bulb temperature";
constexpr const char* kDewPointAbove = "Dew point temperature is above dry bulb temperature";

// These scales are fixed by the function, so both unit columns of their quantities are equal and
// one unit is shown. For example, 25 °C gives 25 + 273.15 = 298.15 K whatever is selected.
void define_temperature_scales(py::module_& m) {
  define(m, KELVORA_UNIT_FREE(GetTRankineFromTFahrenheit), {"TFahrenheit"}, {"TRankine"},
         {"Absolute temperature in °R from °F (+459.67)."});
  define(m, KELVORA_UNIT_FREE(GetTFahrenheitFromTRankine), {"TRankine"}, {"TFahrenheit"},
         {"Temperature in °F from °R (-459.67)."});
  define(m, KELVORA_UNIT_FREE(GetTKelvinFromTCelsius), {"TCelsius"}, {"TKelvin"},
         {"Absolute temperature in K from °C (+273.15)."});
  define(m, KELVORA_UNIT_FREE(GetTCelsiusFromTKelvin), {"TKelvin"}, {"TCelsius"},
         {"Temperature in °C from K (-273.15)."});
}

void define_saturation_and_dew_point(py::module_& m) {
  define(m, KELVORA_WITH_UNITS(GetSatVapPres), {"TDryBulb"}, {"SatVapPres"},
         {"Saturation vapour pressure (Hyland-Wexler): over ice up to the triple point of "
          "water,\nover liquid water above it."});
  // The Python name keeps the trailing underscore, as it is taken from the C++ name, while the
  // result is listed without it.
  define(m, KELVORA_WITH_UNITS(dLnPws_), {"TDryBulb"}, {"dLnPws"},
         {"Derivative of the logarithm of the saturation pressure by temperature; no range "
          "check."});
  define(m, KELVORA_WITH_UNITS(GetTDewPointFromVapPres), {"TDryBulb", "VapPres"}, {"TDewPoint"},
         {"Dew point from the vapour pressure (Newton-Raphson), at most the dry bulb.",
          {kVapPresValidity, "Convergence not reached in GetTDewPointFromVapPres. Stopping."}});
  define(m, KELVORA_WITH_UNITS(GetVapPresFromTDewPoint), {"TDewPoint"}, {"VapPres"},
         {"Vapour pressure at a dew point: the saturation pressure there."});
  define(m, KELVORA_WITH_UNITS(GetVapPresFromRelHum), {"TDryBulb", "RelHum"}, {"VapPres"},
         {"Vapour pressure from relative humidity.", {kRelHumRange}});
  // The result cannot always be fed back: a supersaturated value such as 1.02 is refused by
  // GetVapPresFromRelHum, which accepts 0 to 1.
  define(m, KELVORA_WITH_UNITS(GetRelHumFromVapPres), {"TDryBulb", "VapPres"}, {"RelHum"},
         {"Relative humidity from vapour pressure; above saturation it exceeds 1.",
          {kVapPresNegative}});
}

void define_state_relations(py::module_& m) {
  // Only the ratio of the two pressures matters, so no unit system is read; both must be given in
  // the same unit.
  define(m, KELVORA_UNIT_FREE(GetHumRatioFromVapPres), {"VapPres", "Pressure"}, {"HumRatio"},
         {"Humidity ratio from vapour pressure (at least 1e-07).", {kVapPresNegative}});
  // The vapour pressure comes out in the unit the total pressure was given in.
  define(m, KELVORA_UNIT_FREE(GetVapPresFromHumRatio), {"HumRatio", "Pressure"}, {"VapPres"},
         {"Vapour pressure from humidity ratio.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetSatHumRatio), {"TDryBulb", "Pressure"}, {"SatHumRatio"},
         {"Humidity ratio of saturated air."});
  define(m, KELVORA_WITH_UNITS(GetHumRatioFromRelHum), {"TDryBulb", "RelHum", "Pressure"},
         {"HumRatio"}, {"Humidity ratio from relative humidity.", {kRelHumRange}});
  define(m, KELVORA_WITH_UNITS(GetRelHumFromHumRatio), {"TDryBulb", "HumRatio", "Pressure"},
         {"RelHum"},
         {"Relative humidity from humidity ratio; above saturation it exceeds 1.",
          {kHumRatioCannotBeNegative}});
  define(m, KELVORA_WITH_UNITS(GetHumRatioFromTDewPoint), {"TDewPoint", "Pressure"}, {"HumRatio"},
         {"Humidity ratio from dew point."});
  define(m, KELVORA_WITH_UNITS(GetTDewPointFromHumRatio), {"TDryBulb", "HumRatio", "Pressure"},
         {"TDewPoint"},
         {"Dew point from humidity ratio.", {kHumRatioCannotBeNegative, kVapPresValidity}});
  // Two refusals are listed because 0 is within [0, 1] and yet has no dew point.
  define(m, KELVORA_WITH_UNITS(GetTDewPointFromRelHum), {"TDryBulb", "RelHum"}, {"TDewPoint"},
         {"Dew point from relative humidity; a relative humidity of 0 has none.",
          {kRelHumRange, kVapPresValidity}});
  define(m, KELVORA_WITH_UNITS(GetRelHumFromTDewPoint), {"TDryBulb", "TDewPoint"}, {"RelHum"},
         {"Relative humidity from dew point.", {kDewPointAbove}});
  define(m, KELVORA_WITH_UNITS(GetHumRatioFromTWetBulb), {"TDryBulb", "TWetBulb", "Pressure"},
         {"HumRatio"}, {"Humidity ratio from wet bulb (psychrometer equation).", {kWetBulbAbove}});
  define(m, KELVORA_WITH_UNITS(GetTWetBulbFromHumRatio), {"TDryBulb", "HumRatio", "Pressure"},
         {"TWetBulb"},
         {"Wet bulb from humidity ratio, by bisection between the dew point and the dry bulb;\n"
          "saturated or supersaturated air gives the dry bulb.",
          {kHumRatioCannotBeNegative, kVapPresValidity,
           "Convergence not reached in GetTWetBulbFromHumRatio. Stopping."}});
  define(m, KELVORA_WITH_UNITS(GetTWetBulbFromRelHum), {"TDryBulb", "RelHum", "Pressure"},
         {"TWetBulb"}, {"Wet bulb from relative humidity.", {kRelHumRange}});
  define(m, KELVORA_WITH_UNITS(GetTWetBulbFromTDewPoint), {"TDryBulb", "TDewPoint", "Pressure"},
         {"TWetBulb"}, {"Wet bulb from dew point.", {kDewPointAbove}});
  define(m, KELVORA_WITH_UNITS(GetRelHumFromTWetBulb), {"TDryBulb", "TWetBulb", "Pressure"},
         {"RelHum"}, {"Relative humidity from wet bulb.", {kWetBulbAbove}});
  define(m, KELVORA_WITH_UNITS(GetTDewPointFromTWetBulb), {"TDryBulb", "TWetBulb", "Pressure"},
         {"TDewPoint"}, {"Dew point from wet bulb.", {kWetBulbAbove}});
  define(m, KELVORA_WITH_UNITS(GetMoistAirEnthalpy), {"TDryBulb", "HumRatio"}, {"MoistAirEnthalpy"},
         {"Moist-air enthalpy per mass of dry air.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetMoistAirVolume), {"TDryBulb", "HumRatio", "Pressure"},
         {"MoistAirVolume"},
         {"Moist-air specific volume per mass of dry air.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetStandardAtmPressure), {"Altitude"}, {"StandardAtmPressure"},
         {"Pressure of the standard atmosphere; negative altitudes are below sea level.",
          {"Altitude is above the top of the standard atmosphere"}});
}

void define_further_relations(py::module_& m) {
  // Converts between mass per dry air and mass per moist air, w / (1 + w): a ratio of 0.01 gives
  // 0.01 / 1.01, about 0.0099. Being ratios, both are free of units.
  define(m, KELVORA_UNIT_FREE(GetSpecificHumFromHumRatio), {"HumRatio"}, {"SpecificHum"},
         {"Specific humidity from humidity ratio.", {kHumRatioCannotBeNegative}});
  // The inverse is q / (1 - q), so 1 itself has to be excluded: 0.5 gives 1, and the result grows
  // without bound towards 1.
  define(m, KELVORA_UNIT_FREE(GetHumRatioFromSpecificHum), {"SpecificHum"}, {"HumRatio"},
         {"Humidity ratio from specific humidity.", {"Specific humidity is outside range [0, 1)"}});
  define(m, KELVORA_WITH_UNITS(GetDryAirEnthalpy), {"TDryBulb"}, {"DryAirEnthalpy"},
         {"Enthalpy of dry air."});
  define(m, KELVORA_WITH_UNITS(GetDryAirDensity), {"TDryBulb", "Pressure"}, {"DryAirDensity"},
         {"Density of dry air."});
  define(m, KELVORA_WITH_UNITS(GetDryAirVolume), {"TDryBulb", "Pressure"}, {"DryAirVolume"},
         {"Specific volume of dry air."});
  define(m, KELVORA_WITH_UNITS(GetTDryBulbFromEnthalpyAndHumRatio),
         {"MoistAirEnthalpy", "HumRatio"}, {"TDryBulb"},
         {"Dry bulb from moist-air enthalpy and humidity ratio.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetHumRatioFromEnthalpyAndTDryBulb),
         {"MoistAirEnthalpy", "TDryBulb"}, {"HumRatio"},
         {"Humidity ratio from moist-air enthalpy and dry bulb (at least 1e-07)."});
  define(m, KELVORA_WITH_UNITS(GetSatAirEnthalpy), {"TDryBulb", "Pressure"}, {"SatAirEnthalpy"},
         {"Enthalpy of saturated air."});
  define(m, KELVORA_WITH_UNITS(GetVaporPressureDeficit), {"TDryBulb", "HumRatio", "Pressure"},
         {"VaporPressureDeficit"},
         {"Vapour pressure deficit; negative for supersaturated air.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetDegreeOfSaturation), {"TDryBulb", "HumRatio", "Pressure"},
         {"DegreeOfSaturation"}, {"Degree of saturation.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetMoistAirDensity), {"TDryBulb", "HumRatio", "Pressure"},
         {"MoistAirDensity"}, {"Density of moist air.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetTDryBulbFromMoistAirVolumeAndHumRatio),
         {"MoistAirVolume", "HumRatio", "Pressure"}, {"TDryBulb"},
         {"Dry bulb from moist-air specific volume and humidity ratio.", {kHumRatioIsNegative}});
  define(m, KELVORA_WITH_UNITS(GetStandardAtmTemperature), {"Altitude"}, {"StandardAtmTemperature"},
         {"Temperature of the standard atmosphere."});
  // Takes the known pressure first. GetStationPressure has the same argument order with the two
  // pressures exchanged, so a result can be passed back with the other two arguments unchanged.
  define(m, KELVORA_WITH_UNITS(GetSeaLevelPressure), {"StationPressure", "Altitude", "TDryBulb"},
         {"SeaLevelPressure"},
         {"Station pressure reduced to sea level; TDryBulb is the mean of the station "
          "temperature\nnow and twelve hours earlier."});
  define(m, KELVORA_WITH_UNITS(GetStationPressure), {"SeaLevelPressure", "Altitude", "TDryBulb"},
         {"StationPressure"},
         {"Sea-level pressure brought to the station; inverse of "
          "GetSeaLevelPressure."});
}

// Binds the functions that return several values at once. The result names go only into the
// docstring and nothing checks them against the function, so they must be kept in the order in
// which the library returns them. That order differs between the three, because the humidity input
// is left out of the results.
void define_bundles(py::module_& m) {
  define(m, KELVORA_WITH_UNITS(CalcPsychrometricsFromTWetBulb),
         {"TDryBulb", "TWetBulb", "Pressure"},
         {"HumRatio", "TDewPoint", "RelHum", "VapPres", "MoistAirEnthalpy", "MoistAirVolume",
          "DegreeOfSaturation"},
         {"The whole state from wet bulb.", {kWetBulbAbove}});
  // A dew point above the dry bulb is accepted here, although GetRelHumFromTDewPoint and
  // GetTWetBulbFromTDewPoint list it as a refusal.
  define(m, KELVORA_WITH_UNITS(CalcPsychrometricsFromTDewPoint),
         {"TDryBulb", "TDewPoint", "Pressure"},
         {"HumRatio", "TWetBulb", "RelHum", "VapPres", "MoistAirEnthalpy", "MoistAirVolume",
          "DegreeOfSaturation"},
         {"The whole state from dew point; a dew point above the dry bulb gives a relative\n"
          "humidity above 1 and the dry bulb as wet bulb."});
  define(m, KELVORA_WITH_UNITS(CalcPsychrometricsFromRelHum), {"TDryBulb", "RelHum", "Pressure"},
         {"HumRatio", "TWetBulb", "TDewPoint", "VapPres", "MoistAirEnthalpy", "MoistAirVolume",
          "DegreeOfSaturation"},
         {"The whole state from relative humidity.", {kRelHumRange}});
}

#undef KELVORA_WITH_UNITS
#undef KELVORA_UNIT_FREE

// Shared by both setters, so a refusal by the library reaches Python as InvalidValue from either
// of them.
void set_units(hc::UnitSystem units) {
  try {
    hc::SetUnitSystem(units);
  } catch (const std::exception& error) {
    raise_invalid_value(error.what(), std::nullopt);
  }
}

void define_unit_system(py::module_& m) {
  // Registered before the functions that hand a UnitSystem to Python. export_values also puts IP
  // and SI into the module itself, beside UnitSystem.IP and UnitSystem.SI.
  py::enum_<hc::UnitSystem>(m, "UnitSystem", "The two unit systems of the library.")
      .value("IP", hc::UnitSystem::IP, "inch-pound: °F, psi, lb/lb, Btu/lb, ft³/lb, ft")
      .value("SI", hc::UnitSystem::SI, "SI: °C, Pa, kg/kg, J/kg, m³/kg, m")
      .export_values();
  m.def(
      "set_unit_system",
      [](const py::object& units) {
        // The enum is tested first; text is the other accepted form.
        if (py::isinstance<hc::UnitSystem>(units)) return set_units(units.cast<hc::UnitSystem>());
        // Whatever is not text becomes an empty name and so ends in the same refusal as a wrong
        // one. The comparison is exact: "si" is refused.
        const std::string name = py::isinstance<py::str>(units) ? units.cast<std::string>() : "";
        if (name == "SI" || name == "IP") return set_units(name == "SI" ? hc::SI : hc::IP);
        raise_invalid_value("The system of units has to be either SI or IP.", std::nullopt);
      },
      py::arg("units"),
      "set_unit_system(units)\n\nSelects the unit system of every later call: \"SI\" or \"IP\" "
      "(or UnitSystem.SI, UnitSystem.IP).\nThe selection is process-wide and shared with "
      "kelvora.chart, which selects the unit system\nof each chart it creates.");
  // Takes the enum alone: pybind11 rejects text with TypeError before set_units runs, unlike
  // set_unit_system.
  m.def("SetUnitSystem", &set_units, py::arg("Units"),
        "SetUnitSystem(Units)\n\nSelects the unit system (UnitSystem.SI or UnitSystem.IP) and "
        "with it the solvers'\ntolerance; see set_unit_system.");
  m.def(
      "GetUnitSystem",
      [] {
        // A missing selection is an answer here and gives None, where isIP raises InvalidValue.
        const auto units = hc::GetUnitSystem();
        return units ? py::cast(*units) : py::none();
      },
      "GetUnitSystem()\n\nThe selected UnitSystem, or None before the first selection.");
  m.def(
      "isIP", [] { return selected_units() == hc::IP; },
      "isIP()\n\nTrue for IP, False for SI; refuses before the first selection.");
  // The two tolerances are the same temperature step: 0.001 °C is 0.001 * 1.8 = 0.0018 °F.
  m.def(
      "GetTolerance", [] { return hc::GetTolerance(); },
      "GetTolerance()\n\nConvergence tolerance of the dew-point and wet-bulb solvers, in "
      "degrees of the selected\ntemperature scale (0.001 for SI, 0.001 * 1.8 for IP).");
}

// The values are copied into Python objects when the module is set up; assigning to one in Python
// does not change what the library computes with.
void define_constants(py::module_& m) {
  m.attr("ZERO_FAHRENHEIT_AS_RANKINE") = hc::ZERO_FAHRENHEIT_AS_RANKINE;
  m.attr("ZERO_CELSIUS_AS_KELVIN") = hc::ZERO_CELSIUS_AS_KELVIN;
  m.attr("R_DA_IP") = hc::R_DA_IP;
  m.attr("R_DA_SI") = hc::R_DA_SI;
  m.attr("MAX_ITER_COUNT") = hc::MAX_ITER_COUNT;
  m.attr("MIN_HUM_RATIO") = hc::MIN_HUM_RATIO;
  m.attr("FREEZING_POINT_WATER_IP") = hc::FREEZING_POINT_WATER_IP;
  m.attr("FREEZING_POINT_WATER_SI") = hc::FREEZING_POINT_WATER_SI;
  m.attr("TRIPLE_POINT_WATER_IP") = hc::TRIPLE_POINT_WATER_IP;
  m.attr("TRIPLE_POINT_WATER_SI") = hc::TRIPLE_POINT_WATER_SI;
}

}  // namespace

// Makes the exception class on the first call and returns that same class afterwards, so an except
// clause on the module's InvalidValue matches whatever is raised with it.
py::object invalid_value_type() {
  // Created with the module and never released: the interpreter keeps it alive.
  static py::handle type;
  // A failed creation leaves the handle empty, so a later call tries again; the Python error
  // already set is passed on.
  if (!type) {
    type = PyErr_NewExceptionWithDoc(
        "kelvora.hygrocalc.InvalidValue",
        "A value the property library refuses. `message` is the library's text; `index` is the\n"
        "index of the first refused element of an array call, None for a call on numbers.",
        PyExc_ValueError, nullptr);
    if (!type) throw py::error_already_set();
  }
  // Adds a reference for the caller, so the one held by the static handle is not given away.
  return py::reinterpret_borrow<py::object>(type);
}

// Fills the module: the exception class first, then the unit selection, the constants and the
// functions by subject.
void add_hygrocalc(py::module_& module) {
  // Changes pybind11's docstring settings and restores them when destroyed, so it must stay alive
  // until the last define call below.
  py::options options;
  options.disable_function_signatures();  // each docstring opens with its own signature
  module.attr("InvalidValue") = invalid_value_type();
  define_unit_system(module);
  define_constants(module);
  define_temperature_scales(module);
  define_saturation_and_dew_point(module);
  define_state_relations(module);
  define_further_relations(module);
  define_bundles(module);
}

}  // namespace kelvora_python
