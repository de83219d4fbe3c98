// Dense sweeps over the validity range in both unit systems: round trips between the humidity
// descriptors, the order of the three temperatures, finite results for every accepted input
// and the library error for every refused one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hygrocalc/hygrocalc.hpp"

namespace hygrocalc {
namespace {

// One parameter of the sweep: temperatures in the scale of units and altitudes in m or ft. t_min
// and t_max must be the exact ends of the range GetSatVapPres accepts, because one test steps just
// beyond them and expects an error.
struct Sweep {
  const char* name;
  UnitSystem units;
  double t_min, t_max, t_step;
  std::vector<double> altitudes;
};

// Both rows cover the same physical range: -100 to 200 °C is -148 to 392 °F, and a step of 2.5 K
// is 4.5 °F, so each sweep visits 121 dry bulbs.
const Sweep kSweeps[] = {
    {"SI", SI, -100, 200, 2.5, {-500, 0, 1500, 5000, 9000}},
    {"IP", IP, -148, 392, 4.5, {-1500, 0, 5000, 16000, 30000}},
};

std::vector<double> stepped(double start, double stop, double step) {
  std::vector<double> values;
  // The slack of a millionth of a step keeps the end value when repeated addition rounds slightly
  // upwards. Steps of 2.5 and 4.5 are exact in binary, so the sweeps end exactly on 200 and 392;
  // an inexact step could end just above the accepted range.
  for (double value = start; value <= stop + step / 1e6; value += step) values.push_back(value);
  return values;
}

// Zero is left out because GetTDewPointFromRelHum refuses it and a tolerance relative to it would
// have no width. The value 1.0 keeps the saturated edge in the sweeps.
const std::vector<double> kRelHums = {0.001, 0.01, 0.05, 0.1, 0.2,  0.3,  0.4, 0.5,
                                      0.6,   0.7,  0.8,  0.9, 0.95, 0.99, 1.0};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sweep.
// Without it, a parameter is printed as raw bytes.
void PrintTo(const Sweep& sweep, std::ostream* out) {
  *out << sweep.name;
}

class HygrocalcSweep : public ::testing::TestWithParam<Sweep> {
 protected:
  // The selection is process-wide and outlives a test, so each test sets it again before it uses a
  // global form.
  void SetUp() override { SetUnitSystem(GetParam().units); }

  std::vector<double> temperatures() const {
    return stepped(GetParam().t_min, GetParam().t_max, GetParam().t_step);
  }
  // Uses the global form, so the altitudes are read as m or ft, and the pressures come out in Pa
  // or psi, according to what SetUp selected.
  std::vector<double> pressures() const {
    std::vector<double> values;
    for (double altitude : GetParam().altitudes) values.push_back(GetStandardAtmPressure(altitude));
    return values;
  }
  // Moist air exists as a mixture only while the vapour pressure stays below the total pressure.
  static bool below_boiling(double t, double p) { return GetSatVapPres(t) < 0.9 * p; }
};

// Builds the failure text, which the assertions evaluate only when they fail. std::to_string
// prints six decimals, so a humidity ratio of 1e-07 reads as 0.000000.
std::string state(double t, double p, const char* what, double value) {
  return "t=" + std::to_string(t) + " p=" + std::to_string(p) + " " + what + "=" +
         std::to_string(value);
}

TEST_P(HygrocalcSweep, HumidityRatioAndRelativeHumidityRoundTrip) {
  for (double p : pressures()) {
    for (double t : temperatures()) {
      if (!below_boiling(t, p)) continue;
      for (double rel_hum : kRelHums) {
        const double w = GetHumRatioFromRelHum(t, rel_hum, p);
        // Below the floor many relative humidities share one humidity ratio and cannot be
        // recovered. At -100 °C and 101325 Pa even saturation gives only about 8.6e-09, which is
        // raised to 1e-07. The exact comparison works because the clamp returns the constant
        // itself.
        if (w == MIN_HUM_RATIO) continue;
        const double back = GetRelHumFromHumRatio(t, w, p);
        ASSERT_NEAR(back, rel_hum, 1e-9 * rel_hum) << state(t, p, "RH", rel_hum);
        // Rounding can bring a relative humidity of 1 back as slightly more than 1, which
        // GetHumRatioFromRelHum would refuse; hence the cap.
        ASSERT_NEAR(GetHumRatioFromRelHum(t, std::min(back, 1.0), p), w, 1e-9 * w)
            << state(t, p, "W", w);
      }
    }
  }
}

// The psychrometer equation switches form at the freezing point and jumps there: humidity
// ratios between its two values at freezing belong to two wet bulbs, so for those the solver's
// answer only has to reproduce the humidity ratio.
TEST_P(HygrocalcSweep, WetBulbRoundTripsWithinSolverTolerance) {
  const double tolerance = GetTolerance();
  const double freezing =
      GetParam().units == IP ? FREEZING_POINT_WATER_IP : FREEZING_POINT_WATER_SI;
  for (double p : pressures()) {
    for (double t : temperatures()) {
      if (!below_boiling(t, p)) continue;
      // Empty when the dry bulb is at or below freezing.
      const bool jumps = t > freezing;
      // Without a jump the stand-by values 1 and 0 make the test on w below true for every number,
      // so the direct comparison of wet bulbs is used.
      const double w_at_freezing = jumps ? GetHumRatioFromTWetBulb(t, freezing, p) : 1;
      // The nearest double below freezing selects the ice form. At 5 °C and 101325 Pa the water
      // form gives about 0.00176 at freezing and the ice form about 0.00199, and the gap between
      // them has no unique wet bulb.
      const double w_below_freezing =
          jumps ? GetHumRatioFromTWetBulb(t, std::nextafter(freezing, -1e9), p) : 0;
      for (double depression : {0.0, 0.3, 1.0, 3.0, 8.0, 20.0, 45.0}) {
        // A depression is a temperature difference, so it is scaled by 1.8 without the offset of
        // 32: 20 K becomes 36 °F.
        const double t_wet_bulb = t - depression * (GetParam().units == IP ? 1.8 : 1.0);
        if (t_wet_bulb < GetParam().t_min) continue;
        const double w = GetHumRatioFromTWetBulb(t, t_wet_bulb, p);
        if (w == MIN_HUM_RATIO) continue;  // the psychrometer equation went negative: clamped
        const double back = GetTWetBulbFromHumRatio(t, w, p);
        if (w < w_at_freezing || w > w_below_freezing) {
          ASSERT_NEAR(back, t_wet_bulb, tolerance) << state(t, p, "Twb", t_wet_bulb);
        } else {
          // Reached only with a dry bulb above freezing. The next grid value is 2.5 °C or 36.5 °F,
          // so a wet bulb near freezing plus the tolerance still stays below the dry bulb and is
          // accepted.
          ASSERT_LE(GetHumRatioFromTWetBulb(t, back - tolerance, p), w) << state(t, p, "W", w);
          ASSERT_GE(GetHumRatioFromTWetBulb(t, back + tolerance, p), w) << state(t, p, "W", w);
        }
      }
    }
  }
}

TEST_P(HygrocalcSweep, DewPointRoundTripsWithinSolverTolerance) {
  const double tolerance = GetTolerance();
  const double lowest_vap_pres = GetSatVapPres(GetParam().t_min);
  for (double t : temperatures()) {
    for (double rel_hum : kRelHums) {
      if (rel_hum * GetSatVapPres(t) <= lowest_vap_pres) continue;  // below the range's end
      const double t_dew_point = GetTDewPointFromRelHum(t, rel_hum);
      // Solves a second time from the pressure of the first answer, so two solver results are
      // compared. The 0 given to state below is a filler, as this relation takes no pressure.
      ASSERT_NEAR(GetTDewPointFromVapPres(t, GetSatVapPres(t_dew_point)), t_dew_point, tolerance)
          << state(t, 0, "Tdp", t_dew_point);
      ASSERT_NEAR(GetRelHumFromTDewPoint(t, t_dew_point), rel_hum, 0.01 * rel_hum)
          << state(t, 0, "RH", rel_hum);
    }
  }
}

// Compares without any tolerance, so solver error must not reverse the order even at saturation,
// where the three temperatures meet. Clamped states stay in: at -100 °C the floor of 1e-07 exceeds
// saturation and the dew point is capped at the dry bulb.
TEST_P(HygrocalcSweep, DewPointIsAtMostWetBulbIsAtMostDryBulb) {
  for (double p : pressures()) {
    for (double t : temperatures()) {
      if (!below_boiling(t, p)) continue;
      for (double rel_hum : kRelHums) {
        const double w = GetHumRatioFromRelHum(t, rel_hum, p);
        const double t_dew_point = GetTDewPointFromHumRatio(t, w, p);
        const double t_wet_bulb = GetTWetBulbFromHumRatio(t, w, p);
        ASSERT_LE(t_dew_point, t_wet_bulb) << state(t, p, "RH", rel_hum);
        ASSERT_LE(t_wet_bulb, t) << state(t, p, "RH", rel_hum);
      }
    }
  }
}

// Every function of a state, called with accepted inputs, gives finite numbers; supersaturated
// and clamped states included.
TEST_P(HygrocalcSweep, AcceptedInputsGiveFiniteResults) {
  const auto finite = [](double value) { return std::isfinite(value); };
  for (double p : pressures()) {
    for (double t : temperatures()) {
      // States above boiling are not skipped here, so vapour pressures beyond the total pressure
      // are exercised too.
      for (double rel_hum : {0.0, 0.3, 1.0}) {
        const double w = GetHumRatioFromRelHum(t, rel_hum, p);
        const double supersaturated = 1.5 * w;
        // The lambdas hold references to the loop variables, so the table is rebuilt and called
        // within a single iteration.
        const std::vector<std::pair<const char*, std::function<double()>>> calls = {
            {"GetSatVapPres", [&] { return GetSatVapPres(t); }},
            {"dLnPws_", [&] { return dLnPws_(t); }},
            {"GetSatHumRatio", [&] { return GetSatHumRatio(t, p); }},
            {"GetRelHumFromHumRatio", [&] { return GetRelHumFromHumRatio(t, supersaturated, p); }},
            {"GetTDewPointFromHumRatio", [&] { return GetTDewPointFromHumRatio(t, w, p); }},
            {"GetTWetBulbFromHumRatio", [&] { return GetTWetBulbFromHumRatio(t, w, p); }},
            {"GetTWetBulbFromSupersaturated",
             [&] { return GetTWetBulbFromHumRatio(t, supersaturated, p); }},
            {"GetHumRatioFromTWetBulb", [&] { return GetHumRatioFromTWetBulb(t, t, p); }},
            {"GetMoistAirEnthalpy", [&] { return GetMoistAirEnthalpy(t, w); }},
            {"GetMoistAirVolume", [&] { return GetMoistAirVolume(t, w, p); }},
            {"GetMoistAirDensity", [&] { return GetMoistAirDensity(t, w, p); }},
            {"GetSatAirEnthalpy", [&] { return GetSatAirEnthalpy(t, p); }},
            {"GetVaporPressureDeficit", [&] { return GetVaporPressureDeficit(t, w, p); }},
            {"GetDegreeOfSaturation", [&] { return GetDegreeOfSaturation(t, w, p); }},
            {"GetTDryBulbFromEnthalpyAndHumRatio",
             [&] { return GetTDryBulbFromEnthalpyAndHumRatio(GetMoistAirEnthalpy(t, w), w); }},
            {"GetTDryBulbFromMoistAirVolumeAndHumRatio",
             [&] {
               return GetTDryBulbFromMoistAirVolumeAndHumRatio(GetMoistAirVolume(t, w, p), w, p);
             }},
        };
        for (const auto& [name, call] : calls) {
          ASSERT_TRUE(finite(call())) << name << " " << state(t, p, "RH", rel_hum);
        }
        if (rel_hum > 0) {
          for (double value : CalcPsychrometricsFromRelHum(t, rel_hum, p)) {
            ASSERT_TRUE(finite(value)) << state(t, p, "RH", rel_hum);
          }
        }
      }
    }
  }
}

// Inputs just outside the accepted ranges, and not-a-number in any checked argument, raise
// the library error instead of travelling on as a NaN.
TEST_P(HygrocalcSweep, RefusedInputsRaiseTheLibraryError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An offset of 1e-4 degrees is enough to leave the accepted range at either end.
  const double below = GetParam().t_min - 1e-4, above = GetParam().t_max + 1e-4;
  const double p = GetStandardAtmPressure(0);
  const double t = GetParam().units == IP ? 77 : 25;
  // The 1e-9 margins are tiny but far above the rounding of doubles near 1, 25 or 77, so the
  // inputs really differ from the limit. NaN compares false with everything, so a check written as
  // a plain "less than zero" would let it through.
  const std::vector<std::pair<const char*, std::function<double()>>> calls = {
      {"dry bulb below range", [&] { return GetSatVapPres(below); }},
      {"dry bulb above range", [&] { return GetSatVapPres(above); }},
      {"dry bulb NaN", [&] { return GetSatVapPres(nan); }},
      {"dew point of NaN vapour pressure", [&] { return GetTDewPointFromVapPres(t, nan); }},
      {"dew point of zero vapour pressure", [&] { return GetTDewPointFromVapPres(t, 0); }},
      {"relative humidity above one", [&] { return GetHumRatioFromRelHum(t, 1 + 1e-9, p); }},
      {"relative humidity negative", [&] { return GetTWetBulbFromRelHum(t, -1e-9, p); }},
      {"relative humidity NaN", [&] { return GetHumRatioFromRelHum(t, nan, p); }},
      {"humidity ratio negative", [&] { return GetTWetBulbFromHumRatio(t, -1e-9, p); }},
      {"humidity ratio NaN", [&] { return GetMoistAirEnthalpy(t, nan); }},
      {"wet bulb above dry bulb", [&] { return GetHumRatioFromTWetBulb(t, t + 1e-9, p); }},
      {"wet bulb NaN", [&] { return GetHumRatioFromTWetBulb(t, nan, p); }},
      {"dry bulb NaN with a wet bulb", [&] { return GetHumRatioFromTWetBulb(nan, t, p); }},
      {"dew point above dry bulb", [&] { return GetRelHumFromTDewPoint(t, t + 1e-9); }},
      {"dew point NaN", [&] { return GetTWetBulbFromTDewPoint(t, nan, p); }},
      {"vapour pressure negative", [&] { return GetRelHumFromVapPres(t, -1e-9); }},
      {"vapour pressure NaN", [&] { return GetHumRatioFromVapPres(nan, p); }},
      {"specific humidity one", [&] { return GetHumRatioFromSpecificHum(1); }},
      {"specific humidity NaN", [&] { return GetHumRatioFromSpecificHum(nan); }},
  };
  // EXPECT_THROW carries on after a failure, so one accepted input does not hide the rows after
  // it.
  for (const auto& [name, call] : calls) {
    EXPECT_THROW(call(), InvalidValue) << name;
  }
  // Kept out of the table because std::domain_error is a sibling of std::invalid_argument, and
  // InvalidValue would not match it.
  EXPECT_THROW(GetStandardAtmPressure(nan), std::domain_error);
}

INSTANTIATE_TEST_SUITE_P(UnitSystems, HygrocalcSweep, ::testing::ValuesIn(kSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hygrocalc
